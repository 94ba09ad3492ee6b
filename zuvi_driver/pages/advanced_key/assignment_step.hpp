#pragma once
// The panel of a running assignment step: the kind's name, a box per key the
// step waits for (the selected key's label, or "Assign Key"), and Cancel. The
// page fills the boxes as keys are selected and makes the binding once all
// are filled.
#include <QStringList>
#include <functional>

#include "pages/advanced_key/advanced_key_model.hpp"
#include "widgets/common/widget_container.hpp"

class QHBoxLayout;

class AssignmentStep : public WidgetContainer {
 public:
  static constexpr int kHeight = 460;

  AssignmentStep(advanced_key::Kind kind, std::function<void()> onCancel, QWidget* parent = nullptr);

  advanced_key::Kind kind() const { return kind_; }
  // The labels of the keys in the step's slots; an empty slot has none.
  void showKeys(const QList<std::optional<QString>>& labels);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeParts();

  advanced_key::Kind kind_;
  QWidget* boxes_;
  QHBoxLayout* boxRow_;
  QWidget* cancel_;
};
