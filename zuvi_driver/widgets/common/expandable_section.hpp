#pragma once
// A titled section whose body folds away and opens again when the user
// clicks its title row; it starts open. The title is bold 14-pixel text in
// the on-surface colour, indented 10 pixels, with a chevron at the row's end
// that points up while the body shows and down while it is folded.
#include <QAbstractButton>
#include <QString>
#include <QWidget>

class ExpandableSection : public QWidget {
 public:
  // Takes `body` as its child.
  ExpandableSection(const QString& title, QWidget* body, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QAbstractButton* heading() const { return heading_; }
  QWidget* body() const { return body_; }
  bool expanded() const { return heading_->isChecked(); }

 private:
  QAbstractButton* heading_;
  QWidget* body_;
};
