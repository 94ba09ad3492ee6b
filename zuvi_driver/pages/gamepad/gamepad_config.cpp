/*
 * Shows the device's gamepad record and writes edits back. A load reads the record, and the keys
 * if none are held; refresh then draws the controls and labelKeys puts bindings and drop targets
 * on the keys. An edit changes the local record first, redraws, and hands a copy of the whole
 * record to the writer. The answer arrives in written, where a failure discards local edits by
 * reloading. Work that waits for the device checks a generation or a weak pointer before it
 * touches the page again. Only a confirmed type change raises the reboot prompt.
 */
#include "pages/gamepad/gamepad_config.hpp"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTextDocument>
#include <exception>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/gamepad/binding_editor.hpp"
#include "pages/gamepad/choice_chip.hpp"
#include "pages/gamepad/gamepad_drop_target.hpp"
#include "pages/gamepad/gamepad_palette.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/surface_card.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "widgets/keyboard/usb_port.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using gamepad_config::ControllerType;
using gamepad_config::Drop;

constexpr int kCardPadding = 12;
constexpr int kChipGap = 8;
constexpr int kIconSide = 20;
constexpr int kBusySide = 32;
constexpr int kRawPointSize = 12;

// Position i ties together a type, its chip and its object name; refresh and retranslate count on
// the same order, so a change here must be made there too.
constexpr ControllerType kTypes[] = {ControllerType::off, ControllerType::classic, ControllerType::xbox};
constexpr const char* kChipNames[] = {"gamepadTypeOff", "gamepadTypeClassic", "gamepadTypeXbox"};
// In the order of the option indexes: switch i is passed to setOption as Option(i) and read back
// from options[i].
constexpr const char* kSwitchNames[] = {"gamepadKeyboardKeys", "gamepadMappingOverride", "gamepadSnappyJoystick"};

// The drawn keys carry mode 0; no kind of key can be selected here.
constexpr std::int64_t kKeyModes[] = {0, 1, 2, 3};

// One part of the page on a card.
SurfaceCard* pageCard(const char* name) {
  auto* card = new SurfaceCard;
  card->setObjectName(QString::fromLatin1(name));
  return card;
}

QLabel* plainLabel(const char* name, int pixelSize, bool wrap = false) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

QLabel* titleLabel(const char* name) {
  QLabel* label = plainLabel(name, ui::kTypeTitle);
  QFont font = label->font();
  font.setWeight(QFont::Medium);
  label->setFont(font);
  return label;
}

// A card's title with a reload button at its right.
QHBoxLayout* titleRow(QLabel* title, QAbstractButton* reload) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(title, 1);
  row->addWidget(reload);
  return row;
}

// A hidden widget normally gives up its space in a layout. With this policy it keeps it, so
// showing it later moves nothing around it.
void keepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

void setColor(QLabel* label, const QColor& color) {
  // The HexArgb form keeps the colour's alpha, which the plain name would drop.
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name(QColor::HexArgb)));
}

QString commFailed() { return AppL10n::of().fw_manual_device_comm_failed(); }

}  // namespace

GamepadConfig::GamepadConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::gamepadConfig, Reload::onProfileChange, parent),
      writer_(this, config.device(), {}, [this](bool ok) { written(ok); }) {
  // The widgets must exist before retranslate and restyle, which use them unchecked.
  setContent(buildContent());
  retranslate();
  restyle();
  // Refresh follows because the raw toggle's text and the editor's messages depend on state and
  // are set there, not in retranslate.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    retranslate();
    refresh();
  });
  start();
}

GamepadConfig::~GamepadConfig() = default;

// Null until the first editor is built. A rebuild replaces the keyboard, so callers should ask
// again instead of keeping the pointer.
Keyboard* GamepadConfig::keyboard() const { return editor_ ? editor_->keyboard() : nullptr; }

// Loads run one after another: a profile change while one runs waits for it.
UiFlow GamepadConfig::load(int generation) {
  const LoadTurn turn = takeLoadTurn();

  const auto device = config().device();
  const auto record = co_await onUi(device.get_gamepad_cfg(), this);
  // A load that is no longer current stops before it changes any member; the same test follows the
  // second wait.
  if (!isCurrent(generation)) co_return;
  // Edits not yet sent belonged to the record read before.
  waiting_ = {};
  record_ = record;
  if (!record_) co_return showFailure(AppL10n::of().gamepad_error_load_cfg_null());
  // The keys are kept across loads, so a profile change reads only the record. If the first read
  // of them failed, keys_ is still empty and the next load tries again.
  if (keys_.empty()) {
    auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
    auto records = co_await onUi(std::move(readKeys), this);
    if (!isCurrent(generation)) co_return;
    takeKeyInfos(std::move(records));
  }
  // In this order, the keyboard has been built by the time labelKeys changes the keys and notifies
  // them.
  refresh();
  labelKeys();
  showContent();
}

// The bindings card's reload: the keys alone, the record stays.
UiFlow GamepadConfig::reloadKeys() {
  // This counter is separate from the page's load generation. With two quick taps the first answer
  // finds 1 against 2 and is dropped, so only the newest one is taken.
  const int generation = ++keysGeneration_;
  keysLoading_ = true;
  editorError_.reset();
  // Shows the busy mark and hides the editor for the wait; takeKeyInfos ends that state.
  refreshEditor();
  const auto device = config().device();
  auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
  auto records = co_await onUi(std::move(readKeys), this);
  if (generation != keysGeneration_) co_return;
  takeKeyInfos(std::move(records));
  refresh();
  labelKeys();
}

// Takes the outcome of a key read. No answer, or records that cannot be drawn, set an error but
// keep the keys held so far; an empty list clears them; a good list replaces them. Where the keys
// changed, editorStale_ makes refreshEditor build a new keyboard.
void GamepadConfig::takeKeyInfos(std::optional<std::vector<KeyInfo>> records) {
  keysLoading_ = false;
  editorError_.reset();
  if (!records) {
    editorError_ = EditorError{};
    return;
  }
  if (records->empty()) {
    keys_.clear();
    editorStale_ = true;
    editorError_ = EditorError{.noKeys = true};
    return;
  }
  try {
    // Built in a local first, so an exception leaves keys_ as it was.
    KeyHolders keys = holdKeys(KeyLayoutsBuilder::fromKeyInfos(*records));
    keys_ = std::move(keys);
    editorStale_ = true;
  } catch (const std::exception& error) {
    // A record too short to draw.
    logWarning(QStringLiteral("Gamepad page: %1").arg(QString::fromUtf8(error.what())));
    editorError_ = EditorError{.detail = QString::fromUtf8(error.what())};
  }
}

QWidget* GamepadConfig::buildContent() {
  auto* scroll = newPageScrollArea();
  scroll->setObjectName(QStringLiteral("gamepadContent"));
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  // Clear of the scroll bar.
  column->setContentsMargins(0, 0, ui::kSpaceS, ui::kPageMargin);
  column->setSpacing(ui::kSpaceM);
  column->addWidget(buildControllerCard());
  column->addWidget(buildBindingsCard());
  column->addStretch();
  scroll->setWidget(inner);
  return scroll;
}

QWidget* GamepadConfig::buildControllerCard() {
  auto* card = pageCard("gamepadControllerCard");
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  column->setSpacing(ui::kSpaceS);

  typeTitle_ = titleLabel("gamepadTypeTitle");
  reload_ = new IconButton(AppIcon::refresh, kIconSide);
  reload_->setObjectName(QStringLiteral("gamepadReload"));
  connect(reload_, &QAbstractButton::clicked, this, [this] { reload(); });
  // The reboot prompt stands at the right of the title and chip rows, its
  // line beside the title and its button beside the chips, in room the rows
  // keep while it is hidden: a type chosen brings it without moving the
  // chips or the switches below, and without a band of its own under them.
  rebootText_ = plainLabel("gamepadRebootPrompt", ui::kTypeBody, true);
  rebootText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  keepRoomWhenHidden(rebootText_);
  QHBoxLayout* top = titleRow(typeTitle_, reload_);
  // titleRow gave the title the spare width; here the prompt takes it instead. Afterwards the row
  // holds title, prompt, gap and reload button, in that order.
  top->setStretchFactor(typeTitle_, 0);
  top->insertWidget(1, rebootText_, 1);
  top->insertSpacing(2, ui::kSpaceS);
  column->addLayout(top);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(kChipGap);
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    chips_[i] = new ChoiceChip(QString());
    chips_[i]->setObjectName(QString::fromLatin1(kChipNames[i]));
    // Connected to clicked, which setChecked does not emit, so refresh can set the chips without
    // starting a write.
    connect(chips_[i], &QAbstractButton::clicked, this, [this, i] { chooseType(kTypes[i]); });
    chips->addWidget(chips_[i]);
  }
  chips->addStretch(1);

  reboot_ = new ThemedButton(QString(), ButtonVariant::danger, /*compact=*/true);
  reboot_->setObjectName(QStringLiteral("gamepadReboot"));
  reboot_->setLeadingIcon(AppIcon::refresh);
  connect(reboot_, &QAbstractButton::clicked, this, [this] { rebootNow(); });
  // Takes the button's place, in the same room, while the device saves and
  // restarts.
  rebootProgress_ = new QWidget;
  rebootProgress_->setObjectName(QStringLiteral("gamepadRebooting"));
  auto* progress = new QHBoxLayout(rebootProgress_);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(ui::kSpaceS);
  progress->addWidget(new BusyIndicator(kIconSide));
  rebootProgressText_ = plainLabel("gamepadRebootingText", ui::kTypeBody);
  progress->addWidget(rebootProgressText_);
  rebootSlot_ = new QWidget;
  rebootSlot_->setObjectName(QStringLiteral("gamepadRebootSlot"));
  // The stack is as large as the larger of its two pages, so changing from button to progress does
  // not shift the row.
  rebootStack_ = new QStackedLayout(rebootSlot_);
  rebootStack_->addWidget(reboot_);
  rebootStack_->addWidget(rebootProgress_);
  rebootSlot_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  keepRoomWhenHidden(rebootSlot_);
  chips->addWidget(rebootSlot_);
  column->addLayout(chips);

  auto* divider = new QWidget;
  divider->setObjectName(QStringLiteral("gamepadDivider"));
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  column->addWidget(divider);

  for (std::size_t i = 0; i < switches_.size(); ++i) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    optionTitles_[i] = plainLabel("gamepadOptionTitle", ui::kTypeBody, true);
    optionSubtitles_[i] = plainLabel("gamepadOptionSubtitle", ui::kTypeCaption, true);
    texts->addWidget(optionTitles_[i]);
    texts->addWidget(optionSubtitles_[i]);
    switches_[i] = new SwitchButton;
    switches_[i]->setObjectName(QString::fromLatin1(kSwitchNames[i]));
    // toggled also fires when code changes the switch, which is why refresh blocks the signals
    // while it sets them.
    connect(switches_[i], &QAbstractButton::toggled, this, [this, i](bool on) { setOption(Option(i), on); });
    row->addLayout(texts, 1);
    row->addWidget(switches_[i]);
    column->addLayout(row);
  }

  rawToggle_ = new ThemedButton(QString(), ButtonVariant::text, /*compact=*/true);
  rawToggle_->setObjectName(QStringLiteral("gamepadRawToggle"));
  connect(rawToggle_, &QAbstractButton::clicked, this, [this] {
    // Only the flag changes here; refresh produces the text and the button's label from it.
    rawShown_ = !rawShown_;
    refresh();
  });
  column->addWidget(rawToggle_, 0, Qt::AlignLeft);
  raw_ = new QLabel;
  raw_->setObjectName(QStringLiteral("gamepadRaw"));
  raw_->setTextFormat(Qt::PlainText);
  raw_->setWordWrap(true);
  raw_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(kRawPointSize);
  raw_->setFont(mono);
  column->addWidget(raw_);
  return card;
}

QWidget* GamepadConfig::buildBindingsCard() {
  auto* card = pageCard("gamepadBindingsCard");
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  column->setSpacing(ui::kSpaceS);

  bindingsTitle_ = titleLabel("gamepadBindingsTitle");
  bindingsReload_ = new IconButton(AppIcon::refresh, kIconSide);
  bindingsReload_->setObjectName(QStringLiteral("gamepadBindingsReload"));
  connect(bindingsReload_, &QAbstractButton::clicked, this, [this] { reloadKeys(); });
  column->addLayout(titleRow(bindingsTitle_, bindingsReload_));
  hint_ = plainLabel("gamepadBindingsHint", ui::kTypeBody, true);
  column->addWidget(hint_);

  editorLoading_ = new BusyIndicator(kBusySide);
  editorLoading_->setObjectName(QStringLiteral("gamepadEditorLoading"));
  column->addWidget(editorLoading_, 0, Qt::AlignHCenter);
  editorErrorText_ = centredText("gamepadEditorError");
  column->addWidget(editorErrorText_);
  offHint_ = plainLabel("gamepadOffHint", ui::kTypeBody, true);
  column->addWidget(offHint_);
  // Stays empty until refreshEditor has both keys and a record and puts the editor in.
  editorHolder_ = new QVBoxLayout;
  editorHolder_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(editorHolder_);
  return card;
}

void GamepadConfig::retranslate() {
  const AppL10n texts = AppL10n::of();
  typeTitle_->setText(texts.gamepad_controller_type());
  // A tool tip that looks like markup would be drawn as rich text; after the conversion the
  // characters of a translation appear as written.
  reload_->setToolTip(Qt::convertFromPlainText(texts.reload()));
  chips_[0]->setText(texts.gamepad_controller_off());
  chips_[1]->setText(texts.gamepad_controller_classic());
  chips_[2]->setText(texts.gamepad_controller_xbox());
  // A chip's fixed size comes from its label, so the layout has to ask for the size again after a
  // new text.
  for (ChoiceChip* chip : chips_) chip->updateGeometry();
  rebootText_->setText(texts.reboot_to_apply());
  reboot_->setText(texts.reboot_device());
  reboot_->updateGeometry();
  rebootProgressText_->setText(texts.gamepad_rebooting());
  optionTitles_[0]->setText(texts.gamepad_enable_keyboard_keys_title());
  optionSubtitles_[0]->setText(texts.gamepad_enable_keyboard_keys_subtitle());
  optionTitles_[1]->setText(texts.gamepad_mapping_override_title());
  optionSubtitles_[1]->setText(texts.gamepad_mapping_override_subtitle());
  optionTitles_[2]->setText(texts.gamepad_snappy_joystick_title());
  optionSubtitles_[2]->setText(texts.gamepad_snappy_joystick_subtitle());
  bindingsTitle_->setText(texts.gamepad_bindings_title());
  bindingsReload_->setToolTip(Qt::convertFromPlainText(texts.reload()));
  hint_->setText(texts.gamepad_bindings_hint());
  offHint_->setText(texts.gamepad_off_enable_to_edit_bindings());
}

// These colours are written into the widgets one by one, so they have to be set again for each
// theme.
void GamepadConfig::restyle() {
  const ColorScheme& colors = Themes::active().colors;
  setColor(rebootText_, colors.error);
  setColor(offHint_, colors.error);
  for (QLabel* subtitle : optionSubtitles_) setColor(subtitle, colors.onSurfaceVariant);
  setColor(hint_, colors.onSurfaceVariant);
  if (auto* divider = findChild<QWidget*>(QStringLiteral("gamepadDivider"))) {
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, colors.outlineVariant);
    divider->setPalette(palette);
  }
}

void GamepadConfig::changeEvent(QEvent* event) {
  DevicePage::changeEvent(event);
  // A new theme arrives as a palette change: the keys take its look.
  if (event->type() == QEvent::PaletteChange && rebootText_) {
    // The check on rebootText_ passes over a palette change that comes before the controls are
    // built. Labels are redone because the theme's colours are passed in when the keys are marked.
    restyle();
    labelKeys();
  }
}

// Brings the controls into line with record_ and the page's flags, and can be called at any time;
// without a record it does nothing. Edits change the record first and then come here.
void GamepadConfig::refresh() {
  if (!record_) return;
  const ControllerType type = gamepad_config::controllerType(*record_);
  // A click has already flipped the chip's own check mark, so all the chips are set again from the
  // record.
  for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(kTypes[i] == type);
  rebootText_->setVisible(needsReboot_);
  rebootSlot_->setVisible(needsReboot_);
  rebootStack_->setCurrentWidget(rebooting_ ? rebootProgress_ : static_cast<QWidget*>(reboot_));
  const gamepad_config::Options options = gamepad_config::options(*record_);
  for (std::size_t i = 0; i < switches_.size(); ++i) {
    // Without this, setting a switch would call setOption, which would write to the device what
    // was just read from it.
    const QSignalBlocker quiet(switches_[i]);
    switches_[i]->setChecked(options[i]);
  }
  const bool devMode = config().devMode();
  const AppL10n texts = AppL10n::of();
  rawToggle_->setVisible(devMode);
  rawToggle_->setText(rawShown_ ? texts.gamepad_hide_raw() : texts.gamepad_show_raw());
  rawToggle_->updateGeometry();
  // Outside developer mode the raw text stays hidden even if rawShown_ is set.
  raw_->setVisible(devMode && rawShown_);
  if (devMode && rawShown_) raw_->setText(gamepad_config::rawText(*record_));
  refreshEditor();
}

void GamepadConfig::refreshEditor() {
  const AppL10n texts = AppL10n::of();
  // The editor needs both parts: the keys to draw and the record to label them with.
  const bool ready = !keysLoading_ && !keys_.empty() && record_;
  editorLoading_->setVisible(keysLoading_);
  // Errors show only when there are no keys. After a failed reload over existing keys, the editor
  // returns with the old ones.
  editorErrorText_->setVisible(!keysLoading_ && keys_.empty());
  if (editorError_ && editorError_->noKeys) {
    editorErrorText_->setText(texts.gamepad_error_no_keys_found());
  } else if (editorError_) {
    // The detail is the exception's text when records could not be drawn; without one, the general
    // communication message is used.
    editorErrorText_->setText(texts.gamepad_error_load_keyboard_layout(editorError_->detail.value_or(commFailed())));
  } else {
    editorErrorText_->setText(texts.gamepad_binding_editor_unavailable());
  }
  offHint_->setVisible(ready && gamepad_config::controllerType(*record_) == ControllerType::off);

  const bool classic = record_ && gamepad_config::classicInputs(*record_);
  // Rebuilds for new keys, for the first editor, or when the palette offers the other set of
  // inputs. In other cases the editor stays, so an ordinary binding does not replace the keyboard.
  if (ready && (editorStale_ || !editor_ || editor_->palette()->classic() != classic)) {
    // A new keyboard turns the keys by the frame's rotation again: the old
    // one turns them back first.
    if (editor_) {
      editor_->keyboard()->setRotation(0);
      editor_->hide();
      // Deleted only once control is back in the event loop, so a call still running inside the
      // old editor can finish.
      editor_->deleteLater();
      editor_ = nullptr;
    }
    KeyboardOptions options;
    for (std::int64_t mode : kKeyModes) options.selectionLimit[mode] = SelectionLimit{0, 0};
    options.enableDeviceKeyFeedback = true;
    options.deviceKeys = &config().keyStatus;
    options.usbPortPositions = usbPortsOf(config().deviceInfo());
    options.rotation = config().keyboardRotation();
    auto* keyboard = new Keyboard(keys_, std::make_shared<KeyHolders>(), std::move(options));
    keyboard->setObjectName(QStringLiteral("gamepadKeyboard"));
    editor_ = new BindingEditor(new GamepadPalette(classic), keyboard);
    editorHolder_->addWidget(editor_);
    editorStale_ = false;
  }
  if (editor_) editor_->setVisible(ready);
}

// Marks the keys with their bindings from the record and then appends to each drawn key a target
// that accepts drops. Needed after a change to the bindings, the keys or the theme.
void GamepadConfig::labelKeys() {
  if (!record_ || keys_.empty()) return;
  KeyboardUtility::setGamepadKey(*record_, keys_, Themes::active().colors);
  // The targets belong to the keys, not to the page, so they hold it weakly: a drop after the page
  // is gone does nothing.
  const QPointer<GamepadConfig> self(this);
  for (const KeyHolder& key : keys_) {
    if (!key || !key->value()) continue;
    // The key's own value, not its place in keys_; the target hands it back to dropInput or unbind
    // as the key to change.
    const int index = int(key->value()->value);
    key->value()->overlays.append(std::make_shared<const GamepadDropTarget>(
        index,
        [self](int at, const KeyLayout& input) {
          if (self) self->dropInput(at, input);
        },
        [self](int at) {
          if (self) self->unbind(at);
        }));
    // The key was changed in place, so its listeners have to be told.
    key->notify();
  }
}

void GamepadConfig::chooseType(ControllerType type) {
  if (!record_) return;
  // The chosen chip tapped again is the type as it stands: it stays chosen,
  // and nothing is written or asked.
  if (type == gamepad_config::controllerType(*record_)) return refresh();
  // Taken before the record changes. The keys need new labels only if the set of inputs differs
  // afterwards; between two types that share it, the labels stay.
  const bool classicBefore = gamepad_config::classicInputs(*record_);
  gamepad_config::applySettings(*record_, type, gamepad_config::options(*record_));
  refresh();
  if (gamepad_config::classicInputs(*record_) != classicBefore) labelKeys();
  // The typeChanged flag travels with the write, so the reboot prompt waits until the device has
  // accepted the new type.
  write({.settings = true, .typeChanged = true});
}

// Type and options are applied together, so the current type and the other options are read from
// the record and passed back unchanged.
void GamepadConfig::setOption(Option option, bool on) {
  if (!record_) return;
  gamepad_config::Options options = gamepad_config::options(*record_);
  options[std::size_t(option)] = on;
  gamepad_config::applySettings(*record_, gamepad_config::controllerType(*record_), options);
  refresh();
  write({.settings = true});
}

void GamepadConfig::dropInput(int key, const KeyLayout& input) {
  if (!record_) return;
  const AppL10n texts = AppL10n::of();
  // Only a bound input changes what is shown and sent. The other outcomes write nothing; three of
  // them tell the user why, and an ignored drop is silent.
  switch (gamepad_config::bindInput(*record_, gamepad_config::controllerType(*record_), key, input)) {
    case Drop::bound:
      labelKeys();
      refresh();
      write({.binding = true});
      break;
    case Drop::typeOff: showShortMessage(this, texts.gamepad_snackbar_off_enable_first()); break;
    case Drop::unsupportedInput: showShortMessage(this, texts.gamepad_snackbar_unsupported_input()); break;
    case Drop::unsupportedIndex: showShortMessage(this, texts.gamepad_snackbar_unsupported_input_index()); break;
    case Drop::ignored: break;
  }
}

void GamepadConfig::unbind(int key) {
  // When unbindKey reports false, nothing is redrawn or written.
  if (!record_ || !gamepad_config::unbindKey(*record_, key)) return;
  labelKeys();
  refresh();
  write({.unbinding = true});
}

// Flags are only ever added: a type change followed by a binding leaves settings, typeChanged and
// binding set.
GamepadConfig::Edits& GamepadConfig::Edits::operator|=(const Edits& more) {
  settings |= more.settings;
  typeChanged |= more.typeChanged;
  binding |= more.binding;
  unbinding |= more.unbinding;
  return *this;
}

// One key for the record: the newest whole record waits in place of an
// older one and carries the edits of both.
void GamepadConfig::write(Edits edits) {
  if (!record_) return;
  // Collects the kinds of edit not yet sent. If a binding follows a type change that is still
  // waiting, the newer write carries both, and the reboot prompt is not lost with the replaced
  // one.
  waiting_ |= edits;
  config().configChanged();
  // The record is cloned now, because later edits go on changing record_ while this write waits.
  // The call also holds its own device handle and a weak page pointer, so it can still send after
  // the page is gone.
  auto send = [self = QPointer<GamepadConfig>(this), device = config().device(), copy = record_->deep_clone(),
               carried = waiting_] {
    if (self) {
      // Runs when the write is really sent: from here on, new edits are collected afresh, and
      // sending_ tells written what the answer is about.
      self->waiting_ = {};
      self->sending_ = carried;
    }
    return answered(device.set_gamepad_cfg(copy));
  };
  writer_.write(0, std::move(send), profileShown());
}

void GamepadConfig::written(bool ok) {
  const Edits edits = std::exchange(sending_, {});
  if (!ok) {
    const AppL10n texts = AppL10n::of();
    // Several kinds may have travelled together; the message names one, settings before binding
    // before unbinding.
    const QString failure = edits.settings  ? texts.gamepad_error_save_cfg(commFailed())
                            : edits.binding ? texts.gamepad_error_save_binding(commFailed())
                                            : texts.gamepad_error_unbind(commFailed());
    logWarning(QStringLiteral("Failed to write the gamepad record"));
    // A waiting record builds on the edit that just failed, so it is dropped before the reload
    // brings back what the device holds.
    writer_.dropWaiting();
    waiting_ = {};
    showShortMessage(this, failure);
    reload();
    return;
  }
  // Only ever set here, so a later write without a type change does not take the prompt away; a
  // successful reboot does.
  if (edits.typeChanged) needsReboot_ = true;
  refresh();
}

// The device keeps what it was given only once it has saved it: it restarts
// after a confirmed save.
UiFlow GamepadConfig::rebootNow() {
  // Unlike in load, the page is not passed to onUi. Between the waits only locals are used, and
  // members are touched again only after the check on self.
  const QPointer<GamepadConfig> self(this);
  const auto device = config().device();
  rebooting_ = true;
  refresh();
  const bool saved = co_await onUi(config().work().save());
  bool rebooted = false;
  // Skipped when the save failed, so rebooted then stays false; the message below therefore tests
  // saved first.
  if (saved) rebooted = co_await onUi(device.reboot());
  if (!self) co_return;
  rebooting_ = false;
  const AppL10n texts = AppL10n::of();
  // After either failure needsReboot_ stays set, and the final refresh puts the reboot button back
  // in place of the progress line.
  if (!saved) showShortMessage(this, texts.gamepad_error_reboot(texts.save_failed()));
  else if (!rebooted) showShortMessage(this, texts.gamepad_error_reboot(commFailed()));
  else needsReboot_ = false;
  refresh();
}
