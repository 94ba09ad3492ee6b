#pragma once
// A rounded box in the scheme's low surface-container colour with an outline,
// around whatever layout is set on it: the tiles and cards of the pages.
#include <QWidget>

class SurfaceCard : public QWidget {
 public:
  explicit SurfaceCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
