#pragma once
// The dynamic keystroke editor's rules, without widgets.
//
// A keystroke passes four stages: down past the first depth (0), down past
// the second (1), up past the second (2), up past the first (3). Each bound
// function has a behaviour byte: bit 2k says an action begins at stage k,
// bit 2k + 1 that the action under way at stage k goes on to stage k + 1.
// An action that begins without going on is a tap (a dot); one that goes on
// is held until the first later stage that begins another action or does
// not go on (a bar). Bit 7 is never set here.
//
// The grid draws function r's row and stage k's column; its nodes lie 54
// pixels apart from (23, 38).
#include <QPointF>
#include <optional>
#include <vector>

namespace dks {

inline constexpr int kStages = 4;
inline constexpr int kRows = 4;
inline constexpr double kNodeX = 23;
inline constexpr double kNodeY = 38;
inline constexpr double kNodeStep = 54;
inline constexpr double kItemHeight = 25;  // a dot is as wide

struct Node {
  int row = 0;
  int stage = 0;
  bool operator==(const Node&) const = default;
};

QPointF grid2pos(Node node);
// The nearest node, each coordinate rounded halves away from zero and held
// to the grid.
Node pos2grid(QPointF pos);

// One drawn action: a dot or a bar of `row` beginning at `stage`, from x
// `left` over `width` pixels.
struct Item {
  int row = 0;
  int stage = 0;
  double left = 0;
  double width = 0;
  bool operator==(const Item&) const = default;
};
std::vector<Item> itemsOf(int row, int byte);

// Whether a drag may start on stage `stage`: no action begins or goes on
// there yet.
bool canStart(int byte, int stage);
// Whether a drag started at `start` may reach the pointer at x: no action
// begins at a stage from `start` up to the stage 28 pixels left of the
// pointer (a bar stops before the next action of its row).
bool canReach(int byte, int start, double pointerX);
// The byte after a drag from `start` released at stage `end` (at least
// `start`): a tap there, or an action held from `start` to `end`.
int release(int byte, int start, int end);
// The byte without the action that begins at `stage`: its bits, and for a
// bar those of the stages it goes on through.
int removeAt(int byte, int stage);

// Dragging a depth label: 20 pixels per millimetre from where the drag
// began. A move gives the new depth, or none when it would break
// 0 <= first depth <= second depth <= stroke.
struct DepthLimits {
  double deepth0 = 0;
  double deepth1 = 0;
  double stroke = 0;
};
inline constexpr double kPixelsPerMm = 20;
struct DepthDrag {
  bool second = false;  // the second depth (stages 1 and 2)
  double startValue = 0;
  double startX = 0;

  // The depth for the pointer at `x`. Past 0, or the first depth past the
  // second, the drag's reference moves with the pointer by the overshoot, so
  // that the label follows again as soon as the pointer turns back.
  std::optional<double> move(double x, const DepthLimits& limits);
};

}  // namespace dks
