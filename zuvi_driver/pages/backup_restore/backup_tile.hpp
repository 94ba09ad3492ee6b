#pragma once
// A square tappable tile with a centred caption: the two actions of the
// Backup & Restore page.
#include <QAbstractButton>

class BackupTile : public QAbstractButton {
 public:
  static constexpr int kSide = 100;
  explicit BackupTile(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
