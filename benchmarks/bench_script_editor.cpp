// One keystroke in the script editor on a full 4 KiB slot, read from the
// emulated keyboard: the text changes, the editor assembles all of it
// again, accepts the new script (and hands its image to the writer, as
// auto save does), lays out the jump arrows and places the underlines,
// badges and addresses; then the editor is painted whole, text, gutter and
// arrows. Keystrokes alternate between typing a digit into a delay and
// taking it out again. The counter median_ms is the median keystroke; the
// editor must keep up with typing (goal: under 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>

#include "l10n/l10n_scope.hpp"
#include "pages/script_assets/editor/code_edit.hpp"
#include "pages/script_assets/editor/jump_arrows_painter.hpp"
#include "pages/script_assets/editor/script_editor.hpp"
#include "pages/script_assets/script_context.hpp"
#include "support/attached_device.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_firmware/device_profiles.hpp"

namespace {

using namespace zuvi::testing;

constexpr std::size_t kSlot = 4096;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_script_editor";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A slot filled as the firmware stores it: two data blocks of 100 bytes
// at the end, and before them loops of a key tap that each jump back to
// their start (PRESS_GK A; SLEEP 20; RELEASE_GK A; DJNZ R0 start), every
// eighth of them also jumping forward over the next seven loops (JMP).
Bytes fullSlot() {
  Bytes slot(kSlot, 0);
  std::size_t at = kSlot - 5;
  slot[at] = 2;
  for (int block = 0; block < 2; ++block) {
    slot[--at] = 100;
    at -= 100;
    for (std::size_t i = 0; i < 100; ++i) slot[at + i] = std::uint8_t('a' + i % 26);
  }
  const std::size_t codeRoom = at - 1;  // an END byte after the code
  std::size_t pc = 0;
  for (int loop = 0; pc + 10 + 3 <= codeRoom; ++loop) {
    const std::size_t start = pc;
    const Bytes tap = {0x11, 0x04, 0x06, 20, 0x19, 0x04, 0x52, 0x04, std::uint8_t(start >> 8), std::uint8_t(start)};
    std::copy(tap.begin(), tap.end(), slot.begin() + std::ptrdiff_t(pc));
    pc += tap.size();
    if (loop % 8 == 0) {
      const std::size_t over = std::min(codeRoom - 1, pc + 3 + 7 * 10);
      const Bytes jump = {0x02, std::uint8_t(over >> 8), std::uint8_t(over)};
      std::copy(jump.begin(), jump.end(), slot.begin() + std::ptrdiff_t(pc));
      pc += jump.size();
    }
  }
  return slot;
}

struct Editor {
  L10nScope texts{QStringList{QStringLiteral("en")}};
  std::shared_ptr<EmulatedHidBackend> backend = start_library();
  AttachedDevice product = plug_and_attach(*backend, make_product_device(analog_keyboard()));
  AddressableStores stores{*product.firmware};
  ScriptContext context;
  std::unique_ptr<ScriptEditor> editor;
  QImage image{1200, 800, QImage::Format_ARGB32_Premultiplied};
  int images = 0;
  QTextBlock delay;  // the line the keystrokes change

  Editor() {
    stores.set_slot(0x1A, 0, fullSlot());
    editor = std::make_unique<ScriptEditor>(product.device, 0, context,
                                            [this](int, const QByteArray&) { ++images; });
    editor->resize(image.size());
    editor->setAttribute(Qt::WA_DontShowOnScreen);
    editor->show();
    QElapsedTimer waited;
    waited.start();
    while (editor->state() != PageStateView::State::content && waited.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!editor->codeEdit()) return;
    const QTextDocument* text = editor->codeEdit()->document();
    for (QTextBlock block = text->findBlockByNumber(text->blockCount() / 2); block.isValid(); block = block.next())
      if (block.text().startsWith(u"SLEEP")) {
        delay = block;
        break;
      }
  }

  // Types a digit at the end of the delay line, or takes it out again.
  void keystroke(bool type) {
    CodeEdit* edit = editor->codeEdit();
    QTextCursor cursor(delay);
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
                    type ? QStringLiteral("1") : QStringLiteral("\b"));
    QApplication::sendEvent(edit, &press);
    editor->render(&image);
  }
};

Editor& editor() {
  application();
  static Editor* instance = new Editor();
  return *instance;
}

void BM_KeystrokeOnAFullSlot(benchmark::State& state) {
  Editor& e = editor();
  if (!e.editor->codeEdit() || !e.delay.isValid()) {
    state.SkipWithError("the slot did not open");
    return;
  }
  std::vector<double> ms;
  bool type = true;
  const int imagesBefore = e.images;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    e.keystroke(type);
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    type = !type;
  }
  if (e.images - imagesBefore != int(ms.size())) {
    state.SkipWithError("a keystroke did not make a new script");
    return;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["lines"] = e.editor->codeEdit()->document()->blockCount();
  state.counters["arrows"] = double(e.editor->arrows()->lanes().arrows.size());
}
BENCHMARK(BM_KeystrokeOnAFullSlot)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
