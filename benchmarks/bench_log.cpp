// What a log line costs its caller. A debug line while debug lines are off
// must cost next to nothing: the fixed text, and the text a caller builds
// only after asking debug_enabled().
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "zuvi/api/log.hpp"

namespace {

using namespace zuvi::api::log;

// The environment must not turn debug lines on behind the benchmarks' back.
const bool kNoDebugFromEnvironment = ::unsetenv("ZUVI_DEBUG") == 0;

void BM_DroppedDebugLine(benchmark::State& state) {
  for (auto _ : state) debug_log("Device connection changed done");
}
BENCHMARK(BM_DroppedDebugLine);

void BM_DroppedDebugLineBuiltAfterAsking(benchmark::State& state) {
  int index = 0;
  for (auto _ : state) {
    if (debug_enabled()) debug_log("Request all index: Done with " + std::to_string(++index) + " elements");
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_DroppedDebugLineBuiltAfterAsking);

// For comparison: the same text built without asking first.
void BM_DroppedDebugLineBuiltAnyway(benchmark::State& state) {
  int index = 0;
  for (auto _ : state) debug_log("Request all index: Done with " + std::to_string(++index) + " elements");
}
BENCHMARK(BM_DroppedDebugLineBuiltAnyway);

}  // namespace
