/*
 * Converts between grid positions, behaviour bytes and the items drawn for them, and applies the
 * editing rules to a byte. The byte functions keep no state: they take a byte and return a result,
 * and the caller stores it. DepthDrag is the exception, as move shifts its own reference point.
 */
#include "pages/advanced_key/dks_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace dks {

namespace {

constexpr int kMaxStage = kStages - 1;
// Where each bit's item starts or ends, by bit number.
constexpr std::array<double, 8> kBitX{23, 23, 52, 77, 106, 131, 160, 185};

bool beginsAt(int byte, int stage) { return byte & (1 << (2 * stage)); }
bool goesOnAt(int byte, int stage) { return byte & (1 << (2 * stage + 1)); }

int roundedIndex(double value) { return std::clamp(int(std::lround(value)), 0, kMaxStage); }

}  // namespace

QPointF grid2pos(Node node) { return {kNodeX + kNodeStep * node.stage, kNodeY + kNodeStep * node.row}; }

Node pos2grid(QPointF pos) {
  return {roundedIndex((pos.y() - kNodeY) / kNodeStep), roundedIndex((pos.x() - kNodeX) / kNodeStep)};
}

std::vector<Item> itemsOf(int row, int byte) {
  std::vector<Item> items;
  std::optional<std::pair<int, double>> open;  // the open bar's stage and start
  const auto close = [&](double x) {
    if (!open) return;
    items.push_back({row, open->first, open->second - kItemHeight / 2, x - open->second + kItemHeight});
    open.reset();
  };
  // Byte 19 (bits 0, 1 and 4) opens a bar at stage 0, closes it at stage 1 with left 10.5 and
  // width 54, then adds a dot at stage 2 with left 118.5.
  for (int stage = 0; stage < kStages; ++stage) {
    const bool begins = beginsAt(byte, stage), goesOn = goesOnAt(byte, stage);
    if (begins) {
      // The earlier bar must be closed before this action can take its place in `open`.
      close(kBitX[std::size_t(2 * stage)]);
      const double x = kBitX[std::size_t(2 * stage + 1)];
      if (goesOn) open = std::pair{stage, x};
      else items.push_back({row, stage, x - kItemHeight / 2, kItemHeight});
    } else if (!goesOn) {
      close(kBitX[std::size_t(2 * stage)]);
    }
  }
  close(kBitX[7]);
  return items;
}

bool canStart(int byte, int stage) { return !beginsAt(byte, stage) && !goesOnAt(byte, stage); }

bool canReach(int byte, int start, double pointerX) {
  const int reached = pos2grid({pointerX - 28, kNodeY}).stage;
  for (int stage = start; stage <= reached; ++stage)
    if (beginsAt(byte, stage)) return false;
  return true;
}

int release(int byte, int start, int end) {
  end = std::max(end, start);
  if (end == start) return (byte | (1 << (2 * start))) & ~(1 << (2 * start + 1));
  byte |= (1 << (2 * start)) | (1 << (2 * start + 1));
  // Stage `end` keeps its bits, so an action beginning there survives. From an empty byte, start 0
  // and end 3 give 3 + 8 + 32 = 43.
  for (int stage = start + 1; stage < end; ++stage) byte = (byte & ~(1 << (2 * stage))) | (1 << (2 * stage + 1));
  return byte;
}

int removeAt(int byte, int stage) {
  const bool bar = beginsAt(byte, stage) && goesOnAt(byte, stage);
  byte &= ~(3 << (2 * stage));
  if (bar)
    for (int next = stage + 1; next < kStages && goesOnAt(byte, next) && !beginsAt(byte, next); ++next)
      byte &= ~(3 << (2 * next));
  return byte;
}

std::optional<double> DepthDrag::move(double x, const DepthLimits& limits) {
  const double value = startValue + (x - startX) / kPixelsPerMm;
  const auto holdAt = [&](double limit) {
    // Makes the current x stand for the limit. From value 1 at x 100, moving to 60 gives -1 and
    // shifts startX to 80, so x 62 then gives 0.1.
    startX += (value - limit) * kPixelsPerMm;
    return std::nullopt;
  };
  if (value < 0) return holdAt(0);
  if (!second) {
    if (value > limits.deepth1) return holdAt(limits.deepth1);
    return value;
  }
  // Here the reference stays put: a pointer 10 pixels past the stroke must come back that far
  // before a depth is given again.
  if (value > limits.stroke || value < limits.deepth0) return std::nullopt;
  return value;
}

}  // namespace dks
