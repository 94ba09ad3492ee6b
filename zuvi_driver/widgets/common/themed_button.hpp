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
  // Lets a label without a leading icon break between its words where the
  // button is narrower than the label's line; the button then grows in
  // height for its lines and goes no narrower than the widest word.
  void wrapWords();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Whether the label takes more than one line at `width`. A label as wide
  // as its room stays on one line, however the text's width is rounded.
  bool wraps(int width) const;

  ButtonVariant variant_;
  int padding_;
  bool wordWrap_ = false;
  std::optional<AppIcon> leadingIcon_;
};
