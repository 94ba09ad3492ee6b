/*
 * Hands out lanes by walking the spans from shortest to longest, with a heap for the placed arrow
 * that ends first and a set for the lanes in use. An arrow joins the result when its lane is
 * freed, so the list follows that order and not the input's.
 */
#include "pages/script_assets/editor/jump_lanes.hpp"

#include <algorithm>
#include <queue>
#include <set>
#include <tuple>
#include <vector>

namespace script_editor {

JumpSpan spanOf(const AssemblyJump& jump) {
  return {std::min(jump.fromLine, jump.toLine), std::max(jump.fromLine, jump.toLine), jump.fromLine >= jump.toLine};
}

namespace {

JumpArrow arrowOf(const JumpSpan& span, int lane) {
  return span.backward ? JumpArrow{span.upper, span.lower, lane} : JumpArrow{span.lower, span.upper, lane};
}

}  // namespace

JumpLanes layOutJumpLanes(QList<JumpSpan> spans) {
  std::stable_sort(spans.begin(), spans.end(),
                   [](const JumpSpan& a, const JumpSpan& b) { return a.upper - a.lower < b.upper - b.lower; });
  // Placed arrows by upper line, then in the order they were placed.
  using Placed = std::tuple<int, int, int>;  // upper line, placement, lane
  // std::greater puts the smallest upper line on top, so releasing can stop at the first arrow
  // that still holds its lane.
  std::priority_queue<Placed, std::vector<Placed>, std::greater<>> placed;
  std::set<int> busy;
  JumpLanes lanes;
  lanes.arrows.reserve(spans.size());
  const auto release = [&] {
    const auto [upper, index, lane] = placed.top();
    placed.pop();
    busy.erase(lane);
    lanes.arrows.append(arrowOf(spans[index], lane));
  };
  for (int i = 0; i < int(spans.size()); ++i) {
    const JumpSpan& span = spans[i];
    while (!placed.empty() && std::get<0>(placed.top()) <= span.lower) release();
    // With 0-2 in lane 0, a span 1-4 finds it busy and takes lane 1; a span 2-5 would free it
    // first and take lane 0.
    int lane = 0;
    while (busy.contains(lane)) ++lane;
    busy.insert(lane);
    placed.emplace(span.upper, i, lane);
    lanes.highestLane = std::max(lanes.highestLane, lane);
  }
  while (!placed.empty()) release();
  return lanes;
}

int jumpStripWidth(int highestLane) { return std::max(32, (highestLane + 3) * kLaneSpacing); }

// In a strip of 32, lane 0 stands at x 24 and lane 1 at 20.
double laneX(int stripWidth, int lane) { return stripWidth - (lane + 0.5) * kLaneSpacing - 6; }

}  // namespace script_editor
