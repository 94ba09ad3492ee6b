/*
 * Holds the arithmetic and rules for editing an analog key's record, with no widget or device
 * call. Typed text becomes micrometres in editText and a drag does so in draggedValue and
 * moveThumb; applyValue, applyLevels and normalizeTriggerAndRelease put values into a record and
 * look after its paired levels. changedBy names the fields an edit may have touched, in the form
 * copyFields and applyToRest take to carry them to other keys. Records are changed in place
 * through const references, so the previous values are gone after a call. The remaining functions
 * decode travel replies, read calibration marks and order keys by position.
 */
#include "pages/analog_key/analog_key_model.hpp"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace analog_key {

namespace {

int level(std::optional<std::uint16_t> value) { return value.value_or(0); }
// Out-of-range values stop at the limits instead of wrapping: -5 is stored as 0 and 70000 as
// 65535.
std::uint16_t u16(int value) { return std::uint16_t(std::clamp(value, 0, 0xFFFF)); }

// One field's value, read and written as an int.
int get(const AnalogKeyInfo2& record, AnalogKey2Fields field) {
  // A field the record lacks reads as 0. The stroke comes back in device steps, not micrometres,
  // unlike the levels.
  switch (field) {
    case AnalogKey2Fields::zeroPos: return level(record.zero_pos());
    case AnalogKey2Fields::rtMode: return record.rt_mode().value_or(0);
    case AnalogKey2Fields::stroke: return record.stroke().value_or(0);
    case AnalogKey2Fields::triggerLevel: return level(record.trigger_level());
    case AnalogKey2Fields::releaseLevel: return level(record.release_level());
    case AnalogKey2Fields::rapidTriggerTop: return level(record.rapid_trigger_top());
    case AnalogKey2Fields::rapidTriggerArea: return level(record.rapid_trigger_area());
    case AnalogKey2Fields::rapidTriggerLevel: return level(record.rapid_trigger_level());
    case AnalogKey2Fields::rapidReleaseLevel: return level(record.rapid_release_level());
  }
  return 0;
}

void set(const AnalogKeyInfo2& record, AnalogKey2Fields field, int value) {
  switch (field) {
    case AnalogKey2Fields::zeroPos: record.zero_pos(u16(value)); return;
    case AnalogKey2Fields::rtMode: record.rt_mode(std::uint8_t(std::clamp(value, 0, 0xFF))); return;
    case AnalogKey2Fields::stroke: record.stroke(std::uint8_t(std::clamp(value, 0, 0xFF))); return;
    case AnalogKey2Fields::triggerLevel: record.trigger_level(u16(value)); return;
    case AnalogKey2Fields::releaseLevel: record.release_level(u16(value)); return;
    case AnalogKey2Fields::rapidTriggerTop: record.rapid_trigger_top(u16(value)); return;
    case AnalogKey2Fields::rapidTriggerArea: record.rapid_trigger_area(u16(value)); return;
    case AnalogKey2Fields::rapidTriggerLevel: record.rapid_trigger_level(u16(value)); return;
    case AnalogKey2Fields::rapidReleaseLevel: record.rapid_release_level(u16(value)); return;
  }
}

// A text as micrometres: a plain decimal exactly, digits beyond the
// micrometre dropped (1.001 is 1001); any other number the toolkit reads
// (an exponent, an infinity) as it reads it. None for no number and NaN.
struct Reading {
  double um = 0;
  bool plain = false;  // digits and at most one point, as typed key by key
};
std::optional<Reading> readMicrometres(const QString& text) {
  static const QRegularExpression plainDecimal(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
  const QRegularExpressionMatch match = plainDecimal.match(text);
  if (match.hasMatch() && match.capturedLength(1) + match.capturedLength(2) > 0) {
    const double whole = match.capturedLength(1) > 0 ? match.captured(1).toDouble() : 0;
    const int fraction = (match.captured(2) + QStringLiteral("000")).left(3).toInt();
    return Reading{whole * 1000 + fraction, true};
  }
  bool number = false;
  const double mm = text.toDouble(&number);
  if (!number || std::isnan(mm)) return std::nullopt;
  return Reading{mm * 1000, false};
}

}  // namespace

// A record without a stroke counts as having the default one, so limits derived from the stroke do
// not collapse to 0.
int strokeUm(const AnalogKeyInfo2& record) { return record.stroke().value_or(kDefaultStroke) * kStrokeStepUm; }

// The zero position is left out: it belongs to the single key, and copying it along with the
// settings would overwrite another key's own.
std::vector<AnalogKey2Fields> settingFields() {
  return {AnalogKey2Fields::rtMode,
          AnalogKey2Fields::stroke,
          AnalogKey2Fields::triggerLevel,
          AnalogKey2Fields::releaseLevel,
          AnalogKey2Fields::rapidTriggerTop,
          AnalogKey2Fields::rapidTriggerArea,
          AnalogKey2Fields::rapidTriggerLevel,
          AnalogKey2Fields::rapidReleaseLevel};
}

void copyFields(const AnalogKeyInfo2& from, const AnalogKeyInfo2& to, std::span<const AnalogKey2Fields> fields) {
  for (AnalogKey2Fields field : fields) set(to, field, get(from, field));
}

// Makes trigger and release lie at least the gap apart within the stroke, letting the level named
// by `changed` win and moving the other. Supposing a gap of 100 and a stroke of 4000, a changed
// release of 3950 is cut to 3900 and a trigger of 3000 is then pushed to 4000. For any other
// changed field the trigger is settled first and the release gives way.
void normalizeTriggerAndRelease(const AnalogKeyInfo2& record, AnalogKey2Fields changed) {
  const int stroke = strokeUm(record);
  int trigger = level(record.trigger_level());
  int release = level(record.release_level());
  if (changed == AnalogKey2Fields::releaseLevel) {
    release = std::clamp(release, 0, std::max(0, stroke - kLevelGapUm));
    // The inner min keeps the lower bound from passing the upper one when the stroke is shorter
    // than the gap, which std::clamp does not allow.
    trigger = std::clamp(trigger, std::min(release + kLevelGapUm, stroke), stroke);
  } else {
    trigger = std::clamp(trigger, std::min(kLevelGapUm, stroke), stroke);
    release = std::clamp(release, 0, trigger - kLevelGapUm < 0 ? 0 : trigger - kLevelGapUm);
  }
  record.trigger_level(u16(trigger));
  record.release_level(u16(release));
}

// Returns the valid targets in the order given, as the list of keys to write. The source is listed
// when it is among the targets, though nothing is copied onto it. Indexes outside the records are
// dropped, and a bad source gives an empty list with no record touched.
std::vector<int> applyToRest(std::span<const AnalogKeyInfo2> records, int source, std::span<const int> targets,
                             std::span<const AnalogKey2Fields> fields) {
  std::vector<int> written;
  if (source < 0 || std::size_t(source) >= records.size()) return written;
  for (int target : targets) {
    if (target < 0 || std::size_t(target) >= records.size()) continue;
    if (target != source) copyFields(records[std::size_t(source)], records[std::size_t(target)], fields);
    written.push_back(target);
  }
  return written;
}

// The gap is taken off opposite ends for the pair: the trigger cannot start at 0, and the release
// cannot reach the full stroke.
Range rangeOf(TriggerOptionType type, const AnalogKeyInfo2& record) {
  const int stroke = strokeUm(record);
  switch (type) {
    case TriggerOptionType::stroke: return {kMinStrokeUm, kMaxStrokeUm};
    case TriggerOptionType::triggerLevel: return {kLevelGapUm, stroke};
    case TriggerOptionType::releaseLevel: return {0, stroke - kLevelGapUm};
    default: return {0, stroke};
  }
}

AnalogKey2Fields fieldOf(TriggerOptionType type) {
  switch (type) {
    case TriggerOptionType::stroke: return AnalogKey2Fields::stroke;
    case TriggerOptionType::triggerLevel: return AnalogKey2Fields::triggerLevel;
    case TriggerOptionType::releaseLevel: return AnalogKey2Fields::releaseLevel;
    case TriggerOptionType::rapidTriggerTop: return AnalogKey2Fields::rapidTriggerTop;
    case TriggerOptionType::rapidTriggerArea: return AnalogKey2Fields::rapidTriggerArea;
    case TriggerOptionType::rapidTriggerLevel: return AnalogKey2Fields::rapidTriggerLevel;
    case TriggerOptionType::rapidReleaseLevel: return AnalogKey2Fields::rapidReleaseLevel;
  }
  return AnalogKey2Fields::stroke;
}

// The stroke bypasses get, which would return steps, and 0 for a record without one.
int shownValue(TriggerOptionType type, const AnalogKeyInfo2& record) {
  if (type == TriggerOptionType::stroke) return strokeUm(record);
  return get(record, fieldOf(type));
}

bool warnsLow(TriggerOptionType type) {
  return type == TriggerOptionType::triggerLevel || type == TriggerOptionType::releaseLevel ||
         type == TriggerOptionType::rapidTriggerLevel || type == TriggerOptionType::rapidReleaseLevel;
}

// Stores one edited value and drags its partner along when the two would cross. With release at
// 1500, setting the trigger to 1200 also brings the release to 1200. The two may end up equal
// here; the gap between trigger and release is the work of normalizeTriggerAndRelease.
void applyValue(TriggerOptionType type, const AnalogKeyInfo2& record, int um) {
  // The level that must stay at or beyond the changed one: (field, whether
  // the pair's other level lies deeper).
  const auto keepOrder = [&](AnalogKey2Fields other, bool otherDeeper) {
    const int value = get(record, other);
    if (otherDeeper ? value < um : value > um) set(record, other, um);
  };
  switch (type) {
    case TriggerOptionType::stroke:
      set(record, AnalogKey2Fields::stroke, um / kStrokeStepUm);
      // A shorter stroke pulls in the levels beyond it; a longer one leaves them where they are.
      for (AnalogKey2Fields level : {AnalogKey2Fields::triggerLevel, AnalogKey2Fields::releaseLevel,
                                     AnalogKey2Fields::rapidTriggerArea, AnalogKey2Fields::rapidTriggerTop,
                                     AnalogKey2Fields::rapidTriggerLevel, AnalogKey2Fields::rapidReleaseLevel})
        if (get(record, level) > um) set(record, level, um);
      // Leaves before the common store below, which would write micrometres into the stroke field
      // that counts steps.
      return;
    case TriggerOptionType::triggerLevel: keepOrder(AnalogKey2Fields::releaseLevel, false); break;
    case TriggerOptionType::releaseLevel: keepOrder(AnalogKey2Fields::triggerLevel, true); break;
    case TriggerOptionType::rapidTriggerTop: keepOrder(AnalogKey2Fields::rapidTriggerArea, true); break;
    case TriggerOptionType::rapidTriggerArea: keepOrder(AnalogKey2Fields::rapidTriggerTop, false); break;
    case TriggerOptionType::rapidTriggerLevel: keepOrder(AnalogKey2Fields::rapidReleaseLevel, true); break;
    case TriggerOptionType::rapidReleaseLevel: keepOrder(AnalogKey2Fields::rapidTriggerLevel, false); break;
  }
  set(record, fieldOf(type), um);
}

// Must name at least the fields applyValue can alter for the same type. The partner level is
// included because it may have been dragged along; without it, a copy to other keys could leave
// their pair out of order.
std::vector<AnalogKey2Fields> changedBy(TriggerOptionType type) {
  switch (type) {
    case TriggerOptionType::stroke:
      return {AnalogKey2Fields::stroke,           AnalogKey2Fields::triggerLevel,
              AnalogKey2Fields::releaseLevel,     AnalogKey2Fields::rapidTriggerTop,
              AnalogKey2Fields::rapidTriggerArea, AnalogKey2Fields::rapidTriggerLevel,
              AnalogKey2Fields::rapidReleaseLevel};
    case TriggerOptionType::triggerLevel:
    case TriggerOptionType::releaseLevel: return {AnalogKey2Fields::triggerLevel, AnalogKey2Fields::releaseLevel};
    case TriggerOptionType::rapidTriggerTop:
    case TriggerOptionType::rapidTriggerArea:
      return {AnalogKey2Fields::rapidTriggerTop, AnalogKey2Fields::rapidTriggerArea};
    case TriggerOptionType::rapidTriggerLevel:
    case TriggerOptionType::rapidReleaseLevel:
      return {AnalogKey2Fields::rapidTriggerLevel, AnalogKey2Fields::rapidReleaseLevel};
  }
  return {};
}

QString millimetres(int um) { return QString::number(um / 1000.0, 'f', 3); }

// Takes the text after a keystroke and the text before it, and returns what the field shows along
// with the value it stands for. Unusable input restores the old text, cursor and value.
TextEdit editText(const FieldText& typed, const FieldText& old, Range range) {
  const auto valueOf = [&](const QString& text) -> std::optional<int> {
    const auto reading = readMicrometres(text);
    if (!reading) return std::nullopt;
    return int(std::clamp(std::floor(reading->um), double(range.min), double(range.max)));
  };
  const TextEdit keep{old, valueOf(old.text)};
  const qsizetype doubled = typed.text.indexOf(QStringLiteral(".."));
  // A second point is accepted only when typed right in front of the existing one. In "1.500" with
  // the cursor at 1, it just steps the cursor over the point; anywhere else the keystroke is
  // undone.
  if (doubled >= 0 && doubled != old.cursor) return keep;
  int cursor = std::min(typed.cursor, 5);
  QString text = typed.text;
  text.replace(QStringLiteral(".."), QStringLiteral("."));
  // Two digits before the point mean one was typed into a full text. Typing 2 in front of "1.234"
  // gives "21.234" with the cursor at 1, and the old digit goes: "2.234". Typing 2 after the 1
  // gives "12.234", and the new digit moves behind the point: "1.2234", shown as "1.223".
  if (text.size() > 4 && text[2] == QLatin1Char('.')) {
    if (cursor == 1) {
      text.remove(1, 1);
    } else {
      text = text.left(1) + QLatin1Char('.') + text.at(1) + text.mid(3);
      ++cursor;
    }
  }
  const auto reading = readMicrometres(text);
  if (!reading) return keep;
  const auto shown = [&](int um) {
    const QString mm = millimetres(um);
    return FieldText{mm, std::min(cursor, int(mm.size()))};
  };
  // Tested before any conversion to int, so that an infinity never reaches one.
  if (reading->um > range.max) return {shown(range.max), range.max};
  // Plain digits below the minimum stay on show so that the user can type on, while the value is
  // already the minimum. With a minimum of 100, "0.05" shows 0.050 but stands for 100. Other
  // notations, such as a negative number, show the minimum itself.
  if (reading->um < range.min) return {shown(reading->plain ? int(reading->um) : range.min), range.min};
  const int um = int(std::floor(reading->um));
  return {shown(um), um};
}

// The first two pairs cap the start at the end, so a stored release of 1500 over a trigger of 1200
// is returned as 1200 and 1200. The record is not corrected.
std::pair<int, int> levelValues(DraggableLevelsType pair, const AnalogKeyInfo2& record) {
  switch (pair) {
    case DraggableLevelsType::pressRelease: {
      const int trigger = level(record.trigger_level());
      return {std::min(level(record.release_level()), trigger), trigger};
    }
    case DraggableLevelsType::rapidTriggerBound: {
      const int area = level(record.rapid_trigger_area());
      return {std::min(level(record.rapid_trigger_top()), area), area};
    }
    case DraggableLevelsType::rapidTriggerPressRelease:
      return {level(record.rapid_trigger_level()), level(record.rapid_release_level())};
  }
  return {0, 0};
}

// For trigger and release, returns the level it took as moved; the other pairs store both ends and
// return nothing.
std::optional<DraggableLevelField> applyLevels(DraggableLevelsType pair, const AnalogKeyInfo2& record, int start,
                                               int end) {
  const int stroke = strokeUm(record);
  switch (pair) {
    case DraggableLevelsType::pressRelease: {
      const int release = level(record.release_level());
      // An unchanged start means the end thumb moved. With release 1000 and trigger 1500, the
      // values 1000 and 1800 set the trigger; a start of 900 sets the release instead, and `end`
      // is ignored.
      if (start == release) {
        record.trigger_level(u16(std::clamp(end, std::min(release + kLevelGapUm, stroke), stroke)));
        return DraggableLevelField::triggerLevel;
      }
      const int trigger = level(record.trigger_level());
      record.release_level(u16(std::clamp(start, 0, std::max(0, std::min(trigger - kLevelGapUm, stroke)))));
      return DraggableLevelField::releaseLevel;
    }
    case DraggableLevelsType::rapidTriggerBound:
      record.rapid_trigger_top(u16(start));
      record.rapid_trigger_area(u16(end));
      return std::nullopt;
    case DraggableLevelsType::rapidTriggerPressRelease:
      record.rapid_trigger_level(u16(std::max(start, kLowLevelUm)));
      record.rapid_release_level(u16(end));
      return std::nullopt;
  }
  return std::nullopt;
}

// Hands each getter's result straight to the setter, without the int conversion and clamping that
// copyFields goes through.
void copyLevels(DraggableLevelsType pair, const AnalogKeyInfo2& from, const AnalogKeyInfo2& to) {
  switch (pair) {
    case DraggableLevelsType::pressRelease:
      to.trigger_level(from.trigger_level());
      to.release_level(from.release_level());
      return;
    case DraggableLevelsType::rapidTriggerBound:
      to.rapid_trigger_top(from.rapid_trigger_top());
      to.rapid_trigger_area(from.rapid_trigger_area());
      return;
    case DraggableLevelsType::rapidTriggerPressRelease:
      to.rapid_trigger_level(from.rapid_trigger_level());
      to.rapid_release_level(from.rapid_release_level());
      return;
  }
}

// Moves from where the drag began, not from the last value, so rounding does not add up over a
// drag. Origin 1000, maximum 4000 and half the scale give 3000. The result is rounded down to a
// whole step, so a maximum that is no multiple of the step is not quite reached.
int draggedValue(int origin, double pointerMoved, double scalePixels, int maximum) {
  const double fraction = scalePixels > 0 ? std::clamp(pointerMoved / scalePixels, -1.0, 1.0) : 0.0;
  const double value = std::clamp(origin + maximum * fraction, 0.0, double(maximum));
  return int(value) / kLevelStepUm * kLevelStepUm;
}

// A thumb stops at the other one instead of passing it: with 1000 and 2000, moving the start to
// 2500 gives 2000 and 2000.
std::pair<int, int> moveThumb(bool startThumb, int value, std::pair<int, int> values) {
  if (startThumb) return {std::min(value, values.second), values.second};
  return {values.first, std::max(value, values.first)};
}

// In micrometres each key takes two bytes, low byte first: 220 and 5 give 220 + 5 * 256 = 1500. An
// odd last byte is ignored. Otherwise one byte per key counts stroke steps. A short reply gives
// fewer entries than `keys`, so callers must check the size before indexing.
std::vector<int> decodeTravel(std::span<const std::uint8_t> reply, bool micrometres, std::size_t keys) {
  std::vector<int> travel;
  if (micrometres) {
    for (std::size_t i = 0; 2 * i + 1 < reply.size() && i < keys; ++i)
      travel.push_back(reply[2 * i] | reply[2 * i + 1] << 8);
  } else {
    for (std::size_t i = 0; i < reply.size() && i < keys; ++i) travel.push_back(reply[i] * kStrokeStepUm);
  }
  return travel;
}

// Two reserved values of the maximum act as marks; whatever else it holds counts as calibrated.
Calibration calibrationOf(const AnalogKeyInfo2& record) {
  const auto value = record.max_value();
  if (value == kNotCalibrated) return Calibration::notCalibrated;
  if (value == kCalibrating) return Calibration::calibrating;
  return Calibration::calibrated;
}

bool calibrationAnswered(const std::optional<AnalogKeyInfo2>& read) {
  // No record to look at also counts as an answer, so a wait built on this ends rather than going
  // on without one.
  if (!read) return true;
  const auto value = read->max_value();
  return value != kCalibrating && value != kNotCalibrated;
}

// Orders keys row by row, left to right. Rows are told apart by the exact y, so a key centred
// slightly lower comes after the whole row above it. Keys with the same centre keep their incoming
// order.
std::vector<int> layoutOrder(std::vector<std::pair<int, QPointF>> keyCentres) {
  std::stable_sort(keyCentres.begin(), keyCentres.end(), [](const auto& a, const auto& b) {
    if (a.second.y() != b.second.y()) return a.second.y() < b.second.y();
    return a.second.x() < b.second.x();
  });
  std::vector<int> order;
  for (const auto& key : keyCentres) order.push_back(key.first);
  return order;
}

}  // namespace analog_key
