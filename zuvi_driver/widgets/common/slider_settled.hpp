#pragma once
// When a slider's new value is for the device: at once for a step by a
// key, and at the release of a press that moved it (a drag, or a press on
// the track, which brings the thumb there: themes/slider_track_press.hpp).
// While the slider is held its page keeps each value in its record
// (valueChanged) and writes nothing; the device gets the value the slider
// is let go at, once. A press let go at the value it was taken at, whether
// the thumb stood still or was dragged away and back, is no edit: it
// writes nothing and marks nothing unsaved.
#include <functional>

class QSlider;

// Calls `settled` with the slider's value each time it settles so.
void onSliderSettled(QSlider* slider, std::function<void(int value)> settled);
