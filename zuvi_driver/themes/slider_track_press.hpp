#pragma once
// A press on a slider's track puts the thumb there, on the value under the
// press (snapped to the slider's step), and takes hold of it as a press on
// the thumb does: a drag goes on from there, and the move counts as part
// of that drag, so a page that writes when a drag ends writes once, at the
// release. A press on the thumb takes hold of it where it stands, as
// before. Brought back to where it was taken, the pointer puts the thumb
// back on the value it was taken at: a slider whose values lie closer than
// a pixel would otherwise land on the value under that pixel, and a drag
// that ends where it started would change it.
//
// The application's style applies this to every slider it polishes, so
// every page gets it.
class QWidget;

namespace slider_track_press {

// Makes a press on the track of `widget` bring its thumb there when it is a
// slider; leaves any other widget as it is.
void guard(QWidget* widget);
// Undoes guard (the style lets go of the widget).
void release(QWidget* widget);

}  // namespace slider_track_press
