#pragma once
// A square tappable tile with a centred caption: the two actions of the
// Backup & Restore page. A caption word wider than the square widens the
// tile, so no language's word is cut.
#include <QAbstractButton>
#include <QFont>

class BackupTile : public QAbstractButton {
 public:
  static constexpr int kSide = 100;
  explicit BackupTile(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont captionFont() const;
};
