#pragma once
// Lanes of the jump arrows drawn left of the script text: each jump becomes
// an arrow from its line to its target line, and arrows that overlap in
// lines take different lanes (lane 0 nearest to the text).
#include <QList>

#include "logic/scripts/assemble_result.hpp"

namespace script_editor {

// A jump as the lines it spans; backward when the jump's line is not above
// its target line (a jump to its own line counts as backward).
struct JumpSpan {
  int lower;
  int upper;
  bool backward;
  bool operator==(const JumpSpan&) const = default;
};

JumpSpan spanOf(const AssemblyJump& jump);

struct JumpArrow {
  int fromLine;
  int toLine;
  int lane;
  bool operator==(const JumpArrow&) const = default;
};

struct JumpLanes {
  QList<JumpArrow> arrows;
  int highestLane = 0;  // 0 also when there are no arrows
};

// Shortest spans first, each in the lowest lane that no placed arrow still
// holds; an arrow frees its lane for spans that start at or below its upper
// line.
JumpLanes layOutJumpLanes(QList<JumpSpan> spans);

// Pixels between lanes.
inline constexpr int kLaneSpacing = 4;
// The strip's width: room for every lane, 32 at least.
int jumpStripWidth(int highestLane);
// The x of an arrow's vertical stroke in a strip `stripWidth` wide.
double laneX(int stripWidth, int lane);

}  // namespace script_editor
