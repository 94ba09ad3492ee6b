#pragma once
// The program's push button, drawn from the colour scheme: a pill with its
// label, in one of four variants.
#include <QPushButton>
#include <optional>

#include "widgets/common/icons.hpp"

enum class ButtonVariant {
  raised,  // a quiet fill with the label in the primary colour
  filled,  // the primary colour
  text,    // no fill: for the actions of dialogs
  danger,  // the error colour: for actions that destroy data
};

class ThemedButton : public QPushButton {
 public:
  // `compact` buttons keep less room around their label.
  ThemedButton(const QString& text, ButtonVariant variant, bool compact = false, QWidget* parent = nullptr);

  ButtonVariant variant() const { return variant_; }
  // An icon before the label, drawn in the label's colour.
  void setLeadingIcon(AppIcon icon);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ButtonVariant variant_;
  int padding_;
  std::optional<AppIcon> leadingIcon_;
};
