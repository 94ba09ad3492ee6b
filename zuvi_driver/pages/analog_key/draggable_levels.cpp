#include "pages/analog_key/draggable_levels.hpp"

#include <QVBoxLayout>

#include "pages/analog_key/advanced_range_slider.hpp"

namespace {

using analog_key::DraggableLevelsType;

constexpr int kEditorHeight = 200;

// The thumbs' labels: short and the same in every language.
std::pair<QString, QString> labelsOf(DraggableLevelsType type) {
  switch (type) {
    case DraggableLevelsType::pressRelease: return {QStringLiteral("Rel"), QStringLiteral("Trg")};
    case DraggableLevelsType::rapidTriggerBound: return {QStringLiteral("RT"), QStringLiteral("RT")};
    case DraggableLevelsType::rapidTriggerPressRelease: return {QStringLiteral("RT Trg"), QStringLiteral("RT Rel")};
  }
  return {};
}

// Released above, pressed below the levels; the RT bounds mark the part
// between them.
AdvancedRangeSlider::Fills fillsOf(DraggableLevelsType type) {
  constexpr auto released = &ColorScheme::onTertiaryFixedVariant;
  constexpr auto pressed = &ColorScheme::tertiaryFixedDim;
  switch (type) {
    case DraggableLevelsType::pressRelease: return {released, nullptr, pressed};
    case DraggableLevelsType::rapidTriggerBound: return {nullptr, &ColorScheme::primary, nullptr};
    case DraggableLevelsType::rapidTriggerPressRelease: return {released, pressed, nullptr};
  }
  return {};
}

QString objectNameOf(DraggableLevelsType type) {
  switch (type) {
    case DraggableLevelsType::pressRelease: return QStringLiteral("pressReleaseEditor");
    case DraggableLevelsType::rapidTriggerBound: return QStringLiteral("rtBoundEditor");
    case DraggableLevelsType::rapidTriggerPressRelease: return QStringLiteral("rtLevelEditor");
  }
  return {};
}

}  // namespace

DraggableLevels::DraggableLevels(analog_key::AnalogKeyInfo2 record, DraggableLevelsType type,
                                 std::function<void(std::optional<analog_key::DraggableLevelField>)> changed,
                                 std::function<void()> changeEnded, QWidget* parent)
    : QWidget(parent), record_(std::move(record)), type_(type), changed_(std::move(changed)) {
  setObjectName(objectNameOf(type));
  setFixedSize(type == DraggableLevelsType::rapidTriggerPressRelease ? 90 : 70, kEditorHeight);
  const auto [startLabel, endLabel] = labelsOf(type);
  slider_ = new AdvancedRangeSlider(
      fillsOf(type), startLabel, endLabel,
      [this] { taken_ = Taken{record_.deep_clone(), analog_key::levelValues(type_, record_)}; },
      [this](AdvancedRangeSlider::Values values) {
        // Back on the values it was taken at, the levels are as they were:
        // the pair's rule may have moved the other one on the way.
        std::optional<analog_key::DraggableLevelField> moved;
        if (taken_ && values == taken_->values) analog_key::copyLevels(type_, taken_->record, record_);
        else moved = analog_key::applyLevels(type_, record_, values.first, values.second);
        // The thumbs follow the record, which may keep the levels apart.
        refresh();
        if (changed_) changed_(moved);
      },
      [changeEnded = std::move(changeEnded)](AdvancedRangeSlider::Values) {
        if (changeEnded) changeEnded();
      });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider_);
  refresh();
}

void DraggableLevels::refresh() {
  slider_->setRange(analog_key::strokeUm(record_), analog_key::levelValues(type_, record_));
}
