// One tick of the analog key page's live travel on the 68-key analog
// keyboard, against the emulated firmware answering at once: the hall
// request for every key, decoding its reply, storing the travel that
// changed and painting the changed keys' boxes of the drawn keyboard with
// their travel bars. With the keys at rest a tick paints nothing; with ten
// keys moving it paints ten boxes. A tick at 60 Hz has 16.7 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRegion>

#include "pages/analog_key/analog_key_model.hpp"
#include "pages/analog_key/analog_key_indicator.hpp"
#include "support/attached_device.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/firmware_model.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/key_painter.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using namespace zuvi::testing;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_analog_key";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct Board {
  std::shared_ptr<EmulatedHidBackend> backend = start_library();
  FirmwareModel model{analog_keyboard()};
  AttachedDevice product = plug_and_attach(*backend, make_product_device(model.profile()));
  std::shared_ptr<LiveTravelValues> values = std::make_shared<LiveTravelValues>();
  KeyHolders keys;
  std::unique_ptr<Keyboard> keyboard;
  QImage image{1200, 450, QImage::Format_ARGB32_Premultiplied};
  int step = 0;  // goes on across runs, so every tick sees new depths

  Board() {
    model.install(*product.firmware);
    keys = holdKeys(KeyLayoutsBuilder::fromKeyInfos(product.device.get_key_infos().get()));
    values->travelUm.assign(keys.size(), 0);
    for (const KeyHolder& key : keys) {
      key->value()->label = QStringLiteral("K%1").arg(key->value()->value);  // as the page names them
      key->value()->overlays.append(
          std::make_shared<const AnalogKeyIndicatorOverlay>(values, int(key->value()->value), 4000));
    }
    keyboard = std::make_unique<Keyboard>(keys, std::make_shared<KeyHolders>());
    keyboard->resize(image.size());
    keyboard->setAttribute(Qt::WA_DontShowOnScreen);
    keyboard->show();
    keyboard->render(&image);  // labels measured once, as on screen
  }

  // One tick: read, decode, store what changed, paint the changed keys.
  int tick() {
    const auto reply = product.device.get_hall_info_um(0).get();
    if (!reply) return -1;
    const auto bytes = reply->data().value_or(std::vector<std::uint8_t>{});
    const std::vector<int> travel = analog_key::decodeTravel(bytes, true, keys.size());
    QRegion changed;
    int count = 0;
    for (std::size_t i = 0; i < travel.size(); ++i) {
      if (values->travelUm[i] == travel[i]) continue;
      values->travelUm[i] = travel[i];
      keys[i]->notify();
      changed += keyboard->keyBox(keys[i])
                     .adjusted(-kKeyPaintReach, -kKeyPaintReach, kKeyPaintReach, kKeyPaintReach)
                     .toAlignedRect();
      ++count;
    }
    if (!changed.isEmpty()) keyboard->render(&image, changed.boundingRect().topLeft(), changed);
    return count;
  }
};

Board& board() {
  application();
  static Board* instance = new Board();
  return *instance;
}

void BM_LiveTravelTick(benchmark::State& state) {
  Board& b = board();
  const int moving = int(state.range(0));
  for (auto _ : state) {
    // The user moves keys on the device between two ticks.
    for (int i = 0; i < moving; ++i)
      b.model.press_key(std::uint8_t((i * 7) % 68), std::uint16_t(((b.step + i) % 40) * 100 + 50));
    const int painted = b.tick();
    if (painted != moving) {
      state.SkipWithError(("the tick saw " + std::to_string(painted) + " keys move").c_str());
      break;
    }
    benchmark::DoNotOptimize(b.image.constBits());
    ++b.step;
  }
  state.counters["keys"] = 68;
}
BENCHMARK(BM_LiveTravelTick)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
