#pragma once
// What the analog key page does with its records, without widgets: the
// limits of the settings and how a change keeps them in order, the number
// fields' millimetre text, the level editors' change rules, copying settings
// to other keys, decoding the travel the device reports and its level
// samples, the calibration states and the order keys are calibrated in.
//
// Levels are micrometres; a record's stroke counts 50 µm steps. Records are
// changed in place (they are windows onto the page's copies).
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "widgets/common/number_options_model.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"

namespace analog_key {

using AnalogKeyInfo2 = zuvi::api::zuvi_device::structures::AnalogKeyInfo2;

inline constexpr int kDefaultStroke = 80;  // 4.0 mm, for a record without one
inline constexpr int kStrokeStepUm = 50;
inline constexpr int kMinStrokeUm = 2000;
inline constexpr int kMaxStrokeUm = 4000;
// The least distance between the trigger and the release level.
inline constexpr int kLevelGapUm = 50;
// Levels below this may trigger by themselves: they wait for Enter.
inline constexpr int kLowLevelUm = 100;
inline constexpr int kLevelStepUm = 100;  // what a dragged level snaps to
// rt_mode: 0 off, 1 between the RT bounds, 2..127 the whole travel with
// that RT-match level.
inline constexpr int kRtOff = 0;
inline constexpr int kRtRange = 1;
inline constexpr int kRtFullStroke = 2;
inline constexpr int kMaxRtMatch = 127;
// max_value: 0 not calibrated, 0xFFFF calibrating (written to start it).
inline constexpr std::uint16_t kNotCalibrated = 0;
inline constexpr std::uint16_t kCalibrating = 0xFFFF;
// The record index that addresses every key at once.
inline constexpr std::uint8_t kAllKeys = 255;
// A calibration is read again every 100 ms, at most this many times.
inline constexpr int kCalibrationPolls = 1000;
inline constexpr int kCalibrationPollMs = 100;

// The record's stroke in micrometres (80 steps when it has none).
int strokeUm(const AnalogKeyInfo2& record);

// The settings that can be copied from one key to another, in copy order.
enum class AnalogKey2Fields {
  zeroPos,
  rtMode,
  stroke,
  triggerLevel,
  releaseLevel,
  rapidTriggerTop,
  rapidTriggerArea,
  rapidTriggerLevel,
  rapidReleaseLevel,
};
// Every field but the zero position, which belongs to the key's sensor.
std::vector<AnalogKey2Fields> settingFields();

void copyFields(const AnalogKeyInfo2& from, const AnalogKeyInfo2& to, std::span<const AnalogKey2Fields> fields);

// Keeps 50 ≤ trigger ≤ stroke and release ≤ trigger − 50; the level the user
// changed (`changed`: the release, else the trigger) wins.
void normalizeTriggerAndRelease(const AnalogKeyInfo2& record, AnalogKey2Fields changed);

// Copies `fields` from the source key to every other target (in `fields`
// order); the keys to write, in target order (the source too when it is a
// target).
std::vector<int> applyToRest(std::span<const AnalogKeyInfo2> records, int source, std::span<const int> targets,
                             std::span<const AnalogKey2Fields> fields);

// ---- Number fields ----
enum class TriggerOptionType {
  stroke,
  triggerLevel,
  releaseLevel,
  rapidTriggerTop,
  rapidTriggerArea,
  rapidTriggerLevel,
  rapidReleaseLevel,
};
inline constexpr int kTriggerOptionTypes = 7;

struct Range {
  int min = 0;
  int max = 0;
  bool operator==(const Range&) const = default;
};
Range rangeOf(TriggerOptionType type, const AnalogKeyInfo2& record);
// The value the field shows, in micrometres.
int shownValue(TriggerOptionType type, const AnalogKeyInfo2& record);
// Whether a value below kLowLevelUm asks for confirmation.
bool warnsLow(TriggerOptionType type);
AnalogKey2Fields fieldOf(TriggerOptionType type);
// Sets the field to `um` (within its range) and keeps its pair in order: a
// trigger level never below its release level, an RT upper bound never
// below the lower one, an RT trigger never beyond the RT release; a stroke
// lowers every level deeper than it.
void applyValue(TriggerOptionType type, const AnalogKeyInfo2& record, int um);
// The settings applyValue may change for a field of `type`.
std::vector<AnalogKey2Fields> changedBy(TriggerOptionType type);

// "1.234": micrometres as millimetres with three decimals.
QString millimetres(int um);

// What typing turned the field's text into.
struct TextEdit {
  FieldText shown;
  std::optional<int> um;  // the value the text stands for, within the range
  bool operator==(const TextEdit&) const = default;
};
// The field keeps one digit before the point: a digit typed in front of it
// replaces the first digit (cursor at 1) or pushes the digits through the
// point; ".." typed at the cursor is one point; text that is no number
// (NaN neither) keeps the old text. The text is read as a decimal, digits
// beyond the micrometre dropped. A value outside `range` stands for its
// nearer end; the text shows that end, except for digits typed on their way
// up to the range (a plain decimal below it), which stay as typed until the
// field is left.
TextEdit editText(const FieldText& typed, const FieldText& old, Range range);

// ---- Level editors ----
enum class DraggableLevelsType { pressRelease, rapidTriggerBound, rapidTriggerPressRelease };
// The two thumbs' values (start above end).
std::pair<int, int> levelValues(DraggableLevelsType pair, const AnalogKeyInfo2& record);
enum class DraggableLevelField { triggerLevel, releaseLevel };
// Takes the thumbs' values into the record; which level of the trigger pair
// moved (the other pairs answer none). A dragged trigger and release level
// never come closer than 50 µm; an RT trigger never below 100 µm.
std::optional<DraggableLevelField> applyLevels(DraggableLevelsType pair, const AnalogKeyInfo2& record, int start,
                                               int end);
// Sets the pair's two levels of `to` to those of `from`.
void copyLevels(DraggableLevelsType pair, const AnalogKeyInfo2& from, const AnalogKeyInfo2& to);
// A thumb dragged `pointerMoved` pixels from where it was at `origin`, on a
// scale of `scalePixels` for the whole travel `maximum`: clamped to the
// travel and snapped down to 100 µm.
int draggedValue(int origin, double pointerMoved, double scalePixels, int maximum);
// The thumbs after one moved to `value`; they never cross.
std::pair<int, int> moveThumb(bool startThumb, int value, std::pair<int, int> values);

// ---- Live travel ----
// The travel of each key in micrometres from a hall reply: two bytes per key
// (`micrometres`) or one byte of 50 µm; at most `keys` entries.
std::vector<int> decodeTravel(std::span<const std::uint8_t> reply, bool micrometres, std::size_t keys);

// A level sample of the device's ring.
enum class KeyState { released, triggered, rtTriggered, rtReleased };
inline int sampleTravelUm(std::uint16_t sample) { return sample & 0xFFF; }
inline bool sampleInBand(std::uint16_t sample) { return (sample & (1 << 13)) != 0; }
inline KeyState sampleState(std::uint16_t sample) { return KeyState(sample >> 14); }

// ---- Calibration ----
enum class Calibration { notCalibrated, calibrating, calibrated };
Calibration calibrationOf(const AnalogKeyInfo2& record);
// Whether waiting for a key's calibration is over with this read: no answer,
// or a result (neither the marker nor 0, which a device reports before it
// starts).
bool calibrationAnswered(const std::optional<AnalogKeyInfo2>& read);
// The keys in the order they are calibrated: by the drawn centre, top to
// bottom, then left to right.
std::vector<int> layoutOrder(std::vector<std::pair<int, QPointF>> keyCentres);

}  // namespace analog_key
