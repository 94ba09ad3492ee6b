#pragma once
// The strip left of the script text with one arrow per jump: from the
// jump's line to the end of its target line, each lane in a colour of its
// own. It follows the text as it scrolls.
#include <QWidget>

#include "pages/script_assets/editor/jump_lanes.hpp"

class CodeEdit;

class JmpArrowsPainter : public QWidget {
 public:
  explicit JmpArrowsPainter(CodeEdit* edit, QWidget* parent = nullptr);

  // Lays out `spans` in lanes; the strip takes the width they need.
  void setJumps(const QList<script_editor::JumpSpan>& spans);
  const script_editor::JumpLanes& lanes() const { return lanes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintArrow(QPainter& painter, const script_editor::JumpArrow& arrow, double offset) const;

  CodeEdit* edit_;
  script_editor::JumpLanes lanes_;
};
