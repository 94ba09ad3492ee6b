#pragma once
// A panel of the pages: a box of a given height (and width, or as wide as
// its layout allows) filled with the scheme's surface-container colour, whose
// children stand at absolute positions. It lays out nothing itself.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class WidgetContainer : public QWidget {
 public:
  using Child = std::pair<QWidget*, QPoint>;  // a child and its top-left corner

  WidgetContainer(std::vector<Child> children, std::optional<int> width, int height, QWidget* parent = nullptr);

  // Adds a child at `at`.
  void place(QWidget* child, QPoint at);

  // A title at `offset` inside `panel`: bold 16-pixel text in the on-surface
  // colour, followed 8 pixels later by an information icon whose tool tip is
  // `tooltip`, when one is given. In a panel of a fixed width the header
  // keeps as far from its right edge as from its left: a title too long for
  // that breaks between its words, and the header grows taller.
  static QWidget* buildHeader(QWidget* panel, QPoint offset, const QString& title,
                              const std::optional<QString>& tooltip = std::nullopt);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QPointer<QWidget>> autoSized_;
};
