/*
 * Loads the device's screen layers, builds the page around them and sends edits back. load()
 * gathers its reads in locals, then replaces the members and rebuilds the content. The preview,
 * the lists and the editor all work on `selected`; their edits meet in onLcdDataChanged(), which
 * hands a copy to the slot's writer and notifies the other views. The chosen layer also steers the
 * forced screen mode, from the first load that could read the time-out until the page is left.
 */
#include "pages/lcd_screen/screen_config.hpp"

#include <QLabel>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/lcd_screen/lcd_data_configuration.hpp"
#include "pages/lcd_screen/screen_mode_forcing.hpp"
#include "pages/lcd_screen/screen_options.hpp"
#include "pages/lcd_screen/screen_stream.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/side_by_side.hpp"
#include "widgets/common/state_builder.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using lcd_screen::layerAt;
using lcd_screen::layerCommand;
using lcd_screen::LcdDrawData;

// The layer tabs and their lists.
constexpr int kOptionsWidth = 300;
// An element is written at most this often while it is dragged (its gizmo,
// a position label) or otherwise changed at every move.
constexpr auto kWriteInterval = std::chrono::milliseconds(33);

}  // namespace

// The mode forcing can be given layer_ in the initialiser list because layer_ is declared before
// forcing_ and already holds the main layer.
ScreenConfig::ScreenConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::screenConfig, Reload::never, parent),
      forcing_(new ScreenModeForcing(config.device(), layer_, this)) {
  // The hint stands until an element is chosen; it follows the language.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    // Looked up by name at each language change, because the hint comes and goes with the
    // selection and a kept pointer could dangle.
    if (auto* hint = findChild<QLabel*>(QStringLiteral("noLayer"))) hint->setText(AppL10n::of().no_layer());
  });
  start();
}

// Called here because a call from the base class's destructor could no longer reach this class's
// leaving().
ScreenConfig::~ScreenConfig() { leave(); }

void ScreenConfig::leaving() {
  // A text field that loses the focus while the page goes hands nothing on
  // to a page that is no longer whole.
  if (editor_) editor_->stopReporting();
  // The member is null before finish() runs, so a layer change arriving from then on is ignored by
  // onLayerChanged(). This must run only once, as a second pass would call through null.
  std::exchange(forcing_, nullptr)->finish();
}

LcdDataConfiguration* ScreenConfig::editor() const { return editor_; }

// Each wait may let a newer load begin, so the generation is checked after each one before its
// result is used. Until the last read is in, only locals are filled; a failed or outdated load
// leaves the members as they were.
UiFlow ScreenConfig::load(int generation) {
  const LoadTurn turn = takeLoadTurn();
  const auto device = config().device();
  const auto info = co_await onUi(device.get_system_info(), this);
  if (!isCurrent(generation)) co_return;
  if (!info) co_return showFailure();
  // Taken right after the clock was read, so the time spent on the key table and the layers still
  // counts. Taken at the end, a clock given back would lag by the length of those reads.
  const auto infoReadAt = std::chrono::steady_clock::now();
  auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
  auto keys = co_await onUi(std::move(readKeys), this);
  if (!isCurrent(generation)) co_return;
  if (!keys) co_return showFailure();
  std::array<std::vector<LcdDrawData>, lcd_screen::kLayerCount> layers;
  for (int tab = 0; tab < lcd_screen::kLayerCount; ++tab) {
    const ScreenLayer layer = layerAt(tab);
    auto readLayer = wholeList(device, layerCommand(layer), device.get_lcd_draw_datas(layer));
    auto elements = co_await onUi(std::move(readLayer), this);
    if (!isCurrent(generation)) co_return;
    if (!elements) co_return showFailure();
    layers[std::size_t(tab)] = std::move(*elements);
  }
  // The user's screen time-out, read once: later the device holds the
  // page's.
  std::optional<zuvi::api::zuvi_device::structures::OptionalBytes> options;
  // Unlike the other reads, a failure here does not end the load: the page shows without mode
  // forcing, and the next load tries again.
  if (!forcing_->started()) {
    options = co_await onUi(device.get_optional_bytes(), this);
    if (!isCurrent(generation)) co_return;
  }

  // A read after a failed write shows the element that was selected again.
  const std::optional<int> reselect = selected.value() ? std::optional(selectedIndex_) : std::nullopt;
  // Nothing is awaited from here on, so no other UI event sees members half replaced. They must be
  // set before buildContent(), which builds its widgets from them.
  sysInfo_ = info;
  keyInfos_ = std::move(*keys);
  layers_ = std::move(layers);
  config().setFnLayerCount(keyInfos_.empty() ? 0 : int(keyInfos_.front().key_fn().size()));
  showContent(buildContent());
  const auto& shown = layers_[std::size_t(lcd_screen::tabOf(layer_))];
  // The old selection belongs to the replaced lists, so the record now in the same slot is
  // selected instead. If the list got shorter, say slot 4 in a list of 4, the selection is cleared
  // and the hint shows.
  if (reselect && *reselect < int(shown.size())) {
    onSelected(*reselect, shown[std::size_t(*reselect)]);
  } else {
    selected.set(std::nullopt);
  }
  const auto timeout = options ? options->lcd_timeout() : std::nullopt;
  if (!forcing_->started() && timeout) forcing_->start(info->sys_time_s().value_or(0), *timeout, infoReadAt);
}

QWidget* ScreenConfig::buildContent() {
  auto* preview = new QWidget;
  auto* left = new QVBoxLayout(preview);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(ui::kSpaceM);
  const QSize screen(sysInfo_->lcd_width().value_or(0), sysInfo_->lcd_height().value_or(0));
  // The preview reports only the element, so layer and slot are read from the page when the edit
  // arrives. The lists name their own slot, which need not be the selected one.
  stream_ = new ScreenStream(config().device(), screen, selected,
                             [this](const LcdDrawData& element) { onLcdDataChanged(layer_, selectedIndex_, element, {}); });
  left->addWidget(stream_, 0, Qt::AlignHCenter);
  left->addWidget(buildEditorSlot(), 1);

  ScreenOptions::Callbacks callbacks;
  callbacks.onDataChanged = [this](ScreenLayer layer, int index, const LcdDrawData& element) {
    onLcdDataChanged(layer, index, element, {});
  };
  callbacks.onSelected = [this](int index, const LcdDrawData& element) { onSelected(index, element); };
  callbacks.onLayerChanged = [this](ScreenLayer layer) { onLayerChanged(layer); };
  options_ = new ScreenOptions(layers_, selected, config().fnLayerCount().value_or(0), std::move(callbacks), layer_);
  options_->setFixedWidth(kOptionsWidth);

  // The layer tabs go below the preview only where they cannot stand beside.
  auto* content = new SideBySide(preview, options_, ui::kSpaceL);
  content->setObjectName(QStringLiteral("screenConfigContent"));
  content->setContentsMargins(0, 0, 0, ui::kSpaceM);
  return content;
}

QWidget* ScreenConfig::buildEditorSlot() {
  return new StateBuilder<LcdDrawData>(
      selected, [this](QWidget* current, const std::optional<LcdDrawData>& element, const Listener&) -> QWidget* {
        if (!element) {
          auto* hint = qobject_cast<QLabel*>(current);
          if (!hint) hint = centredText("noLayer");
          hint->setText(AppL10n::of().no_layer());
          return hint;
        }
        // The editor declares no Q_OBJECT, so qobject_cast cannot be used for it. Handing back the
        // existing editor keeps it across selections; it follows `selected` by itself.
        if (auto* editor = dynamic_cast<LcdDataConfiguration*>(current)) return editor;
        // Made without a callback at first, because the callback has to capture the finished
        // editor to name its listener.
        auto* editor = new LcdDataConfiguration(config(), keyInfos_, selected, nullptr);
        editor_ = editor;
        // An edit that needs no new controls (typing) leaves the editor as
        // it is; the lists and the preview follow it all the same.
        editor->setOnElementChanged([this, editor](const LcdDrawData& changed, bool rebuild) {
          onLcdDataChanged(layer_, selectedIndex_, changed, rebuild ? std::vector<Listener>{}
                                                                    : std::vector<Listener>{editor->listener()});
        });
        return editor;
      });
}

void ScreenConfig::onLcdDataChanged(ScreenLayer layer, int index, const LcdDrawData& element,
                                    const std::vector<Listener>& except) {
  const std::uint8_t command = layerCommand(layer);
  // The element is edited in place, and the writer may run this later, so the bytes are cloned
  // now: each write sends the state of its own edit.
  writerFor(command, index).write(
      [device = config().device(), command, slot = std::uint8_t(index), copy = element.deep_clone()] {
        return answered(device.set_lcd_draw_data(command, slot, copy));
      });
  config().configChanged();
  selected.notify(except);
  // A moved element keeps its new slot.
  if (selected.value() && lcd_screen::sameElement(*selected.value(), element)) selectedIndex_ = index;
}

void ScreenConfig::onSelected(int index, const LcdDrawData& element) {
  // Set before the selection, so that a listener reacting to the new element already finds its
  // slot.
  selectedIndex_ = index;
  selected.set(element);
}

void ScreenConfig::onLayerChanged(ScreenLayer layer) {
  layer_ = layer;
  if (forcing_) forcing_->choose(layer);
}

// Looking up a new key inserts a null pointer, which the reference then fills, so a writer is made
// at a slot's first edit and reused after that. Keeping slots apart matters because only the
// latest write survives: with one shared writer, moving an element could lose the write of one of
// the two slots.
LatestWinsWriter& ScreenConfig::writerFor(std::uint8_t command, int index) {
  LatestWinsWriter*& writer = writers_[{command, index}];
  if (!writer)
    writer = new LatestWinsWriter(this, config().device(), kWriteInterval, [this](bool ok) {
      if (!ok) writeFailed();
    });
  return *writer;
}
