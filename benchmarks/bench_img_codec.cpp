// Encoding a 240x240 animation of 30 frames into a display image record and
// decoding it back, for two kinds of picture: a cartoon of few flat colours
// (one shared colour table, long runs) and a photo-like picture whose colour
// changes from pixel to pixel (stored raw). The counter "record_bytes" is
// the record's length.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "logic/img_codec/image_assets_codec.hpp"

namespace {

constexpr int kSide = 240;
constexpr int kFrames = 30;

// A ball moving over a striped background, in six colours.
QImage cartoonFrame(int f) {
  QImage image(kSide, kSide, QImage::Format_RGBA8888);
  const QRgb stripes[] = {qRgb(40, 80, 160), qRgb(48, 96, 176), qRgb(56, 112, 192), qRgb(64, 128, 208)};
  const int cx = 40 + f * 5, cy = 120;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - cx, dy = y - cy;
      const bool ball = dx * dx + dy * dy < 900;
      image.setPixel(x, y, ball ? (dy < 0 ? qRgb(248, 200, 0) : qRgb(200, 40, 0)) : stripes[(y / 20) % 4]);
    }
  return image;
}

// Smooth gradients and a moving interference pattern.
QImage photoFrame(int f) {
  QImage image(kSide, kSide, QImage::Format_RGBA8888);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double v = std::sin((x + 3 * f) * 0.07) * std::cos((y - 2 * f) * 0.05);
      image.setPixel(x, y, qRgb(x, y, int(127 + 120 * v)));
    }
  return image;
}

Picture animationOf(QImage (*frame)(int)) {
  Picture picture{QSize(kSide, kSide), {}};
  for (int f = 0; f < kFrames; ++f) picture.frames.append({frame(f), 40});
  return picture;
}

const Picture& picture(int kind) {
  static const Picture cartoon = animationOf(cartoonFrame);
  static const Picture photo = animationOf(photoFrame);
  return kind == 0 ? cartoon : photo;
}

void BM_Encode(benchmark::State& state) {
  const Picture& input = picture(int(state.range(0)));
  std::size_t length = 0;
  for (auto _ : state) {
    auto record = ImageAssetsCodec::encodeDisplayData(input);
    length = record->len();
    benchmark::DoNotOptimize(record);
  }
  state.counters["record_bytes"] = double(length);
  state.SetLabel(state.range(0) == 0 ? "cartoon" : "photo-like");
}

void BM_Decode(benchmark::State& state) {
  const auto record = ImageAssetsCodec::encodeDisplayData(picture(int(state.range(0))));
  for (auto _ : state) {
    auto decoded = ImageAssetsCodec::decode(*record);
    benchmark::DoNotOptimize(decoded);
  }
  state.counters["record_bytes"] = double(record->len());
  state.SetLabel(state.range(0) == 0 ? "cartoon" : "photo-like");
}

BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
