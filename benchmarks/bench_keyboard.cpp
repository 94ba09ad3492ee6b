// Painting the drawn keyboard of a full-size board of 110 keys (a 104-key
// layout with six macro keys) at 1200 × 450 pixels: the whole keyboard, and
// one step of live press feedback, where ten keys change their pressed state
// and only their boxes are painted again. A frame at 60 Hz has 16.7 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "widgets/keyboard/keyboard.hpp"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_keyboard";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

constexpr double kUnit = 19;  // one key pitch in layout units

struct Row {
  double y;
  std::vector<std::pair<double, double>> keys;  // (x, width) in key pitches
};

// The keys of a full-size board: function row, main block, navigation
// cluster, number pad (two tall keys) and a column of macro keys.
QList<KeyLayout> fullSizeBoard() {
  std::vector<Row> rows;
  auto run = [](double x, int count, double width = 1) {
    std::vector<std::pair<double, double>> keys;
    for (int i = 0; i < count; ++i) keys.emplace_back(x + i * width, width);
    return keys;
  };
  auto join = [](std::initializer_list<std::vector<std::pair<double, double>>> parts) {
    std::vector<std::pair<double, double>> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
  };
  rows.push_back({0, join({run(0, 1), run(2, 4), run(6.5, 4), run(11, 4), run(15.25, 3)})});
  rows.push_back({1.5, join({run(0, 13), {{13, 2}}, run(15.25, 3), run(18.5, 4)})});
  rows.push_back({2.5, join({{{0, 1.5}}, run(1.5, 12), {{13.5, 1.5}}, run(15.25, 3), run(18.5, 3)})});
  rows.push_back({3.5, join({{{0, 1.75}}, run(1.75, 11), {{12.75, 2.25}}, run(18.5, 3)})});
  rows.push_back({4.5, join({{{0, 2.25}}, run(2.25, 10), {{12.25, 2.75}}, run(16.25, 1), run(18.5, 3)})});
  rows.push_back({5.5, join({run(0, 3, 1.25), {{3.75, 6.25}}, run(10, 4, 1.25), run(15.25, 3), {{18.5, 2}},
                             run(20.5, 1)})});
  QList<KeyLayout> keys;
  const auto add = [&](double x, double y, double width, double height) {
    KeyLayout key;
    key.value = keys.size();
    key.center = QPointF((x + width / 2) * kUnit, (y + height / 2) * kUnit);
    key.size = QSizeF(width * kUnit - 1, height * kUnit - 1);
    key.fillet = 3;
    key.label = QStringLiteral("K%1").arg(keys.size());
    keys.append(key);
  };
  for (const Row& row : rows)
    for (const auto& [x, width] : row.keys) add(x + 1.5, row.y, width, 1);
  add(22 + 1.5 - 1, 2.5, 1, 2);  // number pad +
  add(22 + 1.5 - 1, 4.5, 1, 2);  // number pad Enter
  for (int i = 0; i < 6; ++i) add(0, i == 0 ? 0 : 0.5 + i, 1, 1);  // macro keys
  keys.last().label = QStringLiteral("Ctrl+\nShift+Alt");
  return keys;
}

struct Board {
  KeyHolders keys = holdKeys(fullSizeBoard());
  Keyboard keyboard{keys, std::make_shared<KeyHolders>(), {.enableDeviceKeyFeedback = false}};
  QImage image{1200, 450, QImage::Format_ARGB32_Premultiplied};

  Board() {
    keyboard.resize(image.size());
    keyboard.setAttribute(Qt::WA_DontShowOnScreen);
    keyboard.show();
    paint(QRegion(keyboard.rect()));  // labels measured once, as on screen
  }
  void paint(const QRegion& region) { keyboard.render(&image, region.boundingRect().topLeft(), region); }
};

void BM_PaintWholeKeyboard(benchmark::State& state) {
  application();
  Board board;
  if (board.keys.size() != 110) state.SkipWithError("the board does not have 110 keys");
  for (auto _ : state) {
    board.paint(QRegion(board.keyboard.rect()));
    benchmark::DoNotOptimize(board.image.constBits());
  }
  state.counters["keys"] = double(board.keys.size());
}
BENCHMARK(BM_PaintWholeKeyboard)->Unit(benchmark::kMicrosecond);

void BM_PressFeedbackStep(benchmark::State& state) {
  application();
  Board board;
  int step = 0;
  for (auto _ : state) {
    // Ten keys spread over the board go down or come up, as the feedback
    // pass finds them in the device status; each holder is notified.
    QRegion changed;
    for (int i = 0; i < 10; ++i) {
      const KeyHolder& key = board.keys[std::size_t((i * 11 + step) % 110)];
      key->value()->pressed = !key->value()->pressed;
      key->notify();
      changed += board.keyboard.keyBox(key).adjusted(-kKeyPaintReach, -kKeyPaintReach, kKeyPaintReach, kKeyPaintReach)
                     .toAlignedRect();
    }
    board.paint(changed);
    benchmark::DoNotOptimize(board.image.constBits());
    ++step;
  }
}
BENCHMARK(BM_PressFeedbackStep)->Unit(benchmark::kMicrosecond);

}  // namespace
