// The Backup & Restore page against the firmware model: every record group
// backed up, changed on the device and restored bit for bit (unsaved until
// Save), the texts and passwords entries, the product warning, refused files
// that never reach the device, a group failing mid-backup, a backup
// cancelled and one that names its file, nothing to back up or restore, the
// selection list that scrolls only when its entries do not fit, also as the
// window changes, nothing moved by the lines a click brings, the profile a
// restore writes into and the one a backup reads from named before them, a
// backup that waits for a calibration and stores none of its marks, a
// restore that waits for one and leaves every key with the file's record,
// and screenshots of the page and its dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <set>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_apis.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/backup_restore/backup_data.hpp"
#include "pages/backup_restore/backup_dialogs.hpp"
#include "pages/backup_restore/backup_restore.hpp"
#include "pages/backup_restore/backup_tile.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/hand_checks.hpp"
#include "pages/hand_checks_support.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/busy_cover.hpp"
#include "pages/painted_text.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kCmdScripts = 0x1A;
constexpr std::uint8_t kCmdImageStore = 0x20;
// The commands of the record groups the model holds tables for.
const std::uint8_t kGroupCommands[] = {fw::kOptions, fw::kKeys, fw::kLeds, fw::kColorTables,
                                       fw::kAnalogV1, fw::kPasswords, fw::kTexts, fw::kScriptNames,
                                       fw::kAnalogV2, fw::kAdvancedKeys, fw::kLcdBootup, fw::kLcdMain,
                                       fw::kLcdSleep};

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<ZuviBak> decodeFile(const QString& path) {
  const QByteArray bytes = readFile(path);
  return ZuviBak::fromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

void writeFile(const QString& path, const Bytes& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Every record of the groups, with the text encodings: what the device holds.
struct Snapshot {
  std::map<std::pair<std::uint8_t, std::size_t>, Bytes> records;
  std::map<std::pair<std::uint8_t, std::size_t>, std::uint8_t> encodings;
  bool operator==(const Snapshot&) const = default;
};

class BackupRestorePage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    if (auto* frame = ConfigurationFrame::current()) frame->deleteLater();
    settle();
    PageTest::TearDown();
  }

  // Opens the device's frame on the Backup & Restore page.
  QWidget* openPage(const ZuviDevice& device) {
    ConfigurationFrame* frame = page_test::openFrame(device, ConfigPage::backup);
    if (!frame) return nullptr;
    settle();
    QWidget* page = frame->pageElement();
    EXPECT_EQ(page->objectName(), "BackupRestore");
    return page;
  }

  Snapshot snapshot(std::size_t product, bool stored = false) {
    Snapshot shot;
    const auto& tables = model(product).profile().tables;
    for (std::uint8_t cmd : kGroupCommands) {
      if (!tables.count(cmd)) continue;
      for (std::size_t i = 0; i < model(product).record_count(cmd); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        shot.records[{cmd, i}] = stored ? model(product).stored_record(cmd, index) : model(product).record(cmd, index);
        // The model tells the encodings of the working texts only.
        if (tables.at(cmd).texts() && !stored) shot.encodings[{cmd, i}] = model(product).text_encoding(cmd, index);
      }
    }
    return shot;
  }

  // Changes every record of the groups on the device.
  void scramble(std::size_t product) {
    for (const auto& [key, record] : snapshot(product).records) {
      Bytes changed = record;
      for (auto& b : changed) b ^= 0x5A;
      const bool text = model(product).profile().tables.at(key.first).texts();
      model(product).set_record(key.first, static_cast<std::uint8_t>(key.second), changed,
                                text ? std::optional<std::uint8_t>(4) : std::nullopt);
    }
  }

  // Group requests (reads and writes) the device received since `from`.
  std::size_t groupRequests(std::size_t product, std::size_t from) {
    const auto all = firmware(product).received();
    std::size_t count = 0;
    for (std::size_t i = from; i < all.size(); ++i)
      if (std::find(std::begin(kGroupCommands), std::end(kGroupCommands), all[i].cmd) != std::end(kGroupCommands) ||
          all[i].cmd == kCmdScripts || all[i].cmd == kCmdImageStore)
        ++count;
    return count;
  }

  // Ticks the entries with these ids (all with "Select all" when empty) and
  // confirms; checks the offered entries first when `offered` is given.
  void answerSelection(std::vector<int> ticked, std::optional<std::vector<int>> offered = std::nullopt,
                       std::function<void(QDialog*)> look = {}) {
    dialogs.answerNext([=](QDialog* dialog) {
      ASSERT_EQ(dialog->objectName(), "popupSelection");
      if (offered) {
        std::vector<int> ids;
        for (auto* box : dialog->findChildren<QCheckBox*>()) ids.push_back(box->objectName().mid(6).toInt());
        EXPECT_EQ(ids, *offered);
      }
      if (ticked.empty()) {
        QTest::mouseClick(find<QAbstractButton>(dialog, "selectAll"), Qt::LeftButton);
      } else {
        for (int id : ticked) {
          auto* box = find<QCheckBox>(dialog, QStringLiteral("entry_%1").arg(id));
          ASSERT_NE(box, nullptr) << id;
          box->setChecked(true);
        }
      }
      if (look) look(dialog);
      QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
    });
  }

  // Backs up through the page into `path`, ticking `ticked` (all when empty).
  void backUp(QWidget* page, const QString& path, std::vector<int> ticked = {},
              std::function<void(QDialog*)> look = {}) {
    answerSelection(std::move(ticked), std::nullopt, std::move(look));
    dialogs.answerFile(path);
    QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));
    ASSERT_TRUE(processUntil([&] { return find<QAbstractButton>(page, "backupTile")->isEnabled(); }));
  }

  // Restores everything of `path` through the page and waits for the summary.
  void restoreAll(QWidget* page, const QString& path) {
    dialogs.answerFile(path);
    answerSelection({});
    QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && find<QLabel>(page, "message")->isVisible(); }, 20000));
  }

  void roundTrip(const zuvi::testing::DeviceProfile& profile, bool withStores);

  QTemporaryDir dir;
};

// Backs up every group of the product, changes and stores them on the
// device, restores the file and compares the device's records bit for bit.
void BackupRestorePage::roundTrip(const zuvi::testing::DeviceProfile& profile, bool withStores) {
  const ZuviDevice device = plugProfile(profile);
  std::unique_ptr<zuvi::testing::AddressableStores> stores;
  // Slots are whole blocks of 4 KiB, as the device writes them.
  Bytes script(4096), image(8192);
  for (std::size_t i = 0; i < script.size(); ++i) script[i] = std::uint8_t(i * 3);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(255 - i);
  if (withStores) {
    stores = std::make_unique<zuvi::testing::AddressableStores>(firmware(0));
    stores->set_slot(kCmdScripts, 0, script);
    stores->set_slot(kCmdScripts, 1, Bytes(4096, 0x42));
    stores->set_slot(kCmdImageStore, 1, image);  // slot 2 is missing
  }
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const Snapshot original = snapshot(0);

  const QString path = dir.filePath(QStringLiteral("all.zuvibak"));
  backUp(page, path);
  const auto file = decodeFile(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->pid, profile.product_id & 0xFF);
  std::vector<std::uint8_t> expectedTags;
  for (std::uint8_t tag : {3, 16, 17, 18, 20, 22, 23, 25, 26, 28, 29, 32, 33, 34, 35}) {
    const std::uint8_t api = tag == 22 ? 0x17 : tag == 23 ? 0x16 : tag;
    if (std::find(profile.api_list.begin(), profile.api_list.end(), api) != profile.api_list.end())
      expectedTags.push_back(tag);
  }
  EXPECT_EQ(file->tags(), expectedTags);
  // The passwords are in it: the file is for its owner only.
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther),
            QFileDevice::Permissions());
  if (withStores) {
    std::vector<std::uint8_t> imageIndexes;
    for (const auto& s : file->segments)
      if (s.cmd() == kCmdImageStore) imageIndexes.push_back(s.index());
    EXPECT_EQ(imageIndexes, std::vector<std::uint8_t>{1});
  }

  // Changed on the device and stored there; then the backup goes back.
  scramble(0);
  if (stores) {
    stores->set_slot(kCmdScripts, 0, Bytes(4096, 0));
    stores->set_slot(kCmdScripts, 1, Bytes(4096, 0));
    stores->set_slot(kCmdImageStore, 1, Bytes(8192, 0));
  }
  ASSERT_TRUE(program_test::await(device.save_all()));
  const Snapshot changed = snapshot(0, true);
  ASSERT_FALSE(changed == original);
  DeviceList::hasUnsavedChanges.value()->erase(device.uuid);
  restoreAll(page, path);

  EXPECT_TRUE(snapshot(0) == original);
  EXPECT_TRUE(snapshot(0, true) == changed) << "a restore saves nothing";
  EXPECT_TRUE(unsaved(device));
  auto* message = find<QLabel>(page, "message");
  EXPECT_FALSE(message->property("failure").toBool()) << message->text().toStdString();
  if (stores) {
    EXPECT_EQ(stores->slot(kCmdScripts, 0), script);
    EXPECT_EQ(stores->slot(kCmdScripts, 1), Bytes(4096, 0x42));
    EXPECT_EQ(stores->slot(kCmdImageStore, 1), image);
    window()->resize(760, 640);
    shoot(window(), "backup_restore_summary_narrow");
  }
}

TEST_F(BackupRestorePage, EveryGroupOfTheKeyboardRoundTripsBitForBitAndStaysUnsaved) {
  roundTrip(zuvi::testing::analog_keyboard(), false);
}

TEST_F(BackupRestorePage, EveryGroupOfTheScreenPadRoundTripsBitForBitAndStaysUnsaved) {
  roundTrip(zuvi::testing::lcd_device_with_stores(), true);
}

// A tile is square where its caption fits; a longer word widens it, and
// the caption shows whole in every language.
TEST_F(BackupRestorePage, TilesShowTheirCaptionsWholeInEveryLanguage) {
  QWidget* page = openPage(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  for (const char* language : {"en", "ru", "es", "vi", "zh"}) {
    SCOPED_TRACE(language);
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    settle();
    for (const char* name : {"backupTile", "restoreTile"}) {
      auto* tile = find<QAbstractButton>(page, name);
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(tile->height(), BackupTile::kSide) << name;
      EXPECT_GE(tile->width(), BackupTile::kSide) << name;
      for (const layout_audit::PaintedText& caption : layout_audit::paintedTexts(tile))
        EXPECT_TRUE(caption.room.contains(caption.box)) << name << " " << caption.text.toStdString();
    }
  }
  AppLocale::setLocate(std::nullopt);
  settle();
  EXPECT_EQ(find<QAbstractButton>(page, "restoreTile")->size(), QSize(BackupTile::kSide, BackupTile::kSide));
}

TEST_F(BackupRestorePage, EachEntryBacksUpTheGroupItsLabelNames) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const AppL10n l10n = AppL10n::of();

  // The device lists 0x16 (passwords) and 0x17 (texts); the other ids of the
  // backup list it has, in its order. Name (1) has no record group.
  const std::vector<int> offered{3, 16, 17, 18, 20, 22, 23, 25, 29};
  QString passwordsLabel, textsLabel, noteWithPasswords, noteWithTexts;
  answerSelection({22}, offered, [&](QDialog* dialog) {
    passwordsLabel = find<QCheckBox>(dialog, "entry_22")->text();
    textsLabel = find<QCheckBox>(dialog, "entry_23")->text();
    auto* note = find<QLabel>(dialog, "selectionNote");
    noteWithPasswords = note->isVisible() ? note->text() : QString();
  });
  dialogs.answerFile(dir.filePath("passwords.zuvibak"));
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(dir.filePath("passwords.zuvibak")); }));
  EXPECT_EQ(passwordsLabel, l10n.api_0x16());
  EXPECT_EQ(textsLabel, l10n.api_0x17());
  EXPECT_EQ(noteWithPasswords, l10n.backup_includes_passwords());

  // Passwords under tag 23, as the device holds them (encoding byte first).
  auto passwords = decodeFile(dir.filePath("passwords.zuvibak"));
  ASSERT_TRUE(passwords);
  ASSERT_EQ(passwords->segments.size(), model(0).record_count(fw::kPasswords));
  for (const auto& segment : passwords->segments) {
    EXPECT_EQ(segment.cmd(), 23);
    Bytes expected{model(0).text_encoding(fw::kPasswords, segment.index())};
    const Bytes record = model(0).record(fw::kPasswords, segment.index());
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(Bytes(segment.data().begin(), segment.data().end()), expected);
  }
  EXPECT_EQ(QFile::permissions(dir.filePath("passwords.zuvibak")) & QFileDevice::ReadOther, QFileDevice::Permissions());

  // Texts under tag 22; no note, and an ordinary file.
  backUp(page, dir.filePath("texts.zuvibak"), {23}, [&](QDialog* dialog) {
    noteWithTexts = find<QLabel>(dialog, "selectionNote")->isVisible() ? QStringLiteral("shown") : QString();
  });
  EXPECT_TRUE(noteWithTexts.isEmpty());
  auto texts = decodeFile(dir.filePath("texts.zuvibak"));
  ASSERT_TRUE(texts);
  ASSERT_EQ(texts->segments.size(), model(0).record_count(fw::kTexts));
  for (const auto& segment : texts->segments) {
    EXPECT_EQ(segment.cmd(), 22);
    EXPECT_EQ(segment.data()[0], model(0).text_encoding(fw::kTexts, segment.index()));
    const Bytes record = model(0).record(fw::kTexts, segment.index());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), segment.data().begin() + 1));
  }

  // Restore writes them back to their own commands: the texts to 0x17, the
  // passwords to 0x16.
  model(0).set_record(fw::kTexts, 0, Bytes{'x'}, 4);
  model(0).set_record(fw::kPasswords, 0, Bytes{'y'}, 4);
  restoreAll(page, dir.filePath("texts.zuvibak"));
  EXPECT_EQ(model(0).record(fw::kTexts, 0), Bytes(texts->segments[0].data().begin() + 1, texts->segments[0].data().end()));
  EXPECT_EQ(model(0).record(fw::kPasswords, 0)[0], 'y');
  EXPECT_EQ(find<QLabel>(page, "message")->text(),
            l10n.restore_written_groups(QStringLiteral("%1 (2)").arg(l10n.api_0x17())));
}

TEST_F(BackupRestorePage, NothingTickedGivesHeaderAndProductByteOnly) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton); });
  const QString path = dir.filePath("empty.zuvibak");
  dialogs.answerFile(path);
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }));
  const QByteArray bytes = readFile(path);
  ASSERT_EQ(bytes.size(), 65);
  EXPECT_EQ(bytes.left(28), QByteArray("Zuvi Device Backup File 1.0", 28));  // with its first zero byte
  EXPECT_EQ(bytes.mid(27, 37), QByteArray(37, '\0'));
  EXPECT_EQ(std::uint8_t(bytes[64]), 0x01);
}

TEST_F(BackupRestorePage, AnotherProductsFileAsksFirstAndCancelWritesNothing) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const QString own = dir.filePath("own.zuvibak");
  backUp(page, own, {16});
  QByteArray bytes = readFile(own);
  ASSERT_EQ(std::uint8_t(bytes[64]), 0x01);  // the keypad's product id is 0x0101
  bytes[64] = 0x02;
  const QString other = dir.filePath("other.zuvibak");
  writeFile(other, Bytes(bytes.begin(), bytes.end()));

  scramble(0);
  const Snapshot before = snapshot(0);
  const std::size_t from = firmware(0).received().size();
  QString question;
  dialogs.answerFile(other);
  dialogs.answerNext([&](QDialog* dialog) {
    ASSERT_EQ(dialog->objectName(), "showComfirmDialog");
    question = find<QLabel>(dialog, "question")->text();
    QTest::mouseClick(find<QAbstractButton>(dialog, "cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_EQ(question, AppL10n::of().backup_not_match_device_warning());
  EXPECT_EQ(page_test::openDialog("popupSelection"), nullptr);
  EXPECT_EQ(groupRequests(0, from), 0u);
  EXPECT_TRUE(snapshot(0) == before);

  // Confirm goes on to the selection; closing that ends it, still unwritten.
  dialogs.answerFile(other);
  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton); });
  dialogs.answerNext([](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), "popupSelection");
    dialog->reject();
  });
  QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_EQ(groupRequests(0, from), 0u);
}

TEST_F(BackupRestorePage, RefusedFilesNeverReachTheDevice) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const QString good = dir.filePath("good.zuvibak");
  backUp(page, good, {3});
  const QByteArray valid = readFile(good);
  ASSERT_GT(valid.size(), 65);
  const AppL10n l10n = AppL10n::of();

  struct Case {
    const char* name;
    QByteArray bytes;
    QString message;
  };
  const Case cases[] = {
      {"not a backup", QByteArray("PK\x03\x04 some archive", 17), l10n.backup_file_not_backup()},
      {"header only", valid.left(64), l10n.backup_file_damaged()},
      {"segment cut off", valid.chopped(1), l10n.backup_file_damaged()},
      {"trailing bytes", valid + QByteArray(3, '\x10'), l10n.backup_file_damaged()},
      {"length near 2^32", valid.left(67) + QByteArray("\xFA\xFF\xFF\xFF", 4) + valid.mid(71), l10n.backup_file_damaged()},
  };
  const std::size_t from = firmware(0).received().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("bad.zuvibak"));
    writeFile(path, Bytes(c.bytes.begin(), c.bytes.end()));
    dialogs.answerFile(path);
    QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    settle();
    auto* message = find<QLabel>(page, "message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), c.message);
    EXPECT_TRUE(message->property("failure").toBool());
    EXPECT_EQ(page_test::openDialog("popupSelection"), nullptr);
  }
  EXPECT_EQ(groupRequests(0, from), 0u);
  EXPECT_FALSE(unsaved(device));
}

// A tag outside the table (1, the device name) writes nothing; a record the
// device refuses does not stop the next; the summary names both outcomes.
TEST_F(BackupRestorePage, RestoreGoesOnPastRefusedAndUnknownSegmentsAndSaysSo) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const Bytes key2 = model(0).record(fw::kKeys, 2);
  Bytes newKey2 = key2;
  newKey2[4] ^= 0x01;  // another x position
  const std::string text = "Zuvi Device Backup File 1.0";
  Bytes file(text.begin(), text.end());
  file.resize(64, 0);
  file.push_back(0x01);  // the keypad's product byte
  auto segment = [&](std::uint8_t tag, std::uint8_t index, const Bytes& data) {
    const auto n = static_cast<std::uint32_t>(data.size());
    file.insert(file.end(), {tag, index, std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    file.insert(file.end(), data.begin(), data.end());
  };
  segment(1, 0, {'N', 0, 'a', 0});
  segment(16, 1, {1, 2, 3});  // too short: the device refuses it
  segment(16, 2, newKey2);
  const QString path = dir.filePath("mixed.zuvibak");
  writeFile(path, file);
  const Bytes name = model(0).record(fw::kDeviceName, 0);
  const Bytes key1 = model(0).record(fw::kKeys, 1);

  restoreAll(page, path);
  EXPECT_EQ(model(0).record(fw::kKeys, 2), newKey2);
  EXPECT_EQ(model(0).record(fw::kKeys, 1), key1);
  EXPECT_EQ(model(0).record(fw::kDeviceName, 0), name);
  const AppL10n l10n = AppL10n::of();
  auto* message = find<QLabel>(page, "message");
  EXPECT_EQ(message->text(), l10n.restore_written_groups(l10n.api_0x10() + " (1)") + " " +
                                 l10n.restore_failed_groups(l10n.api_0x01() + " (1), " + l10n.api_0x10() + " (1)"));
  EXPECT_TRUE(message->property("failure").toBool());
  EXPECT_TRUE(unsaved(device));
}

TEST_F(BackupRestorePage, AGroupFailingMidBackupWritesNoFileAndNamesTheGroup) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  // The device hangs on LED 2 of 4.
  model(0).silence_reads_from(fw::kLeds, 2);
  const QString path = dir.filePath("never.zuvibak");
  answerSelection({});
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  // The progress names the group while it is read.
  ASSERT_TRUE(processUntil([&] {
    auto* label = find<QLabel>(page, "progressLabel");
    return label->isVisible() && label->text() == AppL10n::of().backup_reading(AppL10n::of().api_0x11());
  }, 10000));
  shoot(page, "backup_restore_progress");
  auto* message = find<QLabel>(page, "message");
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }, 20000));
  EXPECT_EQ(message->text(), AppL10n::of().backup_failed_group(AppL10n::of().api_0x11()));
  EXPECT_TRUE(message->property("failure").toBool());
  shoot(page, "backup_restore_failure");
  EXPECT_EQ(page_test::openDialog("popupSelection"), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(find<QAbstractButton>(page, "backupTile")->isEnabled());
}

// Cancel stops the backup once the group being read is complete: no later
// group is asked for, no file is offered for saving, and the page says it was
// cancelled; Backup can start again.
TEST_F(BackupRestorePage, CancelStopsAfterTheGroupBeingReadAndWritesNoFile) {
  const ZuviDevice device = plug("keypad").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  auto* cancel = find<QAbstractButton>(page, "cancelBackup");
  auto* label = find<QLabel>(page, "progressLabel");
  auto* message = find<QLabel>(page, "message");
  EXPECT_FALSE(cancel->isVisible());
  const AppL10n l10n = AppL10n::of();
  // Slow replies: the key group (after the options) takes about a second,
  // time enough to click Cancel while it is read, while each reply stays well
  // inside the library's reply limit.
  firmware(0).delay_replies(std::chrono::milliseconds(120));
  answerSelection({});
  const std::size_t from = firmware(0).received().size();
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return label->isVisible() && label->text() == l10n.backup_reading(l10n.api_0x10()); },
                           10000));
  ASSERT_TRUE(cancel->isVisible());
  // Clicked at once: a screenshot first could outlast the key group on a
  // slow machine.
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_EQ(label->text(), l10n.backup_stopping(l10n.api_0x10()));
  shoot(page, "backup_restore_stopping");
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }, 20000));
  firmware(0).delay_replies(std::chrono::milliseconds(0));
  EXPECT_EQ(message->text(), l10n.backup_cancelled());
  EXPECT_FALSE(message->property("failure").toBool());
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_FALSE(label->isVisible());
  shoot(page, "backup_restore_cancelled");

  // The key list was read to its end (the index after the last key is the
  // question that ends it); nothing was asked of the groups after it.
  std::set<std::uint8_t> keyIndexes;
  const auto received = firmware(0).received();
  for (std::size_t i = from; i < received.size(); ++i) {
    EXPECT_NE(received[i].cmd, fw::kLeds);
    if (received[i].cmd == fw::kKeys) keyIndexes.insert(received[i].index);
  }
  EXPECT_EQ(keyIndexes.size(), model(0).record_count(fw::kKeys) + 1);
  settle();
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);

  // The next backup is not cancelled by the last one's request.
  const QString path = dir.filePath("after.zuvibak");
  backUp(page, path, {16});
  ASSERT_TRUE(decodeFile(path));
  EXPECT_EQ(decodeFile(path)->segments.size(), model(0).record_count(fw::kKeys));
}

// A script slot that the device lists but does not give (its reads go
// unanswered) is a failed group too, though the script list just ends there.
TEST_F(BackupRestorePage, AScriptSlotThatCannotBeReadFailsTheBackup) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  const ZuviDevice device = plugProfile(zuvi::testing::lcd_device_with_stores());
  zuvi::testing::AddressableStores stores(firmware(0));
  stores.set_slot(kCmdScripts, 0, Bytes(4096, 1));
  stores.set_slot(kCmdScripts, 1, Bytes(4096, 2));
  stores.fault_at(kCmdScripts, 0, {.drop = 1000});  // the first chunk of every slot
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  answerSelection({26});
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  auto* message = find<QLabel>(page, "message");
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && message->isVisible(); }, 20000));
  EXPECT_EQ(message->text(), AppL10n::of().backup_failed_group(AppL10n::of().api_0x1A()));
  settle();
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);
}

// The top of the selection's last row, the note (shown or keeping its room)
// beside Confirm.
int actionsTop(const QDialog* dialog) {
  const QWidget* confirm = find<QWidget>(dialog, "confirm");
  const QWidget* note = find<QWidget>(dialog, "selectionNote");
  return std::min(confirm->mapTo(dialog, QPoint(0, 0)).y(), note->mapTo(dialog, QPoint(0, 0)).y());
}

// The list takes the room its entries need, with no empty band between it
// and the row of the note and Confirm (whose room the note keeps from the
// start), as long as the window has that room; in a window too low for it,
// it scrolls. "Select all", which brings the notes, changes neither.
TEST_F(BackupRestorePage, TheSelectionListShowsAllItsEntriesWhereTheWindowHasRoom) {
  struct Case {
    const char* product;
    int windowHeight;
    bool scrolls;
  };
  for (const Case c : {Case{"keypad", 800, false}, Case{"lcd", 800, false}, Case{"lcd", 400, true}}) {
    SCOPED_TRACE(std::string(c.product) + ", " + std::to_string(c.windowHeight) + " px high");
    window()->resize(1200, c.windowHeight);
    QWidget* page = openPage(plug(c.product).front());
    ASSERT_NE(page, nullptr);
    dialogs.answerNext([&](QDialog* dialog) {
      auto* scroll = find<QScrollArea>(dialog, "selectionScroll");
      const QList<QCheckBox*> entries = dialog->findChildren<QCheckBox*>();
      ASSERT_FALSE(entries.isEmpty());
      EXPECT_LE(dialog->height(), c.windowHeight);
      for (bool noted : {false, true}) {
        SCOPED_TRACE(noted ? "with the note" : "before a tick");
        if (noted) QTest::mouseClick(find<QAbstractButton>(dialog, "selectAll"), Qt::LeftButton);
        settle();
        auto* note = find<QLabel>(dialog, "selectionNote");
        EXPECT_EQ(note->isVisible(), noted);
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls);
        if (!c.scrolls) {
          for (QCheckBox* entry : entries)
            EXPECT_EQ(entry->visibleRegion().boundingRect(), entry->rect()) << entry->text().toStdString();
          const int band = actionsTop(dialog) -
                           entries.back()->mapTo(dialog, QPoint(0, entries.back()->height())).y();
          EXPECT_LE(band, ui::kSpaceL) << "empty room under the list";
        }
        if (noted) {
          EXPECT_GE(note->y(), scroll->geometry().bottom()) << "the note lies below the list";
          EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "its lines show whole";
        }
      }
      dialog->reject();
    });
    QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    settle();
  }
}

// The list follows the window as it changes: it scrolls only while the
// window is too low for the whole dialog, and then the dialog takes the
// window's height (no empty band under the list); Confirm always shows
// within the window.
TEST_F(BackupRestorePage, TheSelectionListFollowsTheWindowAsItChanges) {
  struct Case {
    const char* name;
    std::vector<int> heights;  // the first one is the height it opens at
  };
  const Case cases[] = {{"opened high, then lowered and raised", {800, 500, 430, 800}},
                        {"opened low, then raised", {500, 800}}};
  QWidget* page = openPage(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  int whole = 0;  // the height of the dialog with every entry in view
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window()->resize(700, c.heights.front());
    settle();
    dialogs.answerNext([&](QDialog* dialog) {
      auto* scroll = find<QScrollArea>(dialog, "selectionScroll");
      const QList<QCheckBox*> entries = dialog->findChildren<QCheckBox*>();
      const QWidget* confirm = find<QWidget>(dialog, "confirm");
      for (int height : c.heights) {
        SCOPED_TRACE(std::to_string(height) + " px high");
        window()->resize(700, height);
        settle();
        const QRect frame = dialog->frameGeometry();
        if (!whole) whole = frame.height();
        EXPECT_TRUE(window()->frameGeometry().contains(frame)) << "the dialog reaches past the window";
        EXPECT_EQ(confirm->visibleRegion().boundingRect(), confirm->rect());
        const bool scrolls = scroll->verticalScrollBar()->isVisible();
        EXPECT_EQ(scrolls, scroll->verticalScrollBar()->maximum() > 0);
        EXPECT_EQ(scrolls, height - 2 * ui::kSpaceL < whole);
        if (scrolls) {
          EXPECT_EQ(frame.height(), height - 2 * ui::kSpaceL) << "room left unused";
          continue;
        }
        EXPECT_EQ(frame.height(), whole);
        for (QCheckBox* entry : entries)
          EXPECT_EQ(entry->visibleRegion().boundingRect(), entry->rect()) << entry->text().toStdString();
        const int band =
            actionsTop(dialog) - entries.back()->mapTo(dialog, QPoint(0, entries.back()->height())).y();
        EXPECT_LE(band, ui::kSpaceL) << "empty room under the list";
      }
      dialog->reject();
    });
    QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    settle();
  }
  EXPECT_LT(430 - 2 * ui::kSpaceL, whole) << "the case where the list scrolls is not met";
  EXPECT_LE(whole, 800 - 2 * ui::kSpaceL) << "the case where the list fits is not met";
}

// A device with nothing to back up (the receiver) and a file that holds no
// record open no selection without an entry: the page says so.
TEST_F(BackupRestorePage, NothingToChooseOpensNoSelectionAndSaysSo) {
  const ZuviDevice device = plug("receiver").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  auto* message = find<QLabel>(page, "message");
  const AppL10n l10n = AppL10n::of();
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }));
  settle();
  EXPECT_EQ(page_test::openDialog("popupSelection"), nullptr);
  EXPECT_EQ(message->text(), l10n.backup_nothing_to_back_up());
  EXPECT_FALSE(message->property("failure").toBool());

  const QString empty = dir.filePath(QStringLiteral("empty.zuvibak"));
  Bytes header(ZuviBak::kFileHead, 0);
  std::copy(ZuviBak::kHeaderText.begin(), ZuviBak::kHeaderText.end(), header.begin());
  writeFile(empty, header);
  dialogs.answerFile(empty);
  QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && message->text() == l10n.restore_nothing_in_file(); }));
  settle();
  EXPECT_EQ(page_test::openDialog("popupSelection"), nullptr);
  EXPECT_FALSE(unsaved(device));
}

// The lines a click brings stand where they move nothing: the passwords
// note that Select All brings leaves Confirm where it was aimed at, and the
// summary of a restore leaves the tiles in their place.
TEST_F(BackupRestorePage, TheLinesAClickBringsMoveNoControl) {
  window()->resize(1200, 800);
  QWidget* page = openPage(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  settle();
  QStringList moved;
  dialogs.answerNext([&](QDialog* dialog) {
    auto* note = find<QLabel>(dialog, "selectionNote");
    auto* selectAll = find<QAbstractButton>(dialog, "selectAll");
    moved << hand_checks::clickMovesNothing(dialog, selectAll, selectAll->rect().center(),
                                            [&] { return note->isVisible(); });
    QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
  });
  const QString path = dir.filePath(QStringLiteral("all.zuvibak"));
  dialogs.answerFile(path);
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));
  ASSERT_TRUE(processUntil([&] { return find<QAbstractButton>(page, "backupTile")->isEnabled(); }));
  settle();

  const hand_checks::Places tiles = hand_checks::placesOf(page);
  restoreAll(page, dir.filePath(QStringLiteral("all.zuvibak")));
  settle();
  moved << hand_checks::movedSince(page, tiles);
  EXPECT_TRUE(moved.isEmpty()) << moved.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BackupRestorePage, Screenshots) {
  const ZuviDevice device = plug("lcd").front();
  QWidget* page = openPage(device);
  ASSERT_NE(page, nullptr);
  window()->resize(1200, 800);
  shoot(window(), "backup_restore_wide");
  window()->resize(760, 640);
  settle();
  shoot(window(), "backup_restore_narrow");
  window()->resize(1200, 800);
  settle();

  shootDialog("backup_restore_selection", [&] {
    std::vector<SelectionEntry> offered;
    for (int id : {3, 16, 17, 20, 22, 23, 25, 29, 33, 34, 35}) offered.push_back({std::uint8_t(id), ApisL10n::api(std::uint8_t(id))});
    QDialog* dialog = popupSelection(page, AppL10n::of().select_backup_content(), offered, {},
                                     [](const std::vector<std::uint8_t>& chosen) {
                                       return std::find(chosen.begin(), chosen.end(), 0x16) != chosen.end()
                                                  ? AppL10n::of().backup_includes_passwords()
                                                  : QString();
                                     });
    find<QCheckBox>(dialog, "entry_22")->setChecked(true);
    find<QCheckBox>(dialog, "entry_16")->setChecked(true);
    return dialog;
  });
  shootDialog("backup_restore_confirm", [&] {
    return showComfirmDialog(page, AppL10n::of().backup_not_match_device_warning(), [](bool) {});
  });
}

// Counts the short messages with one text that show while it lives.
class ShortMessagesShown : public QObject {
 public:
  explicit ShortMessagesShown(QString text) : text_(std::move(text)) { qApp->installEventFilter(this); }
  ~ShortMessagesShown() override { qApp->removeEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == "shortMessage")
      if (auto* label = qobject_cast<QLabel*>(watched); label && label->text() == text_) ++count_;
    return false;
  }

 private:
  QString text_;
  int count_ = 0;
};

// A restore on the keyboard, which keeps its keys and LEDs per profile, while
// Save, a profile pick or the device's own profile key comes in its middle.
class RestoreOnTheLine : public BackupRestorePage {
 protected:
  // Plugs the keyboard, opens the page and backs up the groups `ticked`;
  // then the first profile's records of `changed` are changed and stored on
  // the device, so that the file puts them back. The file's path.
  QString prepare(std::vector<int> ticked, const std::vector<std::uint8_t>& changed) {
    device = plugProfile(keyboard);
    page = openPage(device);
    if (!page) return {};
    const QString path = dir.filePath(QStringLiteral("profile.zuvibak"));
    backUp(page, path, std::move(ticked));
    for (std::uint8_t cmd : changed)
      for (std::size_t i = 0; i < model(0).record_count(cmd); ++i) {
        const auto index = std::uint8_t(i);
        Bytes record = model(0).record(cmd, index);
        for (auto& b : record) b ^= 0x5A;
        const bool text = keyboard.tables.at(cmd).texts();
        model(0).set_record(cmd, index, record, text ? std::optional<std::uint8_t>(4) : std::nullopt);
      }
    EXPECT_TRUE(program_test::await(device.save_all()));
    DeviceList::hasUnsavedChanges.value()->erase(device.uuid);
    return path;
  }

  // Restores the whole file with the device's replies held: the first key
  // record has reached the device and waits for its answer.
  void startHeld(const QString& path) {
    const std::size_t before = writesOf(fw::kKeys).size();
    firmware(0).hold_replies();
    dialogs.answerFile(path);
    answerSelection({});
    QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && writesOf(fw::kKeys).size() > before; }));
  }

  bool restoreEnded() const { return find<QLabel>(page, "message")->isVisible(); }

  // Answers the next selection dialog: ticks `entries` one by one, keeps the
  // selection's note after each (empty when none shows, the first before
  // any tick) into `notes`, then confirms.
  void tickAndConfirm(std::vector<const char*> entries, std::vector<QString>* notes) {
    dialogs.answerNext([this, entries = std::move(entries), notes](QDialog* dialog) {
      auto* note = find<QLabel>(dialog, "selectionNote");
      const auto look = [&] {
        settle();
        notes->push_back(note->isVisible() ? note->text() : QString());
      };
      look();
      for (const char* entry : entries) {
        QTest::mouseClick(find<QCheckBox>(dialog, entry), Qt::LeftButton);
        look();
      }
      QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
    });
  }

  // The records of `cmd` the profile `profile` started with.
  const std::vector<Bytes>& own(int profile, std::uint8_t cmd) const {
    return profile == 0 ? keyboard.tables.at(cmd).records : keyboard.other_profiles.at(profile - 1).at(cmd).records;
  }

  // The records of `cmd` of the device's selected profile that are not
  // `expected`'s, by index.
  std::vector<int> differing(std::uint8_t cmd, const std::vector<Bytes>& expected, bool inStore = false) {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto index = std::uint8_t(i);
      if ((inStore ? stored(0, cmd, index) : working(0, cmd, index)) != expected[i]) indexes.push_back(int(i));
    }
    return indexes;
  }

  ConfigurationFrame* frame() const { return ConfigurationFrame::current(); }

  // Picks the frame's profile `index` and waits until it shows.
  bool pick(int index) {
    QTest::mouseClick(frame()->profileButtons()->buttons()[index], Qt::LeftButton);
    return processUntil([&] { return frame()->configuration().profile.value() == index; });
  }

  const zuvi::testing::DeviceProfile keyboard = zuvi::testing::analog_keyboard();
  ZuviDevice device;
  QWidget* page = nullptr;
};

// Profile 2's keys and lights backed up and restored while profile 1 is
// shown go into profile 1: the selection says so, naming the groups kept per
// profile that are ticked and the profile shown; the backup named its file.
TEST_F(RestoreOnTheLine, TheRestoreNamesTheProfileShownThatTakesItsRecords) {
  device = plugProfile(keyboard);
  page = openPage(device);
  ASSERT_NE(page, nullptr);
  const AppL10n l10n = AppL10n::of();
  ASSERT_TRUE(pick(1));
  const QString path = dir.filePath(QStringLiteral("second.zuvibak"));
  backUp(page, path, {16, 17, 3});
  auto* message = find<QLabel>(page, "message");
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }));
  EXPECT_EQ(message->text(), l10n.backup_saved(QStringLiteral("second.zuvibak")));
  EXPECT_FALSE(message->property("failure").toBool());

  ASSERT_TRUE(pick(0));
  ASSERT_EQ(differing(fw::kKeys, own(0, fw::kKeys)), std::vector<int>{});
  ASSERT_NE(own(0, fw::kKeys), own(1, fw::kKeys));
  std::vector<QString> notes;
  dialogs.answerFile(path);
  tickAndConfirm({"entry_3", "entry_17", "entry_16"}, &notes);
  QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && restoreEnded(); }, 20000));
  settle();
  const QString profile1 = l10n.profile() + QStringLiteral(" 1");
  const std::vector<QString> expected{
      QString(),  // nothing ticked
      QString(),  // the options belong to no profile
      l10n.restore_into_profile(l10n.api_0x11(), profile1),
      l10n.restore_into_profile(l10n.api_0x11() + QStringLiteral(", ") + l10n.api_0x10(), profile1)};
  EXPECT_EQ(notes, expected);
  EXPECT_EQ(differing(fw::kKeys, own(1, fw::kKeys)), std::vector<int>{}) << "profile 1 holds profile 2's keys";
  EXPECT_EQ(differing(fw::kLeds, own(1, fw::kLeds)), std::vector<int>{});
}

// A backup taken while profile 2 is shown holds profile 2's keys and
// lights, and no other profile's: the selection says so before it is
// confirmed, naming the groups kept per profile that are ticked and the
// profile shown, above the passwords' note.
TEST_F(RestoreOnTheLine, TheBackupNamesTheProfileShownThatGivesItsRecords) {
  device = plugProfile(keyboard);
  page = openPage(device);
  ASSERT_NE(page, nullptr);
  const AppL10n l10n = AppL10n::of();
  ASSERT_TRUE(pick(1));
  std::vector<QString> notes;
  tickAndConfirm({"entry_3", "entry_17", "entry_16", "entry_22"}, &notes);
  const QString path = dir.filePath(QStringLiteral("second.zuvibak"));
  dialogs.answerFile(path);
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));

  const QString profile2 = l10n.profile() + QStringLiteral(" 2");
  const QString keysAndLights =
      l10n.backup_from_profile(l10n.api_0x11() + QStringLiteral(", ") + l10n.api_0x10(), profile2);
  const std::vector<QString> expected{
      QString(),  // nothing ticked
      QString(),  // the options belong to no profile
      l10n.backup_from_profile(l10n.api_0x11(), profile2),
      keysAndLights,
      keysAndLights + QLatin1Char('\n') + l10n.backup_includes_passwords()};
  EXPECT_EQ(notes, expected);

  // What the note says is what the file holds: the second profile's records.
  const auto backup = decodeFile(path);
  ASSERT_TRUE(backup);
  std::map<std::uint8_t, std::vector<Bytes>> held;
  for (const auto& segment : backup->segments)
    held[segment.cmd()].emplace_back(segment.data().begin(), segment.data().end());
  EXPECT_EQ(held[fw::kKeys], own(1, fw::kKeys));
  EXPECT_EQ(held[fw::kLeds], own(1, fw::kLeds));
  EXPECT_NE(held[fw::kKeys], own(0, fw::kKeys));
}

// A profile picked while a backup reads waits for it: the file holds the
// records of the profile shown when it began. The cover over the page says
// what the pick waits for and offers the backup's Cancel. The device's own
// profile key pressed while it reads writes no file and says why.
TEST_F(RestoreOnTheLine, ABackupReadsOneProfileWhateverIsPickedMeanwhile) {
  timing.reply_limit = std::chrono::seconds(30);
  device = plugProfile(keyboard);
  page = openPage(device);
  ASSERT_NE(page, nullptr);
  const AppL10n l10n = AppL10n::of();
  // The backup reads: its progress shows.
  const auto reading = [&] { return find<QLabel>(page, "progressLabel")->isVisible(); };
  // Slow replies: the key group takes over a second.
  const auto startSlowBackup = [&](const QString& path) {
    firmware(0).delay_replies(std::chrono::milliseconds(40));
    answerSelection({16, 17});
    dialogs.answerFile(path);
    QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return reading(); }));
  };

  const QString picked = dir.filePath(QStringLiteral("picked.zuvibak"));
  startSlowBackup(picked);
  QTest::mouseClick(frame()->profileButtons()->buttons()[1], Qt::LeftButton);
  auto* cover = find<BusyCover>(page, "busyCover");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->waitedFor()->text(), l10n.waits_for_backup());
  EXPECT_TRUE(cover->cancelButton()->isVisible()) << "the backup's Cancel is the cover's";
  firmware(0).delay_replies(std::chrono::milliseconds(0));
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(picked); }, 20000));
  ASSERT_TRUE(processUntil([&] { return frame()->configuration().profile.value() == 1; }));
  const auto backup = decodeFile(picked);
  ASSERT_TRUE(backup);
  std::map<std::uint8_t, std::vector<Bytes>> held;
  for (const auto& segment : backup->segments)
    held[segment.cmd()].emplace_back(segment.data().begin(), segment.data().end());
  EXPECT_EQ(held[fw::kKeys], own(0, fw::kKeys));
  EXPECT_EQ(held[fw::kLeds], own(0, fw::kLeds));

  ASSERT_TRUE(processUntil([&] { return find<QAbstractButton>(page, "backupTile")->isEnabled(); }));
  firmware(0).delay_replies(std::chrono::milliseconds(40));
  answerSelection({16, 17});
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return reading(); }));
  ASSERT_TRUE(pressTheProfileKey(0, device, 2));
  firmware(0).delay_replies(std::chrono::milliseconds(0));
  auto* message = find<QLabel>(page, "message");
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }, 20000));
  EXPECT_EQ(message->text(), l10n.backup_profile_changed());
  EXPECT_TRUE(message->property("failure").toBool());
  settle();
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr) << "no file is asked for";
}

// Save waits for the restore: it stores every restored record, and the
// device shows unsaved until then.
TEST_F(RestoreOnTheLine, ASavePressedDuringARestoreStoresAllOfIt) {
  const QString path = prepare({16}, {fw::kKeys});
  ASSERT_NE(page, nullptr);
  startHeld(path);
  EXPECT_TRUE(unsaved(device));
  QTest::mouseClick(frame()->sideMenu()->saveButton(), Qt::LeftButton);
  firmware(0).release_replies();
  bool savedMidway = false;
  ASSERT_TRUE(processUntil([&] {
    const bool ended = restoreEnded();
    if (!ended && !unsaved(device)) savedMidway = true;
    return ended && !unsaved(device);
  }, 20000));
  EXPECT_FALSE(savedMidway) << "marked saved while records were still to write";
  EXPECT_EQ(differing(fw::kKeys, own(0, fw::kKeys), /*inStore=*/true), std::vector<int>{});
  EXPECT_EQ(differing(fw::kKeys, own(0, fw::kKeys)), std::vector<int>{});
}

// A restore goes after the writes asked before it: a trigger level typed
// just before (its writes still on their way) takes the file's record of
// its key, not the other way round.
TEST_F(RestoreOnTheLine, ARestoreGoesAfterTheWritesAskedBeforeIt) {
  const QString path = prepare({28}, {fw::kAnalogV2});
  ASSERT_NE(page, nullptr);
  const auto typed = page_test::writeTriggerLevels(device, std::nullopt, 0, {1000, 1200, 1234},
                                                   [&] { firmware(0).hold_replies(); });
  dialogs.answerFile(path);
  answerSelection({});
  QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return restoreEnded(); }, 20000));
  settle();
  EXPECT_EQ(differing(fw::kAnalogV2, own(0, fw::kAnalogV2)), std::vector<int>{}) << "every key as the file has it";
}

// A backup reads what the writes asked before it wrote: the device hears
// its first read of the analog keys after the last of them, which waited
// for the first one's answer.
TEST_F(RestoreOnTheLine, ABackupHoldsTheWritesAskedBeforeIt) {
  device = plugProfile(keyboard);
  page = openPage(device);
  ASSERT_NE(page, nullptr);
  std::size_t from = 0;
  const auto typed = page_test::writeTriggerLevels(device, std::nullopt, 0, {1000, 1200, 1234}, [&] {
    from = firmware(0).received().size();
    firmware(0).hold_next_write([](const zuvi::testing::FirmwareRequest& request) { return request.cmd == fw::kAnalogV2; });
  });
  const QString path = dir.filePath(QStringLiteral("typed.zuvibak"));
  answerSelection({28});
  dialogs.answerFile(path);
  QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
  std::size_t writesBeforeTheRead = 0;
  const auto readArrived = [&] {
    const auto received = firmware(0).received();
    writesBeforeTheRead = 0;
    for (std::size_t i = from; i < received.size(); ++i) {
      if (received[i].cmd != fw::kAnalogV2) continue;
      if (received[i].payload.empty()) return true;
      ++writesBeforeTheRead;
    }
    return false;
  };
  // Where a backup that did not wait would read the keys.
  processUntil(readArrived, 500);
  firmware(0).release_held_write();
  ASSERT_TRUE(processUntil(readArrived));
  EXPECT_EQ(writesBeforeTheRead, 3u) << "the backup read the keys before the writes asked before it";
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));
  const auto backup = decodeFile(path);
  ASSERT_TRUE(backup);
  const auto first = std::find_if(backup->segments.begin(), backup->segments.end(), [](const ZuviBakSegment& s) {
    return s.cmd() == fw::kAnalogV2 && s.index() == 0;
  });
  ASSERT_NE(first, backup->segments.end());
  const Bytes record(first->data().begin(), first->data().end());
  EXPECT_EQ(record.at(12) | record.at(13) << 8, 1234) << "the trigger level typed last is in the file";
}

// A profile picked in the frame waits for the restore: every restored record
// goes to the first profile, none to the second.
TEST_F(RestoreOnTheLine, AProfilePickedDuringARestoreWaitsForIt) {
  const QString path = prepare({16, 17}, {fw::kKeys, fw::kLeds});
  ASSERT_NE(page, nullptr);
  startHeld(path);
  QTest::mouseClick(frame()->profileButtons()->buttons()[1], Qt::LeftButton);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return restoreEnded() && frame()->configuration().profile.value() == 1; }, 20000));
  settle();
  ASSERT_EQ(model(0).selected_profile(), 1);
  EXPECT_EQ(differing(fw::kKeys, own(1, fw::kKeys)), std::vector<int>{}) << "nothing restored into the second profile";
  EXPECT_EQ(differing(fw::kLeds, own(1, fw::kLeds)), std::vector<int>{});

  ASSERT_TRUE(pick(0));
  ASSERT_EQ(model(0).selected_profile(), 0);
  EXPECT_EQ(differing(fw::kKeys, own(0, fw::kKeys)), std::vector<int>{}) << "all restored into the first";
  EXPECT_EQ(differing(fw::kLeds, own(0, fw::kLeds)), std::vector<int>{});
}

// The device leaves the profile by itself: the per-profile records not yet
// written stay out of the new profile (counted as failed), the shared ones
// still go, and the user is told once.
TEST_F(RestoreOnTheLine, TheDevicesProfileKeyDuringARestoreKeepsTheRestOutOfTheNewProfile) {
  const QString path = prepare({16, 17, 23}, {fw::kKeys, fw::kLeds, fw::kTexts});
  ASSERT_NE(page, nullptr);
  const AppL10n l10n = AppL10n::of();
  ShortMessagesShown told(l10n.key_edits_dropped());
  startHeld(path);
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame()->configuration().profile.value() == 1; }));
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return told.count() == 1; }));
  EXPECT_EQ(static_cast<DevicePage*>(page)->state(), DevicePage::State::content) << "the restore's progress stays in view";
  ASSERT_TRUE(processUntil([&] { return restoreEnded(); }, 20000));
  settle();

  EXPECT_EQ(differing(fw::kKeys, own(1, fw::kKeys)), std::vector<int>{});
  EXPECT_EQ(differing(fw::kLeds, own(1, fw::kLeds)), std::vector<int>{});
  EXPECT_EQ(differing(fw::kTexts, own(0, fw::kTexts)), std::vector<int>{}) << "the texts belong to no profile";
  EXPECT_EQ(told.count(), 1);
  auto* message = find<QLabel>(page, "message");
  EXPECT_TRUE(message->property("failure").toBool());
  const auto named = [](std::uint8_t api, std::size_t count) {
    return QStringLiteral("%1 (%2)").arg(ApisL10n::api(api)).arg(count);
  };
  const std::size_t keys = own(0, fw::kKeys).size(), leds = own(0, fw::kLeds).size();
  EXPECT_EQ(message->text(),
            l10n.restore_written_groups(named(fw::kKeys, 1) + ", " + named(fw::kTexts, own(0, fw::kTexts).size())) +
                " " + l10n.restore_failed_groups(named(fw::kKeys, keys - 1) + ", " + named(fw::kLeds, leds)));
}

// A backup asked on its page while a calibration started on the analog key
// page waits for its keys: the calibration marked their records, and the
// mark is no setting.
class BackupDuringACalibration : public BackupRestorePage {
 protected:
  static constexpr std::size_t kKeys = 68;
  static constexpr std::uint8_t kQ = 16;
  static constexpr std::size_t kMaxValueAt = 6;  // an analog key's calibration, 0xFFFF while calibrating

  void SetUp() override {
    BackupRestorePage::SetUp();
    window()->resize(1200, 900);
  }

  // Opens the keyboard's frame on the analog key page and starts the
  // calibration of Q, or of every key, or key by key of `keys`; keeps the
  // keys' records from before.
  void startCalibration(bool allKeys, const std::vector<std::size_t>& keys = {kQ}) {
    device = plug("keyboard").front();
    frame = page_test::openFrame(device, ConfigPage::analogkeyConfig);
    ASSERT_NE(frame, nullptr);
    auto* page = page_test::loadedPage<AnalogKeyConfig>(frame);
    ASSERT_NE(page, nullptr);
    settle();
    for (std::size_t key = 0; key < kKeys; ++key) before.push_back(working(0, fw::kAnalogV2, std::uint8_t(key)));
    ASSERT_TRUE(page_test::startCalibration(page, allKeys ? std::vector<std::size_t>{} : keys));
    ASSERT_TRUE(processUntil([&] { return model(0).any_calibrating(); }));
  }

  // Shows Backup & Restore from the side menu; the page.
  QWidget* showBackupPage() {
    page_test::clickThroughTheWindow(find<QWidget>(frame->sideMenu(), "BackupRestoreEntry"));
    EXPECT_TRUE(processUntil([&] { return frame->currentPage() == ConfigPage::backup; }));
    settle();
    return frame->pageElement();
  }

  // Asks for a backup of everything into `path` (none: the file dialog is
  // not to come), and waits until the page says that it waits for the
  // calibration.
  void askBackupDuringTheCalibration(QWidget* page, const QString& path = {}) {
    answerSelection({});
    if (!path.isEmpty()) dialogs.answerFile(path);
    QTest::mouseClick(find<QAbstractButton>(page, "backupTile"), Qt::LeftButton);
    auto* progress = find<QLabel>(page, "progressLabel");
    ASSERT_TRUE(processUntil([&] { return !find<QWidget>(page, "backupTile")->isEnabled() && progress->isVisible(); }));
    settle();
    EXPECT_EQ(progress->text(), AppL10n::of().waits_for_calibration());
    EXPECT_TRUE(find<QWidget>(page, "cancelCalibration")->isVisible()) << "the calibration's Cancel is in reach";
    EXPECT_TRUE(find<QWidget>(page, "cancelBackup")->isVisible());
  }

  // The analog key records of the file at `path`, by key.
  std::vector<Bytes> analogRecordsOf(const QString& path) {
    std::vector<Bytes> records;
    const auto backup = decodeFile(path);
    EXPECT_TRUE(backup);
    if (!backup) return records;
    for (const auto& segment : backup->segments)
      if (segment.cmd() == fw::kAnalogV2) records.emplace_back(segment.data().begin(), segment.data().end());
    return records;
  }

  static std::uint16_t calibrationOf(const Bytes& record) {
    return std::uint16_t(record.at(kMaxValueAt) | record.at(kMaxValueAt + 1) << 8);
  }

  // The file holds no mark, and each key as the device holds it now; once
  // restored, it starts no calibration and every key holds its record.
  void checkTheFileAndItsRestore(QWidget* page, const QString& path) {
    const std::vector<Bytes> held = analogRecordsOf(path);
    ASSERT_EQ(held.size(), kKeys);
    for (std::size_t key = 0; key < kKeys; ++key) {
      EXPECT_NE(calibrationOf(held[key]), 0xFFFF) << "key " << key << " holds the calibration's mark";
      EXPECT_EQ(held[key], working(0, fw::kAnalogV2, std::uint8_t(key))) << "key " << key;
    }
    restoreAll(page, path);
    EXPECT_FALSE(model(0).any_calibrating()) << "the restore started a calibration";
    for (std::size_t key = 0; key < kKeys; ++key)
      EXPECT_EQ(working(0, fw::kAnalogV2, std::uint8_t(key)), held[key]) << "key " << key;
  }

  ConfigurationFrame* frame = nullptr;
  ZuviDevice device;
  std::vector<Bytes> before;
};

// Q calibrating: the backup waits for it and says so, with the calibration's
// Cancel beside its own. Its own Cancel ends it at once, no file written,
// and Q goes on calibrating. Asked again, it reads once Q is pressed on the
// device: the file holds Q's new calibration, as the device does.
TEST_F(BackupDuringACalibration, OneKeysCalibrationIsWaitedForAndItsResultBackedUp) {
  ASSERT_NO_FATAL_FAILURE(startCalibration(/*allKeys=*/false));
  QWidget* page = showBackupPage();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(askBackupDuringTheCalibration(page));

  const std::size_t from = firmware(0).received().size();
  ASSERT_TRUE(page_test::clickThroughTheWindow(find<QWidget>(page, "cancelBackup")));
  auto* message = find<QLabel>(page, "message");
  ASSERT_TRUE(processUntil([&] { return message->isVisible(); }));
  EXPECT_EQ(message->text(), AppL10n::of().backup_cancelled());
  EXPECT_FALSE(find<QWidget>(page, "cancelCalibration")->isVisible());
  const auto received = firmware(0).received();
  EXPECT_TRUE(std::none_of(received.begin() + std::ptrdiff_t(from), received.end(), [](const auto& request) {
    return request.cmd == fw::kOptions || request.cmd == fw::kKeys;
  })) << "the device was read for a cancelled backup";
  EXPECT_TRUE(model(0).calibrating(kQ));
  EXPECT_NE(CalibrationRun::of(device), nullptr) << "the calibration goes on";

  const QString path = dir.filePath(QStringLiteral("q.zuvibak"));
  ASSERT_NO_FATAL_FAILURE(askBackupDuringTheCalibration(page, path));
  processUntil([&] { return QFile::exists(path); }, 500);
  EXPECT_FALSE(QFile::exists(path)) << "the backup did not wait for the calibration";
  model(0).press_key(kQ, 3600);
  model(0).press_key(kQ, 0);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));
  EXPECT_TRUE(processUntil([&] { return message->text() == AppL10n::of().backup_saved(QStringLiteral("q.zuvibak")); }));
  EXPECT_FALSE(model(0).calibrating(kQ));
  EXPECT_NE(working(0, fw::kAnalogV2, kQ), before[kQ]) << "Q holds its new calibration";
  checkTheFileAndItsRestore(page, path);
}

// Every key calibrating: the calibration's Cancel on the backup's page ends
// it as its own does (each key back as it was, the device as saved), and
// the backup then reads: the file holds every key as it was.
TEST_F(BackupDuringACalibration, CalibrateAllIsWaitedForAndItsCancelOnTheBackupsPageBringsTheKeysBack) {
  ASSERT_NO_FATAL_FAILURE(startCalibration(/*allKeys=*/true));
  QWidget* page = showBackupPage();
  ASSERT_NE(page, nullptr);
  const QString path = dir.filePath(QStringLiteral("all.zuvibak"));
  ASSERT_NO_FATAL_FAILURE(askBackupDuringTheCalibration(page, path));
  processUntil([&] { return QFile::exists(path); }, 500);
  EXPECT_FALSE(QFile::exists(path)) << "the backup did not wait for the calibration";
  shoot(window(), QStringLiteral("backup_waiting_for_a_calibration"));

  ASSERT_TRUE(page_test::clickThroughTheWindow(find<QWidget>(page, "cancelCalibration")));
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && QFile::exists(path); }, 20000));
  auto* message = find<QLabel>(page, "message");
  EXPECT_TRUE(processUntil([&] { return message->text() == AppL10n::of().backup_saved(QStringLiteral("all.zuvibak")); }));
  EXPECT_FALSE(model(0).any_calibrating());
  EXPECT_EQ(CalibrationRun::of(device), nullptr);
  for (std::size_t key = 0; key < kKeys; ++key)
    EXPECT_EQ(working(0, fw::kAnalogV2, std::uint8_t(key)), before[key]) << "key " << key;
  EXPECT_FALSE(unsaved(device));
  checkTheFileAndItsRestore(page, path);
}

// A file restored while Q, W and E are calibrated key by key: the restore
// waits for the calibration and says so, with the calibration's Cancel in
// reach, and writes nothing meanwhile (the calibration would mark the keys
// after the first with their settings from before the file). However the
// calibration ends, each key pressed in turn or its Cancel on the restore's
// page, every key of the file then holds the file's record and none
// calibrates.
class RestoreDuringACalibration : public BackupDuringACalibration {
 protected:
  static constexpr std::uint8_t kW = 17, kE = 18, kR = 19;
  static constexpr std::size_t kTriggerAt = 12;  // an analog key's trigger level, µm

  enum class Ending { keysPressed, cancelled };

  void restoreDuringTheCalibration(Ending ending) {
    ASSERT_NO_FATAL_FAILURE(startCalibration(/*allKeys=*/false, {kQ, kW, kE}));
    // The calibrated keys and one the calibration leaves alone, each with a
    // trigger level of its own.
    ZuviBak file;
    file.pid = model(0).profile().product_id;
    std::map<std::uint8_t, Bytes> restored;
    for (std::uint8_t key : {kQ, kW, kE, kR}) {
      Bytes record = before.at(key);
      const int level = 1500 + key;
      record.at(kTriggerAt) = std::uint8_t(level);
      record.at(kTriggerAt + 1) = std::uint8_t(level >> 8);
      file.segments.emplace_back(fw::kAnalogV2, key, record);
      restored[key] = record;
    }
    const QString path = dir.filePath(QStringLiteral("keys.zuvibak"));
    ASSERT_NO_FATAL_FAILURE(writeFile(path, file.bytes()));

    QWidget* page = showBackupPage();
    ASSERT_NE(page, nullptr);
    dialogs.answerFile(path);
    answerSelection({});
    QTest::mouseClick(find<QAbstractButton>(page, "restoreTile"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    processUntil([&] { return working(0, fw::kAnalogV2, kR) != before.at(kR); }, 500);
    EXPECT_EQ(working(0, fw::kAnalogV2, kR), before.at(kR)) << "the restore did not wait for the calibration";
    auto* progress = find<QLabel>(page, "progressLabel");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), AppL10n::of().waits_for_calibration());
    EXPECT_TRUE(find<QWidget>(page, "cancelCalibration")->isVisible()) << "the calibration's Cancel is in reach";
    EXPECT_FALSE(find<QWidget>(page, "cancelBackup")->isVisible()) << "a restore has no Cancel of its own";
    if (ending == Ending::cancelled) shoot(window(), QStringLiteral("restore_waiting_for_a_calibration"));

    if (ending == Ending::keysPressed) {
      const auto pressed = pressTheCalibratedKeys(0, device);
      EXPECT_TRUE(pressed) << "the calibration waits for a key the device no longer calibrates";
      if (pressed) {
        EXPECT_EQ(std::set<int>(pressed->begin(), pressed->end()), (std::set<int>{kQ, kW, kE}));
      }
    } else {
      ASSERT_TRUE(page_test::clickThroughTheWindow(find<QWidget>(page, "cancelCalibration")));
    }
    auto* message = find<QLabel>(page, "message");
    EXPECT_TRUE(processUntil([&] { return message->isVisible(); }, 20000));
    EXPECT_FALSE(message->property("failure").toBool()) << message->text().toStdString();
    EXPECT_FALSE(find<QWidget>(page, "cancelCalibration")->isVisible());
    EXPECT_EQ(CalibrationRun::of(device), nullptr);
    EXPECT_FALSE(model(0).any_calibrating());
    for (const auto& [key, record] : restored) EXPECT_EQ(working(0, fw::kAnalogV2, key), record) << "key " << int(key);
    EXPECT_TRUE(unsaved(device));
  }
};

TEST_F(RestoreDuringACalibration, TheKeysPressedInTurnThenTheRestoreGivesEveryKeyTheFilesRecord) {
  restoreDuringTheCalibration(Ending::keysPressed);
}

TEST_F(RestoreDuringACalibration, TheCalibrationsCancelOnTheRestoresPageThenTheRestoreGivesEveryKeyTheFilesRecord) {
  restoreDuringTheCalibration(Ending::cancelled);
}

}  // namespace
