/*
 * Edits the analog settings of a keyboard's keys and shows their live travel. load() reads the
 * analog records, key infos and advanced keys from the device, builds the board and the content on
 * the first success, and lays out the settings of the edited key, the first one selected. A
 * control changes the edited record in place; changed() then copies the named fields to the rest
 * of the selection, and write() queues the touched keys unless a running calibration takes them.
 * Whoever replaces the edited key's entry in records_ must rebuild the settings afterwards, since
 * the controls keep the record they were built with.
 */
#include "pages/analog_key/analog_key_config.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <algorithm>
#include <exception>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "pages/analog_key/analog_key_record.hpp"
#include "pages/analog_key/draggable_levels.hpp"
#include "pages/analog_key/legend_square.hpp"
#include "pages/analog_key/live_travel.hpp"
#include "pages/analog_key/trigger_colors.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/awaited_write.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/slider_settled.hpp"
#include "widgets/common/surface_card.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_panel_split.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using analog_key::AnalogKey2Fields;
using analog_key::TriggerOptionType;

// The selection mode under which buildKeyboard() files its selection limit.
constexpr std::int64_t kDeviceKeyMode = 0;
constexpr double kMaxKeyGrowth = 1.6;
constexpr int kMaxKeyboardHeight = 360;
constexpr int kGroupSpacing = 16;
// Height of the blank widget that pushes the release and trigger fields down beside their levels.
constexpr int kTriggerGap = 60;
// A least width, not a fixed one: when the translated names at the slider's ends need 230 px,
// slider and scale both become 230 px wide.
constexpr int kMatchSliderWidth = 200;
constexpr int kBandSquare = 16;
constexpr int kBusySide = 24;

// Reduces an advanced key to what its mark on the board needs. The pair key stays empty unless the
// binding is a SOCD, which brings a second key with it.
AdvancedKeyMark markOf(const AdvancedKeyInfo& info) {
  AdvancedKeyMark mark{info.fnLayer, info.srcKeyId, std::nullopt, info.binding};
  if (const auto* socd = dynamic_cast<const SOCD*>(&info)) mark.pairKeyId = socd->pairKeyId;
  return mark;
}

// The fields a number field's change copies to the other selected keys.
std::vector<AnalogKey2Fields> copiedBy(TriggerOptionType type) {
  // A new stroke also passes through normalizeTriggerAndRelease() in field(), so it can alter more
  // than itself; the whole set of setting fields is copied then, and not just the stroke.
  if (type == TriggerOptionType::stroke) return analog_key::settingFields();
  return analog_key::changedBy(type);
}

// Stacks the widgets from the top, with the stretch at the end taking up spare height. Null
// entries are skipped. The holder has no parent yet, so the caller has to put it into a layout
// that takes it over.
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = ui::kSpaceS) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* widget : widgets)
    if (widget) layout->addWidget(widget);
  layout->addStretch(1);
  return holder;
}

// Sets the widgets side by side with their tops in line, however different their heights. Unlike
// column() it adds no stretch; switchGroup() appends its own.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = ui::kSpaceM) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* widget : widgets)
    if (widget) layout->addWidget(widget, 0, Qt::AlignTop);
  return holder;
}

QLabel* text(const QString& value, const QString& name = {}) {
  auto* label = new QLabel(value);
  // Without this a label guesses the format from its content, and a translation holding something
  // like a tag would be drawn as rich text.
  label->setTextFormat(Qt::PlainText);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

// The state is set before the caller connects to toggled, so building a switch never runs its
// handler and writes nothing.
SwitchButton* toggle(const QString& name, bool on) {
  auto* button = new SwitchButton;
  button->setObjectName(name);
  button->setCheckable(true);
  button->setChecked(on);
  return button;
}

// A group led by the column that a switch heads, with `levels` beside it.
// The parts the switch's state leaves out are hidden while the group keeps
// the widths it has with them: the switch stays where it stands, and what
// follows the group in the flow stays on its line; only their height goes.
QWidget* switchGroup(QWidget* lead, QWidget* levels, std::initializer_list<QWidget*> leftOut) {
  QWidget* group = row({lead, levels});
  static_cast<QBoxLayout*>(group->layout())->addStretch(1);
  // Both widths are measured while the parts are still shown. A layout leaves hidden widgets out
  // of its size hint, so hiding first would give the narrower width and the group would jump when
  // switched.
  lead->setMinimumWidth(lead->sizeHint().width());
  group->setMinimumWidth(group->sizeHint().width());
  for (QWidget* part : leftOut) part->hide();
  return group;
}

// The colour of the RT-match band, as a legend square.
QWidget* bandSquare() {
  return new LegendSquare(kBandSquare, [](const ColorScheme& colors) { return TriggerColors::of(colors).band; });
}

}  // namespace

// A null clock is replaced by a real timer clock; a given one sets the pace of the calibration
// polls instead. start() stands last because the load works with travel_, the writer and the
// listeners made before it.
AnalogKeyConfig::AnalogKeyConfig(DeviceConfiguration& config, QWidget* parent, std::shared_ptr<WaitClock> clock)
    : DevicePage(config, ConfigPage::analogkeyConfig, Reload::onProfileChange, parent),
      clock_(clock ? std::move(clock) : std::make_shared<TimerClock>()),
      writes_(this, config.device(), {}, [this](bool ok) { written(ok); }) {
  travel_ = new LiveTravel(
      config, travelValues_, [this](const std::vector<int>& keys) { travelChanged(keys); },
      [this](std::vector<std::uint16_t> samples, std::size_t start) {
        // The graph is made by buildContent() during the first successful load, so it is tested
        // for here.
        if (graph_) graph_->setSamples(std::move(samples), start);
      },
      this);
  // A missing status is replaced by a default one, so the presses of the last known status do not
  // stay on the board.
  keyStatusListener_ = config.keyStatus.listen([this](const std::optional<KeyStatus>& status) {
    travelValues_->pressed = status.value_or(KeyStatus{});
    showEditedTravel();
  });
  connect(&warnings_, &LowValueWarnings::changed, this, [this](bool any) {
    if (warningLine_) warningLine_->setText(any ? AppL10n::of().value_too_low() : QString());
  });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &AnalogKeyConfig::retext);
  start();
}

// Both callbacks reach into travelValues_ and the page's widgets, so they are stopped while these
// still exist.
AnalogKeyConfig::~AnalogKeyConfig() {
  travel_->stop();
  keyStatusListener_->cancel();
}

void AnalogKeyConfig::showEvent(QShowEvent* event) {
  DevicePage::showEvent(event);
  // Before the first load there is no keyboard and nothing to read travel for; load() starts the
  // reading itself at its end if the page is visible by then.
  if (keyboard_) travel_->start();
}

void AnalogKeyConfig::hideEvent(QHideEvent* event) {
  travel_->stop();
  DevicePage::hideEvent(event);
}

void AnalogKeyConfig::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change; the rest of the page paints
  // in the active theme anyway.
  if (event->type() == QEvent::PaletteChange && warningLine_) {
    // The line's style sheet and the style of the disabled keys hold fixed colours taken from the
    // theme when they were made, so both are made again.
    colorWarning();
    updateKeyMarks();
  }
  DevicePage::changeEvent(event);
}

void AnalogKeyConfig::colorWarning() {
  warningLine_->setStyleSheet(QStringLiteral("color: %1;").arg(Themes::active().colors.error.name()));
}

// Loads run one after another: a profile change while one runs waits for it.
UiFlow AnalogKeyConfig::load(int generation) {
  // Held as a local, so the turn is given back on each way out of the coroutine, the early returns
  // included.
  const LoadTurn turn = takeLoadTurn();

  const auto device = config().device();
  const auto version = config().analogKeyInfoVer();
  usbPorts_ = usbPortsOf(config().deviceInfo());
  // The presence of a version picks the command whose list is read; the same version goes along
  // with the later single reads and writes of a record.
  const std::uint8_t analogCommand = version ? cmd::kAnalogKey : cmd::kAnalogKey2;
  auto readAnalog = wholeList(device, analogCommand, device.get_analog_key_infos2(version));
  auto analog = co_await onUi(std::move(readAnalog), this);
  // After a wait a newer load may have been asked for. The check comes before the answer is used,
  // so an outdated load neither replaces the page's data nor reports a failure.
  if (!isCurrent(generation)) co_return;
  // An empty list counts as a failure too: editedKey() falls back to key 0, which needs at least
  // one record.
  if (!analog || analog->empty()) co_return showFailure();
  // Collected in a local list and moved into records_ after the last read has succeeded, so a load
  // that fails on the way leaves the records the page already shows.
  std::vector<AnalogKeyInfo2> records;
  std::optional<int> calibratingKey;
  for (std::size_t i = 0; i < analog->size(); ++i) {
    records.push_back((*analog)[i].deep_clone());
    // If several keys report a running calibration, the last of them is the one waited for.
    if (records.back().max_value() == analog_key::kCalibrating) calibratingKey = int(i);
  }
  std::vector<zuvi::runtime::Task<bool>> strokesSet;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Compares with a present 0. A record that carries no stroke value at all is unequal to it and
    // is left as it is.
    if (records[i].stroke() != std::optional<std::uint8_t>(0)) continue;
    // A key without a stroke travels the usual 4.0 mm.
    logInfo(QStringLiteral("Analog key %1 has no stroke: setting it to 4.0 mm").arg(i));
    records[i].stroke(std::uint8_t(analog_key::kDefaultStroke));
    strokesSet.push_back(writeRecord(int(i), records[i], profileShown()));
  }
  // The writes were all queued in the loop above, so they wait in the queue together; here their
  // answers are collected one by one before the reading goes on.
  for (auto& set : strokesSet) {
    const bool answer = co_await onUi(std::move(set), this);
    if (!isCurrent(generation)) co_return;
    if (!answer) co_return showFailure();
  }

  auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
  auto keys = co_await onUi(std::move(readKeys), this);
  if (!isCurrent(generation)) co_return;
  if (!keys || keys->empty()) co_return showFailure();

  FreeSlotMap freeSlots;
  // A device without advanced keys goes on with an empty slot map. On one that has them an empty
  // table is fine, but a table that cannot be read fails the load.
  if (config().hasApi(cmd::kAdvancedKey)) {
    auto readTable = wholeList(device, cmd::kAdvancedKey, device.get_advanced_keys());
    auto table = co_await onUi(std::move(readTable), this);
    if (!isCurrent(generation)) co_return;
    if (!table) co_return showFailure();
    freeSlots = FreeSlotMap::fromSlots(*table);
  }
  // Taken after the missing strokes were filled in, so the bindings are worked out with the 4.0 mm
  // default and not with 0.
  std::vector<std::optional<int>> strokes;
  for (const auto& record : records) strokes.push_back(record.stroke());
  advancedKeys_ = AdvancedKey::getAllBindings(*keys, freeSlots, strokes);
  keyInfos_ = std::move(*keys);
  records_ = std::move(records);
  // The layout is built once and kept over later loads, so the key holders in the keyboard, in its
  // selection and in holderOf_ stay the same objects.
  if (keyLayouts_.empty()) {
    try {
      keyLayouts_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keyInfos_));
    } catch (const std::exception& error) {
      logWarning(QStringLiteral("Analog key page: %1").arg(QString::fromUtf8(error.what())));
      co_return showFailure();
    }
    // Finds a key's holder by its index. A key with no place in the layout keeps a null entry, so
    // users test the entry before they follow it; layout keys with a negative or too large value
    // get no entry.
    holderOf_.assign(keyInfos_.size(), nullptr);
    for (const KeyHolder& key : keyLayouts_) {
      const auto index = key->value()->value;
      if (index >= 0 && std::size_t(index) < holderOf_.size()) holderOf_[std::size_t(index)] = key;
    }
  }
  travel_->setKeyCount(int(records_.size()));
  addTravelOverlays();
  updateKeyMarks();
  // Needs records_ and keyLayouts_ filled and the keys marked as selectable, so it comes after the
  // steps above. Later loads reuse the content and just rebuild the settings below.
  if (!keyboard_) setContent(buildContent());
  rebuildSettings();
  showContent();
  if (isVisible()) travel_->start();
  // The calibration the user started, found again; else one the device
  // was found running: wait for it.
  if (calibrationBusy()) co_return;
  if (const auto run = CalibrationRun::of(config().device())) {
    // One being cancelled is followed until its keys are back.
    follow(run);
    // The key waited for is the one shown.
    if (const auto key = run->current(); key && std::size_t(*key) < holderOf_.size() && holderOf_[std::size_t(*key)]) {
      *keyboard_->selected() = {holderOf_[std::size_t(*key)]};
      // The selection was assigned directly and not by a click, so the repaint and the change to
      // that key's settings are asked for here.
      keyboard_->update();
      selectionChanged();
    }
  } else if (calibratingKey) {
    // Not awaited: the load ends here and gives back its turn while the polling goes on by itself.
    waitForResumed(*calibratingKey);
  }
}

QWidget* AnalogKeyConfig::buildContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("analogKeyContent"));
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = newPageScrollArea();
  outer->addWidget(scroll);

  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);
  layout->setContentsMargins(0, 0, ui::kSpaceS, ui::kSpaceM);
  layout->setSpacing(ui::kSpaceM);
  keyboardColumn_ = new QVBoxLayout;
  layout->addLayout(keyboardColumn_);
  buildKeyboard();

  warningLine_ = text(QString(), QStringLiteral("lowValueWarning"));
  warningLine_->setWordWrap(true);
  colorWarning();
  layout->addWidget(warningLine_);

  settingsHolder_ = new QWidget;
  settingsHolder_->setObjectName(QStringLiteral("analogSettings"));
  auto* settingsLayout = new QVBoxLayout(settingsHolder_);
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(settingsHolder_);

  graph_ = new AnalogKeyRecord;
  auto* graphRow = new QHBoxLayout;
  graphRow->addWidget(graph_, 1);
  graphRow->addSpacing(120);
  layout->addLayout(graphRow);

  auto* buttons = new QWidget;
  auto* flow = new FlowLayout(ui::kSpaceM, buttons);
  // Makes a button without a text, which retext() supplies. The action may be a member function of
  // the page or a lambda, as connect() takes both.
  const auto button = [&](const QString& name, auto action) {
    auto* made = new ThemedButton(QString(), ButtonVariant::raised);
    made->setObjectName(name);
    connect(made, &QPushButton::clicked, this, action);
    flow->addWidget(made);
    return made;
  };
  calibrateButton_ = button(QStringLiteral("calibrateButton"), &AnalogKeyConfig::calibrateSelected);
  calibrateAllButton_ = button(QStringLiteral("calibrateAllButton"), &AnalogKeyConfig::calibrateAll);
  resetZeroButton_ = button(QStringLiteral("resetZeroButton"), [this] { resetZeroPosition(); });
  applyToAllButton_ = button(QStringLiteral("applyToAllButton"), &AnalogKeyConfig::applyToAll);
  layout->addWidget(buttons);
  layout->addStretch(1);
  scroll->setWidget(inner);

  // Below the scrolled part, so that it stays in view while Save waits for
  // the calibration; it covers the foot of the page and moves nothing.
  calibrationBar_ = new SurfaceCard;
  calibrationBar_->setObjectName(QStringLiteral("calibrationBar"));
  auto* bar = new QHBoxLayout(calibrationBar_);
  bar->setContentsMargins(ui::kSpaceM, ui::kSpaceS, ui::kSpaceS, ui::kSpaceS);
  bar->setSpacing(ui::kSpaceM);
  bar->addWidget(new BusyIndicator(kBusySide));
  calibrationText_ = text(QString(), QStringLiteral("calibrationText"));
  calibrationText_->setWordWrap(true);
  bar->addWidget(calibrationText_, 1);
  cancelButton_ = new ThemedButton(QString(), ButtonVariant::raised);
  cancelButton_->setObjectName(QStringLiteral("cancelCalibrationButton"));
  connect(cancelButton_, &QPushButton::clicked, this, &AnalogKeyConfig::cancelCalibration);
  bar->addWidget(cancelButton_);
  calibrationBar_->hide();
  outer->setSpacing(ui::kSpaceS);
  outer->addWidget(calibrationBar_);
  // Gives the buttons made above their texts and fills the settings holder by way of
  // rebuildSettings(). It uses the warning line, the graph, the calibration text and the buttons,
  // so it has to follow the making of them all.
  retext();
  updateButtons();
  return content;
}

void AnalogKeyConfig::buildKeyboard() {
  if (keyboard_) keyboard_->setRotation(0);
  emptyLayout(keyboardColumn_);
  KeyboardOptions options;
  // From one key up to the whole board: a pad of 6 keys gets the limits 1 and 6.
  options.selectionLimit = {{kDeviceKeyMode, SelectionLimit{1, int(keyInfos_.size())}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  options.deviceKeys = &config().keyStatus;
  options.usbPortPositions = usbPorts_;
  options.rotation = config().keyboardRotation();
  options.onKeySelected = [this](const KeyHolders&) { selectionChanged(); };
  auto selected = std::make_shared<KeyHolders>();
  // Starts with the first selectable key, so the settings have a key to show at once. Which keys
  // are selectable was decided by updateKeyMarks(), which load() runs before it builds the
  // content.
  const auto first = std::find_if(keyLayouts_.begin(), keyLayouts_.end(),
                                  [](const KeyHolder& key) { return key->value()->selectable; });
  if (first != keyLayouts_.end()) selected->push_back(*first);
  keyboard_ = new Keyboard(keyLayouts_, selected, std::move(options));
  keyboard_->setObjectName(QStringLiteral("deviceKeyboard"));
  // Keys grow with the page up to a limit, and a small pad leaves the
  // settings in view.
  limitKeyGrowth(keyboard_, kMaxKeyGrowth, kMaxKeyboardHeight);
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(keyboard_);
  keyboardColumn_->addWidget(keyboardDragArea(holder, keyboard_, [this] { rotate(); }));
}

void AnalogKeyConfig::rotate() {
  config().rotateKeyboards();
  if (!keyboard_) return;
  keyboard_->setRotation(config().keyboardRotation());
  // A turned board has another natural size.
  limitKeyGrowth(keyboard_, kMaxKeyGrowth, kMaxKeyboardHeight);
}

// Gives the record indexes of the selected keys in the order of the selection; the front one is
// the edited key, so the order matters. Layout keys without an analog record are left out. Before
// the keyboard exists the list is empty.
std::vector<int> AnalogKeyConfig::selectedKeys() const {
  std::vector<int> keys;
  if (!keyboard_) return keys;
  for (const KeyHolder& holder : *keyboard_->selected()) {
    const auto index = holder->value()->value;
    if (index >= 0 && std::size_t(index) < records_.size()) keys.push_back(int(index));
  }
  return keys;
}

// Falls back to key 0 when nothing is selected, so the result is an index into records_ whenever
// there are records; callers test for an empty list first.
int AnalogKeyConfig::editedKey() const {
  const std::vector<int> keys = selectedKeys();
  return keys.empty() ? 0 : keys.front();
}

std::optional<AnalogKeyConfig::AnalogKeyInfo2> AnalogKeyConfig::editedRecord() const {
  if (records_.empty()) return std::nullopt;
  // Handed out without deep_clone(): the controls change the record they are given, and changed()
  // then writes from records_. That works because both stand for the same record; a deep copy here
  // would cut the controls off from what is written.
  return records_[std::size_t(editedKey())];
}

void AnalogKeyConfig::selectionChanged() {
  // With nothing selected the settings of the last edited key stay up, instead of jumping to the
  // fallback key 0.
  if (selectedKeys().empty()) return;
  travel_->setRecordedKey(editedKey());
  rebuildSettings();
}

// ---- Settings of the edited key ----

void AnalogKeyConfig::rebuildSettings() {
  if (!settingsHolder_) return;
  const auto record = editedRecord();
  if (!record) return;
  travel_->setRecordedKey(editedKey());
  // The new controls enter themselves in these lists as they are built. Emptying them first keeps
  // refreshSettings() from reaching controls that go away with the old settings, and drops the
  // warnings of the key shown before.
  fields_.clear();
  levelEditors_.clear();
  warnings_.clear();
  auto* next = new QWidget;
  auto* flow = new FlowLayout(kGroupSpacing, next);
  flow->addWidget(buildTravelGroup(*record));
  flow->addWidget(buildTriggerGroup(*record));
  flow->addWidget(buildRtGroup(*record));
  // The group exists only while RT is on, which is why the RT switch rebuilds the settings and
  // does not merely refresh them.
  if (record->rt_mode().value_or(0) != analog_key::kRtOff) flow->addWidget(buildRtMatchGroup(*record));
  auto* layout = static_cast<QVBoxLayout*>(settingsHolder_->layout());
  if (settings_) {
    // replaceWidget() hands back the layout item of the old widget, which then belongs to the
    // caller; deleting the item leaves the widget itself alive for the steps below.
    delete layout->replaceWidget(settings_, next);
    // The old settings may hold the control calling in: they leave the page
    // now and go once it has returned.
    settings_->hide();
    settings_->setParent(nullptr);
    settings_->deleteLater();
  } else {
    layout->addWidget(next);
  }
  settings_ = next;
  graph_->setStrokeUm(analog_key::strokeUm(*record));
  showEditedTravel();
}

TriggerOption* AnalogKeyConfig::field(const AnalogKeyInfo2& record, TriggerOptionType type,
                                      std::vector<AnalogKey2Fields> copied, QString help) {
  // An edit goes through in a fixed order: the trigger and release levels are brought into line
  // with the value just edited, then the fields are copied and written, then the other controls
  // show the result. Writing first would send levels that are not yet adjusted.
  auto* made = new TriggerOption(
      record, type, warnings_,
      [this, type, copied, record] {
        if (type == TriggerOptionType::stroke) analog_key::normalizeTriggerAndRelease(record, AnalogKey2Fields::stroke);
        if (type == TriggerOptionType::triggerLevel)
          analog_key::normalizeTriggerAndRelease(record, AnalogKey2Fields::triggerLevel);
        if (type == TriggerOptionType::releaseLevel)
          analog_key::normalizeTriggerAndRelease(record, AnalogKey2Fields::releaseLevel);
        changed(copied);
        // The edited field is looked up by its type when the edit happens, since its pointer is
        // not known yet while the callback is being made. It is left out of the refresh so that it
        // is not set again during its own edit.
        const TriggerOption* self = nullptr;
        for (TriggerOption* shown : fields_)
          if (shown->type() == type) self = shown;
        refreshSettings(self);
      },
      [this, help](bool focused) { setHelp(focused ? help : QString()); });
  fields_.push_back(made);
  return made;
}

QWidget* AnalogKeyConfig::buildTravelGroup(const AnalogKeyInfo2& record) {
  bigBar_ = new AnalogKeyIndicator;
  depthText_ = text(QString(), QStringLiteral("pressDepth"));
  const AppL10n l10n = AppL10n::of();
  TriggerOption* stroke =
      field(record, TriggerOptionType::stroke, copiedBy(TriggerOptionType::stroke), l10n.stroke_arg_desc());
  return row({bigBar_, column({depthText_, stroke})});
}

QWidget* AnalogKeyConfig::buildTriggerGroup(const AnalogKeyInfo2& record) {
  // A drag is split over two callbacks: its steps adjust the record and refresh the page, and its
  // end copies and writes. Both levels are written, since adjusting one may have moved the other.
  auto* editor = new DraggableLevels(
      record, analog_key::DraggableLevelsType::pressRelease,
      [this, record](std::optional<analog_key::DraggableLevelField> moved) {
        // When no single level is named as moved, the comparison fails and the trigger level
        // counts as the one edited.
        analog_key::normalizeTriggerAndRelease(record, moved == analog_key::DraggableLevelField::releaseLevel
                                                           ? AnalogKey2Fields::releaseLevel
                                                           : AnalogKey2Fields::triggerLevel);
        refreshSettings();
      },
      [this] { changed({AnalogKey2Fields::triggerLevel, AnalogKey2Fields::releaseLevel}); });
  levelEditors_.push_back(editor);
  const QString help = AppL10n::of().trigger_arg_desc();
  auto* gap = new QWidget;
  gap->setFixedHeight(kTriggerGap);
  TriggerOption* release =
      field(record, TriggerOptionType::releaseLevel, copiedBy(TriggerOptionType::releaseLevel), help);
  TriggerOption* trigger =
      field(record, TriggerOptionType::triggerLevel, copiedBy(TriggerOptionType::triggerLevel), help);
  return row({editor, column({gap, release, trigger})});
}

QWidget* AnalogKeyConfig::rtSwitchRow(const AnalogKeyInfo2& record) {
  auto* on = toggle(QStringLiteral("rtSwitch"), record.rt_mode().value_or(0) != analog_key::kRtOff);
  connect(on, &QAbstractButton::toggled, this, [this, record](bool checked) {
    // Switching on starts at full stroke whatever mode was set before; an earlier range or match
    // level is not kept anywhere.
    record.rt_mode(std::uint8_t(checked ? analog_key::kRtFullStroke : analog_key::kRtOff));
    changed({AnalogKey2Fields::rtMode});
    rebuildSettings();
  });
  return row({text(AppL10n::of().enable_rt()), on}, ui::kSpaceS);
}

// The switch heads the RT fields, left of their levels; off, it stands
// alone where it stood.
QWidget* AnalogKeyConfig::buildRtGroup(const AnalogKeyInfo2& record) {
  // Both rapid levels are copied and written together, whichever of them was edited by field or by
  // drag.
  const std::vector<AnalogKey2Fields> pair{AnalogKey2Fields::rapidTriggerLevel, AnalogKey2Fields::rapidReleaseLevel};
  auto* editor = new DraggableLevels(
      record, analog_key::DraggableLevelsType::rapidTriggerPressRelease,
      [this](std::optional<analog_key::DraggableLevelField>) { refreshSettings(); },
      [this, pair] { changed(pair); });
  levelEditors_.push_back(editor);
  const QString help = AppL10n::of().rt_arg_desc();
  TriggerOption* release = field(record, TriggerOptionType::rapidReleaseLevel, pair, help);
  TriggerOption* trigger = field(record, TriggerOptionType::rapidTriggerLevel, pair, help);
  QWidget* lead = column({rtSwitchRow(record), release, trigger});
  // With RT off the fields and levels are built all the same and then hidden, so the group can be
  // measured at its full width.
  if (record.rt_mode().value_or(0) != analog_key::kRtOff) return switchGroup(lead, editor, {});
  return switchGroup(lead, editor, {editor, release, trigger});
}

// The switch heads the RT-match settings of full stroke or the bounds of
// the range, left of the bounds' levels; it stands in one place in both.
QWidget* AnalogKeyConfig::buildRtMatchGroup(const AnalogKeyInfo2& record) {
  const AppL10n l10n = AppL10n::of();
  // One number carries the whole choice: off, range, or full stroke with a match level from
  // kRtFullStroke up to kMaxRtMatch. The switch and the slider below therefore write the same
  // field.
  const int mode = record.rt_mode().value_or(0);
  const std::vector<AnalogKey2Fields> bounds{AnalogKey2Fields::rapidTriggerTop, AnalogKey2Fields::rapidTriggerArea};
  auto* editor = new DraggableLevels(
      record, analog_key::DraggableLevelsType::rapidTriggerBound,
      [this](std::optional<analog_key::DraggableLevelField>) { refreshSettings(); },
      [this, bounds] { changed(bounds); });
  levelEditors_.push_back(editor);
  auto* fullStroke = toggle(QStringLiteral("fullStrokeSwitch"), mode != analog_key::kRtRange);
  fullStroke->setToolTip(l10n.will_also_enable_rt_match());
  connect(fullStroke, &QAbstractButton::toggled, this, [this, record](bool checked) {
    // Switching back to full stroke sets the lowest match level, the slider's left end, and not
    // the level used before the range.
    record.rt_mode(std::uint8_t(checked ? analog_key::kRtFullStroke : analog_key::kRtRange));
    changed({AnalogKey2Fields::rtMode});
    rebuildSettings();
  });

  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QStringLiteral("rtMatchSlider"));
  slider->setRange(analog_key::kRtFullStroke, analog_key::kMaxRtMatch);
  // Set before valueChanged is connected. The slider pulls a mode outside its limits to the
  // nearest end, and with the connection in place that value would go into the record just by
  // showing the settings.
  slider->setValue(mode);
  slider->setToolTip(l10n.rt_match_desc());
  QLabel* value = text(QString::number(slider->value()), QStringLiteral("rtMatchValue"));
  value->setAlignment(Qt::AlignCenter);
  connect(slider, &QSlider::valueChanged, this, [record, value](int level) {
    // The record follows the slider at each step, so the write at the end of the drag finds the
    // last level in it.
    record.rt_mode(std::uint8_t(level));
    value->setText(QString::number(level));
  });
  // A drag writes when it ends; a step by keyboard or click at once.
  onSliderSettled(slider, [this](int) { changed({AnalogKey2Fields::rtMode}); });
  auto* scale = new QWidget;
  auto* scaleLayout = new QHBoxLayout(scale);
  scaleLayout->setContentsMargins(0, 0, 0, 0);
  // The ends' names without the blanks some translations pad them with.
  scaleLayout->addWidget(text(l10n.speed().trimmed()));
  scaleLayout->addWidget(value, 1);
  scaleLayout->addWidget(text(l10n.stable().trimmed()));
  // The scale under the slider, both as wide as the names need, where that
  // is more than the slider's width.
  const int scaleWidth = std::max(kMatchSliderWidth, scale->minimumSizeHint().width());
  scale->setFixedWidth(scaleWidth);
  slider->setFixedWidth(scaleWidth);
  QWidget* match = column({row({text(l10n.rt_match()), bandSquare()}, ui::kSpaceS), slider, scale});
  TriggerOption* upper = field(record, TriggerOptionType::rapidTriggerTop, bounds, l10n.rt_upperbouind());
  TriggerOption* lower = field(record, TriggerOptionType::rapidTriggerArea, bounds, l10n.rt_lowerbound());
  QWidget* range = column({upper, lower});
  QWidget* lead = column({row({text(l10n.full_stroke_rt()), fullStroke}, ui::kSpaceS), match, range});
  // Match settings and range bounds are both built, and one of the two is hidden. The levels
  // belong to the bounds and are shown with them alone.
  if (mode == analog_key::kRtRange) return switchGroup(lead, editor, {match});
  return switchGroup(lead, editor, {range, editor});
}

// The lighter counterpart of rebuildSettings(): the controls stay and read their record again,
// which does while the same controls are needed. It can be called in the middle of a drag or an
// edit, since nothing is replaced.
void AnalogKeyConfig::refreshSettings(const TriggerOption* except) {
  for (TriggerOption* shown : fields_)
    if (shown != except) shown->refresh();
  for (DraggableLevels* editor : levelEditors_) editor->refresh();
  if (const auto record = editedRecord()) graph_->setStrokeUm(analog_key::strokeUm(*record));
  showEditedTravel();
}

void AnalogKeyConfig::setHelp(const QString& text) {
  if (graph_) graph_->setHelpText(text);
}

// ---- Keys ----

void AnalogKeyConfig::addTravelOverlays() {
  // Bounded by both lists, as records and key infos come from separate reads and may differ in
  // length.
  for (std::size_t i = 0; i < records_.size() && i < holderOf_.size(); ++i) {
    const KeyHolder& key = holderOf_[i];
    // A key that already has an overlay is passed over, so another load does not put a second
    // indicator on it.
    if (!key || !key->value()->overlays.isEmpty()) continue;
    key->value()->overlays.append(
        std::make_shared<const AnalogKeyIndicatorOverlay>(travelValues_, int(i), analog_key::strokeUm(records_[i])));
  }
}

void AnalogKeyConfig::updateKeyMarks() {
  if (keyLayouts_.empty()) return;
  std::vector<AdvancedKeyMark> marks;
  for (const auto& info : advancedKeys_) marks.push_back(markOf(*info));
  const AppL10n l10n = AppL10n::of();
  const KeyNaming naming{l10n, {}, config().profileCount()};
  const ColorScheme& colors = Themes::active().colors;
  // Comes before the loop, which then adjusts the overlays, styles and selectability of the same
  // layouts.
  KeyboardUtility::setKeylayoutInfos(marks, config().fnLayer.value().value_or(0), keyInfos_, keyLayouts_, naming,
                                     colors, std::span<const AnalogKeyInfo2>(records_));
  // A key the device still calibrates, or that the page's calibration has
  // marked, says so where an uncalibrated one would.
  const auto calibratingMark = std::make_shared<const AnalogkeyNotCalibratedOverlay>(l10n.calibrating());
  KeyboardKeyStyle disabled = KeyboardKeyStyle::fromTheme(colors);
  disabled.disabledColor = colors.onInverseSurface.isValid() ? colors.onInverseSurface : colors.surface;
  const auto disabledStyle = std::make_shared<const KeyboardKeyStyle>(disabled);
  for (const KeyHolder& key : keyLayouts_) {
    KeyLayout& layout = *key->value();
    const auto index = layout.value;
    // Keys without an analog record can be neither selected nor edited on this page, and are drawn
    // in the disabled style.
    const bool analog = index >= 0 && std::size_t(index) < records_.size();
    layout.selectable = analog;
    if (!analog) {
      layout.style = disabledStyle;
    } else if (analog_key::calibrationOf(records_[std::size_t(index)]) == analog_key::Calibration::calibrating ||
               (run_ && run_->marked().contains(int(index)))) {
      // The calibrating mark is of the same class as the uncalibrated one, so this removes either
      // kind before the new one is added. Repeated updates thus leave a single mark on the key.
      layout.overlays.removeIf(
          [](const auto& overlay) { return dynamic_cast<const AnalogkeyNotCalibratedOverlay*>(overlay.get()); });
      layout.overlays.append(calibratingMark);
    }
    key->notify();
  }
}

// Redraws just the listed keys, as travel changes far more often than the rest of the board; the
// big bar and the depth text follow only when the edited key is among them.
void AnalogKeyConfig::travelChanged(const std::vector<int>& keys) {
  const int edited = editedKey();
  for (int key : keys) {
    if (std::size_t(key) < holderOf_.size() && holderOf_[std::size_t(key)]) holderOf_[std::size_t(key)]->notify();
    if (key == edited) showEditedTravel();
  }
}

void AnalogKeyConfig::showEditedTravel() {
  // Travel or a key status can arrive before the first load has built anything.
  if (!bigBar_ || records_.empty()) return;
  const int key = editedKey();
  // The travel list may not reach this key yet; it then shows as 0.
  const int travel = std::size_t(key) < travelValues_->travelUm.size() ? travelValues_->travelUm[std::size_t(key)] : 0;
  bigBar_->setTravel(travel, analog_key::strokeUm(records_[std::size_t(key)]), travelValues_->isPressed(key));
  depthText_->setText(AppL10n::of().press_deepth() + QLatin1Char(' ') + analog_key::millimetres(travel) +
                      QStringLiteral("mm"));
}

void AnalogKeyConfig::retext() {
  // The language can change before the content exists; buildContent() calls this itself once it
  // does.
  if (!calibrateButton_) return;
  const AppL10n l10n = AppL10n::of();
  calibrateButton_->setText(l10n.calibrate());
  calibrateAllButton_->setText(l10n.calibrate_all());
  resetZeroButton_->setText(l10n.reset_zero_pos());
  applyToAllButton_->setText(l10n.apply_settings_to_all_keys());
  cancelButton_->setText(l10n.cancel());
  calibrationText_->setText(calibrationPrompt());
  warningLine_->setText(warnings_.any() ? l10n.value_too_low() : QString());
  graph_->retext();
  updateKeyMarks();
  // The settings take their texts when they are built, so a new language needs them built anew.
  rebuildSettings();
}

void AnalogKeyConfig::updateButtons() {
  if (!calibrateButton_) return;
  // "Apply to all" is left enabled during a calibration: write() hands such edits to the run,
  // which writes them in its own time.
  const bool busy = calibrationBusy();
  calibrateButton_->setEnabled(!busy);
  calibrateAllButton_->setEnabled(!busy);
  resetZeroButton_->setEnabled(!busy);
  calibrationText_->setText(calibrationPrompt());
  calibrationBar_->setVisible(calibrating());
}

QString AnalogKeyConfig::calibrationPrompt() const {
  if (!calibrating()) return {};
  const AppL10n l10n = AppL10n::of();
  // Without a run the page waits for a single key it found calibrating, so the prompt for one key
  // is right there as well.
  const bool allKeys = run_ && run_->scope() == CalibrationRun::Scope::allKeys;
  return allKeys ? l10n.calibration_press_keys() : l10n.calibration_press_key();
}

// ---- Writes ----

void AnalogKeyConfig::changed(const std::vector<AnalogKey2Fields>& fields) {
  // With keys 5, 6 and 7 selected in that order, 5 is the edited key and the given fields go from
  // its record to 6 and 7.
  const std::vector<int> targets = selectedKeys();
  write(analog_key::applyToRest(records_, editedKey(), targets, fields));
}

void AnalogKeyConfig::applyToAll() {
  if (records_.empty()) return;
  // Lists the indexes of all records, so the selection matters here only for naming the key copied
  // from.
  std::vector<int> every(records_.size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = int(i);
  write(analog_key::applyToRest(records_, editedKey(), every, analog_key::settingFields()));
}

// A key whose write still waits is not queued again: its newer record takes
// the place of the older one.
void AnalogKeyConfig::write(const std::vector<int>& keys) {
  for (int key : keys) {
    if (std::size_t(key) >= records_.size()) continue;
    // Counted before the write takes either path. rereadRecords() compares this number around its
    // read and would otherwise put older values over an edit made meanwhile.
    ++edits_;
    // A key the calibration holds keeps its edit: the run writes it, with
    // its mark or after what Cancel writes back.
    if (run_ && run_->takeEdit(key, records_[std::size_t(key)])) {
      // writeRecord() reports the change for ordinary writes; this path skips it, so the report is
      // made here.
      config().configChanged();
      continue;
    }
    writeRecord(key, records_[std::size_t(key)], profileShown());
  }
}

zuvi::runtime::Task<bool> AnalogKeyConfig::writeRecord(int key, const AnalogKeyInfo2& record,
                                                       LatestWinsWriter::PerProfile profile) {
  config().configChanged();
  // The write takes a deep copy of the record and its own device handle. It may be sent later,
  // when the record has been edited further, and it still sends the values it was queued with.
  AwaitedWrite write = awaitedWrite(
      [device = config().device(), version = config().analogKeyInfoVer(), key, copy = record.deep_clone()] {
        return answered(device.set_analog_key_info2(std::uint8_t(key), copy, version));
      });
  writes_.write(key, std::move(write.send), std::move(profile));
  // For callers that wait for the outcome, as load() does with the strokes it sets. write()
  // ignores it and relies on written() for failures.
  return write.answer;
}

void AnalogKeyConfig::written(bool ok) {
  if (ok) return;
  logWarning(QStringLiteral("Failed to write an analog key"));
  writes_.dropWaiting();
  // While the page loads, its own writes (a stroke it set) fail the load,
  // which reads the device anyway.
  if (state() != State::loading) writeFailed();
}

// ---- Calibration and zero position ----

void AnalogKeyConfig::calibrateSelected() {
  if (calibrationBusy()) return;
  // The keys are gone through by their place on the board and not in the order they were selected,
  // so their centres are collected first. A key without a holder has no place and is left out.
  std::vector<std::pair<int, QPointF>> centres;
  const std::vector<int> keys = selectedKeys();
  for (int key : keys)
    if (const KeyHolder& holder = holderOf_[std::size_t(key)]) centres.emplace_back(key, holder->value()->center);
  startCalibration(analog_key::layoutOrder(std::move(centres)), CalibrationRun::Scope::eachKey);
}

void AnalogKeyConfig::calibrateAll() {
  if (calibrationBusy()) return;
  std::vector<std::pair<int, QPointF>> centres;
  for (std::size_t key = 0; key < records_.size(); ++key)
    if (const KeyHolder& holder = holderOf_[key]) centres.emplace_back(int(key), holder->value()->center);
  // The same ordering over all records; the scope also decides the prompt, which then asks for
  // keys and not for one key.
  startCalibration(analog_key::layoutOrder(std::move(centres)), CalibrationRun::Scope::allKeys);
}

void AnalogKeyConfig::startCalibration(std::vector<int> keys, CalibrationRun::Scope scope) {
  if (keys.empty() || records_.empty()) return;
  CalibrationRun::Start start{config().device(), config().analogKeyInfoVer(), scope, keys, {}, editedKey(),
                              profileShown(), clock_};
  // Deep copies of the state before the calibration, for Cancel to write back; sharing the page's
  // records would let later edits change them.
  for (int key : keys) start.before.emplace(key, records_[std::size_t(key)].deep_clone());
  // emplace() leaves an existing entry alone, so this adds something only when the edited key is
  // not among those calibrated.
  start.before.emplace(start.edited, records_[std::size_t(start.edited)].deep_clone());
  follow(CalibrationRun::start(std::move(start)));
}

void AnalogKeyConfig::follow(std::shared_ptr<CalibrationRun> run) {
  run_ = std::move(run);
  // The slots compare this pointer with run_, so a late signal of a run the page no longer follows
  // changes nothing. Having the page as the context ends the connections with it, while the run
  // itself may go on.
  CalibrationRun* followed = run_.get();
  connect(followed, &CalibrationRun::changed, this, [this, followed] {
    if (run_.get() != followed) return;
    updateKeyMarks();
    updateButtons();
  });
  connect(followed, &CalibrationRun::keyAnswered, this, [this, followed](int key) {
    const auto result = followed->result(key);
    if (run_.get() != followed || !result || std::size_t(key) >= records_.size()) return;
    // The entry is replaced by a new record, so when it is the edited key its controls have to be
    // rebuilt; they would otherwise go on changing the old one.
    records_[std::size_t(key)] = result->deep_clone();
    if (key == editedKey()) rebuildSettings();
  });
  connect(followed, &CalibrationRun::finished, this, [this, followed] {
    if (run_.get() == followed) calibrationEnded();
  });
  updateKeyMarks();
  updateButtons();
}

void AnalogKeyConfig::calibrationEnded() {
  // Cleared first, because the marks, the buttons and write() all ask run_; with it still set the
  // keys would stay marked as calibrating.
  run_.reset();
  updateKeyMarks();
  updateButtons();
  rereadRecords();
}

// A calibration the user started ends on the device: the keys it marked go
// back as they were, and the page reads them once they are. One the page
// found running has nothing of the program's to put back: the page stops
// waiting and reads the records again.
void AnalogKeyConfig::cancelCalibration() {
  if (run_) {
    // The run stays in run_ until its finished signal arrives, and calibrationEnded() does the
    // rest. Edits made until then still go to the run.
    run_->cancel();
    updateButtons();
    return;
  }
  if (!resumed_) return;
  // The new number tells the waiting coroutine that its turn is over: it returns at its next check
  // without touching the page.
  ++resumeTurn_;
  resumed_.reset();
  updateButtons();
  rereadRecords();
}

UiFlow AnalogKeyConfig::waitForResumed(int key) {
  const int turn = ++resumeTurn_;
  resumed_ = key;
  updateButtons();
  const auto device = config().device();
  const auto version = config().analogKeyInfoVer();
  auto read = co_await onUi(device.get_analog_key_info2(std::uint8_t(key), version), this);
  if (turn != resumeTurn_) co_return;
  // The key has been read once already, so without an answer there are kCalibrationPolls further
  // reads with a pause before each. The turn is checked after the pause and again after the read,
  // as Cancel can come during either.
  for (int poll = 0; poll < analog_key::kCalibrationPolls && !analog_key::calibrationAnswered(read); ++poll) {
    co_await onUi(clock_->after(std::chrono::milliseconds(analog_key::kCalibrationPollMs)), this);
    if (turn != resumeTurn_) co_return;
    read = co_await onUi(device.get_analog_key_info2(std::uint8_t(key), version), this);
    if (turn != resumeTurn_) co_return;
  }
  // Cleared before the buttons are updated, whether the key answered or the polls ran out, so the
  // page is free for another calibration.
  resumed_.reset();
  if (!read) {
    logWarning(QStringLiteral("Analog key %1: calibration failed").arg(key));
  } else if (std::size_t(key) < records_.size()) {
    records_[std::size_t(key)] = read->deep_clone();
    // The device holds a new calibration: Save stores it.
    if (read->max_value() != analog_key::kCalibrating) config().configChanged();
  }
  updateKeyMarks();
  updateButtons();
  rereadRecords();
}

// The zero goes into the page's record of the key, so a write of the key
// still waiting takes it along and no later write takes it back.
UiFlow AnalogKeyConfig::resetZeroPosition() {
  // Lives as long as the coroutine, so the device's work counts as busy until the last key is done
  // or an early return is taken.
  const ScopedJob onTheLine(DeviceList::work(config().device()));
  const auto device = config().device();
  const auto version = config().analogKeyInfoVer();
  // Fixed before the first wait, so the writes belong to the profile the user pressed the button
  // on even if the page changes to another meanwhile.
  const auto shown = profileShown();
  // The selection is read once at the start; selecting other keys during the waits does not change
  // which keys get a new zero.
  for (int key : selectedKeys()) {
    auto read = co_await onUi(device.get_analog_key_info2(std::uint8_t(key), version), this);
    // A failed read ends the whole job. Keys handled before it keep their new zero, later ones
    // keep their old one.
    if (!read) {
      logWarning(QStringLiteral("Analog key %1: its record cannot be read").arg(key));
      co_return;
    }
    // The page shows another profile's keys by now.
    if (!shown.madeOn.current() || std::size_t(key) >= records_.size()) co_return;
    // Only the raw reading is taken from the fresh record: a reading of 812 becomes a zero
    // position of 812, and the other fields stay as the page has them.
    records_[std::size_t(key)].zero_pos(read->raw_data());
    writeRecord(key, records_[std::size_t(key)], shown);
  }
}

// Reads what the device holds once the page's writes asked so far are in;
// an edit made meanwhile has its write read too.
UiFlow AnalogKeyConfig::rereadRecords() {
  const auto device = config().device();
  const auto version = config().analogKeyInfoVer();
  std::vector<AnalogKeyInfo2> fresh;
  quint64 edits = 0;
  do {
    // Suppose the count is 7 here and an edit during the waits makes it 8: the answer may lack
    // that edit, so the loop waits for its write and reads again. It ends after a round without
    // edits.
    edits = edits_;
    co_await onUi(DeviceList::work(device)->earlierChangesWritten(), this);
    fresh = co_await onUi(device.get_analog_key_infos2(version), this);
  } while (edits != edits_);
  // A failed read shows up as a list of another length, an empty one for instance. The page then
  // keeps the records it has.
  if (fresh.size() != records_.size()) {
    logWarning(QStringLiteral("Analog keys: the records could not be read again"));
    co_return;
  }
  // The entries are replaced, so the marks and the controls of the edited key are made anew from
  // them right after.
  for (std::size_t i = 0; i < fresh.size(); ++i) records_[i] = fresh[i].deep_clone();
  updateKeyMarks();
  rebuildSettings();
}
