// The RF settings page against the emulated analog keyboard and its 2.4 GHz
// receivers: rows per mode and developer mode, each row written and read
// back from the firmware model, the address field, the save or restart that
// follows an address or channel, the pairing dialog's rows and the pairing
// itself. Screenshots of the page and of the pairing dialog.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/page_harness.hpp"
#include "pages/painted_text.hpp"
#include "pages/rf_options/pair_device_dialog.hpp"
#include "pages/rf_options/rf_options.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/themed_button.hpp"

namespace {

using page_test::find;
using page_test::openDialog;
using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using rf_options::PairOutcome;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

// Byte offsets of the wireless record, as the firmware lays it out.
constexpr std::size_t kModeAt = 4;
constexpr std::size_t kChannelAt = 6;
constexpr std::size_t kGapAt = 8;
constexpr std::size_t kTimeOutAt = 10;
constexpr std::size_t kSleepAt = 12;
constexpr std::size_t kLedAt = 14;

// The keyboard's factory record: address 0x1A2B3C4D on channel 40.
constexpr std::uint32_t kKeyboardAddress = 0x1A2B3C4D;
constexpr std::uint8_t kKeyboardChannel = 40;

std::uint32_t addressOf(const Bytes& record) {
  return std::uint32_t(record[0]) | std::uint32_t(record[1]) << 8 | std::uint32_t(record[2]) << 16 |
         std::uint32_t(record[3]) << 24;
}

void setAddress(Bytes& record, std::uint32_t address) {
  for (int i = 0; i < 4; ++i) record[i] = std::uint8_t(address >> (8 * i));
}

// The receiver, already paired with the keyboard (same address and channel).
zuvi::testing::DeviceProfile pairedReceiver() {
  auto profile = zuvi::testing::rf_receiver();
  profile.serial = "RECEIVER-PAIRED";
  profile.product_name = "Zuvi Link 68 (paired)";
  Bytes& record = profile.tables[fw::kRf].records[0];
  setAddress(record, kKeyboardAddress);
  record[kChannelAt] = kKeyboardChannel;
  return profile;
}

// The receiver while it is on Bluetooth (mode 0 of its two choices).
zuvi::testing::DeviceProfile bluetoothReceiver() {
  auto profile = zuvi::testing::rf_receiver();
  profile.serial = "RECEIVER-BLE";
  Bytes& record = profile.tables[fw::kRf].records[0];
  record[kModeAt] = 0;
  record[kModeAt + 1] = 1;
  return profile;
}

// A device in its bootloader: no protocol report.
std::shared_ptr<zuvi::testing::EmulatedDevice> bootloaderDevice(const std::string& serial,
                                                                  std::optional<std::string> name) {
  zuvi::testing::EmulatedDevice::Config config;
  config.product_id = 0x0F00;
  config.serial_number = serial;
  config.product_name = std::move(name);
  config.interfaces.push_back({"", zuvi::testing::bootloader_descriptor(), {}});
  return std::make_shared<zuvi::testing::EmulatedDevice>(config);
}

zuvi::testing::FirmwareReply refused() { return {zuvi::testing::status::kMismatch, {}}; }

// Replaces the field's text as a user does: select everything, type.
void typeInto(NumberOptions* field, const QString& text) {
  ASSERT_NE(field, nullptr);
  field->lineEdit()->setFocus();
  field->lineEdit()->selectAll();
  QTest::keyClicks(field->lineEdit(), text);
}

// The address and the channel apply what was typed on Enter.
void typeAndEnter(NumberOptions* field, const QString& text) {
  typeInto(field, text);
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

// The object names of the page's rows, top to bottom.
QStringList rowNames(QWidget* page) {
  QStringList names;
  auto* column = find<QWidget>(page, "rfRowColumn");
  if (!column) return names;
  for (QWidget* row : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) names << row->objectName();
  return names;
}

class RfPages : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
    // The products of earlier tests went with their backend without being
    // reported gone: the device list forgets them, so that the pairing
    // dialog lists this test's devices only.
    if (const auto& listed = DeviceList::devices.value()) {
      const std::vector<ZuviDevice> stale = *listed;
      for (const ZuviDevice& device : stale) DeviceList::onDeviceConnectonChanged(device.uuid, false);
    }
  }

  void TearDown() override {
    AppSettings::devMode = false;
    unplugAll();
    PageTest::TearDown();
  }

  // Opens the frame of `device` (or keeps it open) on the RF page, built
  // anew, and waits until the page has read the device.
  RFOptions* openRfPage(const ZuviDevice& device) {
    auto* page = page_test::loadedPage<RFOptions>(page_test::openFrame(device, ConfigPage::rfSetting));
    settle();
    return page;
  }

  PairDeviceDialog* openPairDialog(RFOptions* page) {
    auto* button = find<QAbstractButton>(page, "pairDevice");
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* dialog = dynamic_cast<PairDeviceDialog*>(openDialog("pairDeviceDialog"));
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  static bool answered(PairDeviceDialog* dialog) {
    for (PairDeviceRow* row : dialog->rows())
      if (!row->outcome()) return false;
    return true;
  }

};

// The pair button's row gives the button the room of its text, in every
// language.
TEST_F(RfPages, ThePairButtonShowsItsTextWholeInEveryLanguage) {
  RFOptions* page = openRfPage(plug("keyboard").front());
  for (const char* language : {"en", "ru", "es", "vi", "zh"}) {
    SCOPED_TRACE(language);
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    settle();
    auto* pair = find<ThemedButton>(page, "pairDevice");
    ASSERT_NE(pair, nullptr);
    EXPECT_GE(pair->width(), pair->sizeHint().width());
    const auto painted = layout_audit::paintedTexts(pair);
    ASSERT_FALSE(painted.empty());
    for (const layout_audit::PaintedText& text : painted)
      EXPECT_TRUE(text.room.contains(text.box)) << text.text.toStdString();
  }
  AppLocale::setLocate(std::nullopt);
  settle();
}

TEST_F(RfPages, RowsFollowTheModeAndDeveloperMode) {
  const ZuviDevice keyboard = plug("keyboard").front();
  RFOptions* page = openRfPage(keyboard);
  EXPECT_EQ(rowNames(page), (QStringList{"rfModeRow", "rfAddressRow", "rfSleepTimeRow", "rfLedTimeRow"}));
  // Without developer mode the address row is only the pair button.
  EXPECT_NE(find<ThemedButton>(page, "pairDevice"), nullptr);
  EXPECT_EQ(find<NumberOptions>(page, "rfAddress"), nullptr);
  auto* mode = find<DropDownSingleSelection>(page, "rfMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->value(), 1);
  EXPECT_EQ(mode->options(), (std::vector<DropdownOption>{{0, "BLE & Auto"}, {1, "2.4GHz"}}));

  // Choosing Bluetooth writes the mode and drops the 2.4 GHz rows.
  mode->comboBox()->setCurrentIndex(0);
  emit mode->comboBox()->activated(0);
  EXPECT_TRUE(processUntil([&] { return working(0, fw::kRf)[kModeAt] == 0; }));
  settle();
  EXPECT_EQ(rowNames(page), (QStringList{"rfModeRow", "rfSleepTimeRow", "rfLedTimeRow"}));
  EXPECT_EQ(page->record()->rf_mode(), 0);
  EXPECT_EQ(stored(0, fw::kRf)[kModeAt], 1) << "written, not saved";
  EXPECT_TRUE(unsaved(keyboard));

  AppSettings::devMode = true;
  RFOptions* developer = openRfPage(keyboard);
  EXPECT_EQ(rowNames(developer),
            (QStringList{"rfModeRow", "rfGapRow", "rfTimeoutRow", "rfSleepTimeRow", "rfLedTimeRow"}));
  auto* developerMode = find<DropDownSingleSelection>(developer, "rfMode");
  developerMode->comboBox()->setCurrentIndex(1);
  emit developerMode->comboBox()->activated(1);
  EXPECT_TRUE(processUntil([&] { return working(0, fw::kRf)[kModeAt] == 1; }));
  settle();
  EXPECT_EQ(rowNames(developer), (QStringList{"rfModeRow", "rfAddressRow", "rfChannelRow", "rfGapRow", "rfTimeoutRow",
                                              "rfSleepTimeRow", "rfLedTimeRow"}));
  auto* address = find<NumberOptions>(developer, "rfAddress");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->lineEdit()->text(), "0x1A2B3C4D");
  // The row's label names each field once: the field shows its range.
  EXPECT_EQ(address->caption(), "(0, 4294967295) ");
  EXPECT_EQ(find<NumberOptions>(developer, "rfChannel")->caption(), " (0, 80)");
  EXPECT_NE(find<QAbstractButton>(developer, "pairDevice"), nullptr);
}

TEST_F(RfPages, EachRowIsWrittenAndReadBack) {
  AppSettings::devMode = true;
  const ZuviDevice keyboard = plug("keyboard").front();
  RFOptions* page = openRfPage(keyboard);
  const Bytes factory = stored(0, fw::kRf);
  struct Case {
    const char* field;
    std::size_t at;
    const char* typed;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"rfGap", kGapAt, "7", 7},
      {"rfTimeout", kTimeOutAt, "55", 55},
      {"rfSleepTime", kSleepAt, "120", 120},
      {"rfLedTime", kLedAt, "0", 0},
      {"rfChannel", kChannelAt, "33", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    typeAndEnter(find<NumberOptions>(page, c.field), QString::fromLatin1(c.typed));
    EXPECT_TRUE(processUntil([&] { return working(0, fw::kRf)[c.at] == c.value; }));
    EXPECT_EQ(page->record()->into_vec()[c.at], c.value);
    EXPECT_EQ(stored(0, fw::kRf)[c.at], factory[c.at]) << "written, not saved";
  }
  settle();
  EXPECT_EQ(working(0, fw::kRf), page->record()->into_vec());
  EXPECT_TRUE(unsaved(keyboard));
  // A channel of a keyboard is neither saved nor followed by a question.
  EXPECT_EQ(openDialog("rfRebootDialog"), nullptr);
  // A value beyond the range is refused.
  typeInto(find<NumberOptions>(page, "rfGap"), "11");
  settle();
  EXPECT_EQ(find<NumberOptions>(page, "rfGap")->lineEdit()->text(), "1");
  EXPECT_TRUE(processUntil([&] { return working(0, fw::kRf)[kGapAt] == 1; }));
}

TEST_F(RfPages, EveryWriteSendsACopyOfTheRecord) {
  AppSettings::devMode = true;
  const ZuviDevice keyboard = plug("keyboard").front();
  RFOptions* page = openRfPage(keyboard);
  const std::size_t before = writesOf(fw::kRf).size();
  // Two edits before the library sends the first write: the first write
  // still carries the time-out of its own moment.
  typeInto(find<NumberOptions>(page, "rfGap"), "3");
  typeInto(find<NumberOptions>(page, "rfTimeout"), "9");
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kRf).size() == before + 2; }));
  const auto writes = writesOf(fw::kRf);
  EXPECT_EQ(writes[before][kGapAt], 3);
  EXPECT_EQ(writes[before][kTimeOutAt], 30);
  EXPECT_EQ(writes[before + 1][kGapAt], 3);
  EXPECT_EQ(writes[before + 1][kTimeOutAt], 9);
}

TEST_F(RfPages, AddressTextIsParsedAndSavedOnTheKeyboard) {
  AppSettings::devMode = true;
  const ZuviDevice keyboard = plug("keyboard").front();
  RFOptions* page = openRfPage(keyboard);
  auto* address = find<NumberOptions>(page, "rfAddress");
  ASSERT_NE(address, nullptr);

  // The keyboard (model code 0x0868) stores a new address at once.
  typeAndEnter(address, "0x1F");
  EXPECT_TRUE(processUntil([&] { return addressOf(stored(0, fw::kRf)) == 31; }));
  EXPECT_EQ(addressOf(working(0, fw::kRf)), 31u);
  EXPECT_EQ(page->record()->rf_addr(), 31u);
  EXPECT_EQ(address->lineEdit()->text(), "0x1F");
  EXPECT_TRUE(processUntil([&] { return !unsaved(keyboard); })) << "the save covers the write";

  // Text that is no number is refused: the text and the address stay.
  QTest::keyClicks(address->lineEdit(), "z");
  settle();
  EXPECT_EQ(address->lineEdit()->text(), "0x1F");
  EXPECT_EQ(page->record()->rf_addr(), 31u);

  typeAndEnter(address, "0x");
  EXPECT_TRUE(processUntil([&] { return addressOf(stored(0, fw::kRf)) == 0; }));
  typeAndEnter(address, "12z");
  EXPECT_EQ(address->lineEdit()->text(), "12");
  EXPECT_TRUE(processUntil([&] { return addressOf(stored(0, fw::kRf)) == 12; }));
  typeAndEnter(address, "4294967295");
  EXPECT_TRUE(processUntil([&] { return addressOf(stored(0, fw::kRf)) == 4294967295u; }));
  settle();
  EXPECT_EQ(openDialog("rfRebootDialog"), nullptr);
  EXPECT_EQ(model(0).restarts(), 0);
}

TEST_F(RfPages, SettingTheChannelToItsValueWritesNothing) {
  AppSettings::devMode = true;
  const ZuviDevice keyboard = plug("keyboard").front();
  RFOptions* page = openRfPage(keyboard);
  const std::size_t before = writesOf(fw::kRf).size();
  auto* channel = find<NumberOptions>(page, "rfChannel");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->lineEdit()->text(), "40");
  channel->lineEdit()->setFocus();
  QTest::keyClick(channel->lineEdit(), Qt::Key_Return);  // applies 40 again
  // A gap write afterwards: once it arrived, a channel write would have too.
  typeInto(find<NumberOptions>(page, "rfGap"), "4");
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kRf).size() > before; }));
  settle();
  const auto writes = writesOf(fw::kRf);
  ASSERT_EQ(writes.size(), before + 1);
  EXPECT_EQ(writes[before][kGapAt], 4);
}

TEST_F(RfPages, AReceiverAsksToRestartAfterAnAddressOrChannel) {
  AppSettings::devMode = true;
  const ZuviDevice receiver = plug("receiver").front();
  RFOptions* page = openRfPage(receiver);
  EXPECT_EQ(page->modelCode(), 0x1868);
  const Bytes factory = stored(0, fw::kRf);

  // Cancel: written, neither saved nor restarted.
  dialogs.answerNext([](QDialog* dialog) { find<QPushButton>(dialog, "cancel")->click(); });
  typeAndEnter(find<NumberOptions>(page, "rfAddress"), "6");
  EXPECT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  EXPECT_TRUE(processUntil([&] { return addressOf(working(0, fw::kRf)) == 6; }));
  settle();
  EXPECT_EQ(stored(0, fw::kRf), factory);
  EXPECT_EQ(model(0).restarts(), 0);

  // Typing alone writes nothing and asks nothing: the address waits for Enter.
  const std::size_t beforeTyping = writesOf(fw::kRf).size();
  typeInto(find<NumberOptions>(page, "rfAddress"), "0x12");
  settle();
  EXPECT_EQ(writesOf(fw::kRf).size(), beforeTyping);
  EXPECT_EQ(openDialog("rfRebootDialog"), nullptr);

  // Confirm: saved first, then restarted with what was saved.
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Device needs a reboot to apply");
    EXPECT_EQ(find<QLabel>(dialog, "question")->text(), "Reboot Device Now?");
    find<QPushButton>(dialog, "confirm")->click();
  });
  typeAndEnter(find<NumberOptions>(page, "rfAddress"), "5");
  EXPECT_TRUE(processUntil([&] { return model(0).restarts() == 1; }));
  EXPECT_EQ(addressOf(stored(0, fw::kRf)), 5u);
  EXPECT_EQ(addressOf(working(0, fw::kRf)), 5u) << "the restart kept the saved address";

  // The channel asks too.
  dialogs.answerNext([](QDialog* dialog) { find<QPushButton>(dialog, "confirm")->click(); });
  typeAndEnter(find<NumberOptions>(page, "rfChannel"), "3");
  EXPECT_TRUE(processUntil([&] { return model(0).restarts() == 2; }));
  EXPECT_EQ(stored(0, fw::kRf)[kChannelAt], 3);
}

TEST_F(RfPages, AFailedSaveIsShownAndNothingRestarts) {
  AppSettings::devMode = true;
  const auto devices = plug("receiver,keyboard");
  for (std::size_t product : {0u, 1u})
    firmware(product).on(fw::kSave, [](const zuvi::testing::FirmwareRequest&) { return refused(); });

  RFOptions* receiverPage = openRfPage(devices[0]);
  dialogs.answerNext([](QDialog* dialog) { find<QPushButton>(dialog, "confirm")->click(); });
  typeAndEnter(find<NumberOptions>(receiverPage, "rfAddress"), "5");
  EXPECT_TRUE(processUntil([&] { return shortMessage(receiverPage) == "Save Failed"; }));
  settle();
  EXPECT_EQ(model(0).restarts(), 0);
  EXPECT_EQ(addressOf(working(0, fw::kRf)), 5u);
  EXPECT_EQ(addressOf(stored(0, fw::kRf)), 0x00C0FFEEu);

  // The receiver keeps its unsaved change: leaving its frame asks first.
  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
  RFOptions* keyboardPage = openRfPage(devices[1]);
  typeAndEnter(find<NumberOptions>(keyboardPage, "rfAddress"), "9");
  EXPECT_TRUE(processUntil([&] { return shortMessage(keyboardPage) == "Save Failed"; }));
  EXPECT_EQ(addressOf(stored(1, fw::kRf)), kKeyboardAddress);
  EXPECT_TRUE(unsaved(devices[1]));
}

TEST_F(RfPages, PairingDialogRowsSayWhoCanPair) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plug("receiver").front();
  const ZuviDevice foreign = plug("foreign_receiver").front();
  const ZuviDevice keypad = plug("keypad").front();
  const ZuviDevice paired = plugProfile(pairedReceiver());
  const ZuviDevice boot = plugBare(bootloaderDevice("BOOT-1", "Zuvi Boot"));
  const ZuviDevice nameless = plugBare(bootloaderDevice("BOOT-2", std::nullopt));

  RFOptions* page = openRfPage(keyboard);
  PairDeviceDialog* dialog = openPairDialog(page);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Pair with device");
  ASSERT_TRUE(processUntil([&] { return answered(dialog); }));
  settle();

  struct Case {
    ZuviDevice device;
    const char* name;
    PairOutcome outcome;
    const char* shown;  // the status text, or the button's
  };
  const Case cases[] = {
      {receiver, "Zuvi Link 68", PairOutcome::pairable, "Pair"},
      {foreign, "Zuvi Link Pro", PairOutcome::notCompatible, "Not Compatible"},
      {keypad, "Zuvi Pad 4", PairOutcome::notCompatible, "Not Compatible"},
      {paired, "Zuvi Link 68 (paired)", PairOutcome::paired, "Paired"},
      {boot, "Zuvi Boot", PairOutcome::unreadable, "Can't get device info."},
      {nameless, "Unknown Device", PairOutcome::unreadable, "Can't get device info."},
  };
  // One row per other device, in the device list's order.
  std::vector<ZuviDevice> order;
  for (PairDeviceRow* row : dialog->rows()) order.push_back(row->device());
  EXPECT_EQ(order, (std::vector<ZuviDevice>{receiver, foreign, keypad, paired, boot, nameless}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairDeviceRow* row = dialog->row(c.device);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name()->text(), c.name);
    EXPECT_EQ(row->outcome(), c.outcome);
    const bool button = c.outcome == PairOutcome::pairable || c.outcome == PairOutcome::paired;
    EXPECT_EQ(row->button()->isVisible(), button);
    EXPECT_EQ(row->status()->isVisible(), !button);
    EXPECT_EQ(button ? row->button()->text() : row->status()->text(), c.shown);
    if (button) {
      EXPECT_EQ(row->button()->isEnabled(), c.outcome == PairOutcome::pairable);
    }
  }
  EXPECT_EQ(dialog->row(keyboard), nullptr);
  EXPECT_TRUE(dialog->closeButton()->isEnabled());
  dialog->close();
  settle();
  shootDialog("rf_pair_dialog", [&] {
    PairDeviceDialog* shown = page->showPairDialog();
    processUntil([&] { return answered(shown); });
    return shown;
  });
}

TEST_F(RfPages, PairWritesTheReceiverAndSavesItThere) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plugProfile(bluetoothReceiver());
  RFOptions* page = openRfPage(keyboard);
  const Bytes keyboardBefore = working(0, fw::kRf);
  PairDeviceDialog* dialog = openPairDialog(page);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(processUntil([&] { return answered(dialog); }));
  PairDeviceRow* row = dialog->row(receiver);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->outcome(), PairOutcome::pairable);

  firmware(1).delay_replies(std::chrono::milliseconds(50));
  QTest::mouseClick(row->button(), Qt::LeftButton);
  EXPECT_EQ(page->pairingDevice.value(), receiver);
  EXPECT_FALSE(dialog->closeButton()->isEnabled());
  dialog->reject();  // Escape waits for the pairing too
  EXPECT_TRUE(dialog->isVisible());

  ASSERT_TRUE(processUntil([&] { return row->outcome() == PairOutcome::paired; }));
  EXPECT_FALSE(page->pairingDevice.value().has_value());
  EXPECT_TRUE(dialog->closeButton()->isEnabled());
  EXPECT_EQ(row->button()->text(), "Paired");
  EXPECT_FALSE(row->button()->isEnabled());
  // The receiver is on 2.4 GHz with the keyboard's address and channel,
  // stored, and restarts into it (model code above 4096).
  for (const Bytes& record : {working(1, fw::kRf), stored(1, fw::kRf)}) {
    EXPECT_EQ(record[kModeAt], 1);
    EXPECT_EQ(addressOf(record), kKeyboardAddress);
    EXPECT_EQ(record[kChannelAt], kKeyboardChannel);
  }
  EXPECT_TRUE(processUntil([&] { return model(1).restarts() == 1; }));
  // Only the receiver was written.
  EXPECT_EQ(working(0, fw::kRf), keyboardBefore);
  EXPECT_FALSE(unsaved(keyboard));
  EXPECT_FALSE(unsaved(receiver));

  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  EXPECT_EQ(openDialog("pairDeviceDialog"), nullptr);
}

// The receiver holds an edit of its own not yet saved when it is paired: the
// pairing is written and saved through the receiver's own session, so its
// save leaves it saved, the pairing stored.
TEST_F(RfPages, APairedReceiverIsSavedThroughItsOwnSession) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plugProfile(bluetoothReceiver());
  DeviceList::work(receiver)->markUnsaved();
  RFOptions* page = openRfPage(keyboard);
  PairDeviceDialog* dialog = openPairDialog(page);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(processUntil([&] { return answered(dialog); }));
  PairDeviceRow* row = dialog->row(receiver);
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(row->button(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return row->outcome() == PairOutcome::paired; }));
  EXPECT_FALSE(unsaved(receiver));
  const Bytes record = stored(1, fw::kRf);
  EXPECT_EQ(addressOf(record), kKeyboardAddress);
  EXPECT_EQ(record[kChannelAt], kKeyboardChannel);
}

TEST_F(RfPages, APairingWhoseSaveFailsKeepsPair) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plug("receiver").front();
  firmware(1).on(fw::kSave, [](const zuvi::testing::FirmwareRequest&) { return refused(); });
  RFOptions* page = openRfPage(keyboard);
  PairDeviceDialog* dialog = openPairDialog(page);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(processUntil([&] { return answered(dialog); }));
  PairDeviceRow* row = dialog->row(receiver);
  QTest::mouseClick(row->button(), Qt::LeftButton);
  // The receiver restarts anyway (above 4096) and comes back unpaired.
  ASSERT_TRUE(processUntil([&] { return model(1).restarts() == 1; }));
  ASSERT_TRUE(processUntil([&] { return !page->pairingDevice.value().has_value(); }));
  EXPECT_EQ(row->outcome(), PairOutcome::pairable);
  EXPECT_TRUE(row->button()->isEnabled());
  EXPECT_EQ(row->button()->text(), "Pair");
  EXPECT_EQ(addressOf(working(1, fw::kRf)), 0x00C0FFEEu);
}

TEST_F(RfPages, PairingRowsFollowTheDeviceList) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plug("receiver").front();
  RFOptions* page = openRfPage(keyboard);
  PairDeviceDialog* dialog = openPairDialog(page);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->rows().size(), 1u);

  const ZuviDevice foreign = plug("foreign_receiver").front();
  settle();
  ASSERT_EQ(dialog->rows().size(), 2u);
  EXPECT_EQ(dialog->rows()[1]->device(), foreign);
  ASSERT_TRUE(processUntil([&] { return answered(dialog); }));
  EXPECT_EQ(dialog->row(foreign)->outcome(), PairOutcome::notCompatible);
  EXPECT_EQ(dialog->row(receiver)->outcome(), PairOutcome::pairable);

  unplug(1);
  settle();
  ASSERT_EQ(dialog->rows().size(), 1u);
  EXPECT_EQ(dialog->rows()[0]->device(), foreign);
  EXPECT_EQ(find<QLabel>(dialog, "noOtherDevice"), nullptr);

  // The last other device gone, a line says so instead of an empty box.
  unplug(2);
  settle();
  EXPECT_TRUE(dialog->rows().empty());
  auto* none = find<QLabel>(dialog, "noOtherDevice");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->isVisible());
  EXPECT_EQ(none->text(), AppL10n::of().no_other_device());
}

TEST_F(RfPages, WithoutAModelCodeNothingPairs) {
  AppSettings::devMode = true;
  // A keyboard that answers its RF record but not its device information,
  // on a page whose context has not read it either (a frame always has).
  const ZuviDevice keyboard = plug("keyboard").front();
  firmware(0).on(fw::kDeviceInfo, [](const zuvi::testing::FirmwareRequest&) { return refused(); });
  DeviceConfiguration unread(keyboard);
  const auto shown = std::make_unique<RFOptions>(unread);
  RFOptions* page = shown.get();
  show(page);
  ASSERT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
  EXPECT_FALSE(page->modelCode().has_value());
  auto* pair = find<QAbstractButton>(page, "pairDevice");
  ASSERT_NE(pair, nullptr);
  EXPECT_FALSE(pair->isEnabled());
  EXPECT_EQ(pair->toolTip(), Qt::convertFromPlainText("Can't get device info."));
  EXPECT_EQ(page->showPairDialog(), nullptr);
  // The address is saved, and no restart is asked for.
  typeAndEnter(find<NumberOptions>(page, "rfAddress"), "77");
  EXPECT_TRUE(processUntil([&] { return addressOf(stored(0, fw::kRf)) == 77; }));
  settle();
  EXPECT_EQ(openDialog("rfRebootDialog"), nullptr);
}

TEST_F(RfPages, Screenshots) {
  const ZuviDevice keyboard = plug("keyboard").front();
  const ZuviDevice receiver = plug("receiver").front();
  for (bool developer : {false, true}) {
    AppSettings::devMode = developer;
    // A frame of its own per mode: its menu and header follow the mode too.
    ASSERT_NE(openRfPage(keyboard), nullptr);
    ConfigurationFrame* frame = ConfigurationFrame::current();
    for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 800);
      settle();
      shoot(window(), QStringLiteral("rf_options_keyboard_%1_%2").arg(developer ? "developer" : "user", layout));
    }
    window()->resize(1200, 800);
    frame->leave();
    ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  }
  // The receiver's page in developer mode.
  AppSettings::devMode = true;
  RFOptions* page = openRfPage(receiver);
  shoot(page, "rf_options_receiver_developer");
}

}  // namespace
