#pragma once
// The "Create New" panel of the advanced-key page: one button per kind. The
// button of the kind whose assignment step runs is marked and does nothing.
#include <functional>
#include <optional>

#include "pages/advanced_key/advanced_key_model.hpp"
#include "widgets/common/widget_container.hpp"

class AdvancedKeyMenu : public WidgetContainer {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 460;

  AdvancedKeyMenu(std::optional<advanced_key::Kind> marked, std::function<void(advanced_key::Kind)> onSelected,
                  QWidget* parent = nullptr);
};
