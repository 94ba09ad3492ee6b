// Leaving the images page with a picture edited in the editor and not
// uploaded: every way out (the side menu, the drawer, Back, another device,
// the window closed) asks first; kept, the page stays with the picture as
// placed, dropped, the way out goes on. A picture only opened, placed back
// where it was, uploaded as it stands or being written by the store goes
// unasked; one the store refused asks. A profile picked keeps the page and
// its picture, and asks nothing. The device's image store holds only what
// was uploaded.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <tuple>

#include "app/before_leave.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/image_assets/canvas_viewer.hpp"
#include "pages/image_assets/image_assets.hpp"
#include "pages/image_assets/image_editor.hpp"
#include "pages/page_harness.hpp"
#include "pages/ways_out.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/image_list/image_list.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kUserSlot = 1;

// A mouse event as the window system sends it.
void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses at `from`, moves in steps to `to` and lets go.
void dragOn(QWidget* target, QPointF from, QPointF to) {
  mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) mouse(target, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
  mouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A point inside the picture, clear of its handles.
QPointF insidePicture(const CanvasViewer* canvas) {
  return canvas->toWidget(canvas->editResult().sourceRect.center() + QPointF(20, 10));
}

// Drags the picture 40 px to the left.
void movePicture(ImageAssets* page) {
  CanvasViewer* canvas = page->editor()->canvas();
  const QPointF at = insidePicture(canvas);
  dragOn(canvas, at, at - QPointF(40, 0));
}

class LeavingAnEditedPicture : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    followUnsavedChanges();
    // No device of these tests has unsaved changes, whatever earlier tests
    // left: closing the window asks nothing about them.
    unhookBeforeLeave();
    show(new QWidget);
    window()->resize(1200, 800);
    watchCloseRequests(window());
    ASSERT_TRUE(dir.isValid());
  }

  // Plugs the screen pad (with `profile` when given) and a keypad, and opens
  // the pad's images page once its store is listed.
  ImageAssets* open(std::optional<zuvi::testing::DeviceProfile> profile = std::nullopt) {
    pad = profile ? plugProfile(*profile) : plug("lcd").front();
    keypad = plug("keypad").front();
    frame = page_test::openFrame(pad, ConfigPage::images);
    auto* page = page_test::loadedPage<ImageAssets>(frame);
    if (!page || !processUntil([&] { return page->store().status() == ImageListStatus::done; })) return nullptr;
    settle();
    storeBefore = userStore();
    return page;
  }

  // Opens a still picture file through the open button and its dialog: one
  // colour, or with `noisy` every pixel its own (no colour table helps).
  void openPicture(ImageAssets* page, bool noisy = false) {
    QImage image(120, 60, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    if (noisy)
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(x * 2, y * 4, (x ^ y) * 2));
    const QString path = dir.filePath("still.png");
    ASSERT_TRUE(image.save(path));
    dialogs.answerFile(path);
    QTest::mouseClick(find<QToolButton>(page, "imageOpen"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && page->editor()->uploadButton()->isEnabled(); }));
    settle();
  }

  void upload(ImageAssets* page) {
    QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return page->editor()->uploadButton()->isEnabled(); }, 30000));
  }

  // Answers the next question about a picture not uploaded; counts it.
  void answerDrop(bool drop) {
    dialogs.answerNext([this, drop](QDialog* dialog) {
      ++asked;
      ASSERT_EQ(dialog->objectName(), "unuploadedPictureQuestion");
      auto* question = find<QLabel>(dialog, "question");
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->text(), AppL10n::of().image_unuploaded_lost());
      find<QAbstractButton>(dialog, drop ? "confirm" : "cancel")->click();
    });
  }

  // Clicks the key page in the side menu: true when the images page went.
  bool leaveBySideMenu(ImageAssets* page) {
    const QPointer<QWidget> shown = page;
    QTest::mouseClick(frame->sideMenu()->entry(ConfigPage::keyConfig), Qt::LeftButton);
    settle();
    return frame->pageElement() != shown;
  }

  Bytes userStore() { return imageStores(0).slot(fw::kImageStore, kUserSlot); }

  QTemporaryDir dir;
  page_test::ZuviDevice pad;
  page_test::ZuviDevice keypad;
  ConfigurationFrame* frame = nullptr;
  Bytes storeBefore;
  int asked = 0;
};

using ways_out::WayOut;

class EveryWayOutOfAnEditedPicture : public LeavingAnEditedPicture,
                                     public ::testing::WithParamInterface<std::tuple<WayOut, bool>> {};

TEST_P(EveryWayOutOfAnEditedPicture, AsksFirst) {
  const auto [way, drop] = GetParam();
  ImageAssets* page = open();
  ASSERT_NE(page, nullptr);
  openPicture(page);
  movePicture(page);
  const ImageEditResult placed = page->editor()->canvas()->editResult();

  answerDrop(drop);
  ways_out::take(way, frame, window(), keypad);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); })) << "the way out did not ask";
  settle();
  EXPECT_EQ(asked, 1);
  ways_out::expectTakenOrKept(way, drop, frame, page, ConfigPage::images, window(), keypad);
  if (!drop) {
    EXPECT_EQ(page->selected.value()->size, QSize(120, 60));
    EXPECT_EQ(page->editor()->canvas()->editResult(), placed);
  }
  settle();
  EXPECT_EQ(userStore(), storeBefore) << "nothing was uploaded";
  EXPECT_FALSE(unsaved(pad));
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, EveryWayOutOfAnEditedPicture,
                         ::testing::Combine(ways_out::everyWayOut(),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return ::testing::PrintToString(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Dropped" : "Kept");
                         });

// Each edit a user makes to the picture's composition is one leaving asks
// about; one undone, or a picture only opened, is none.
TEST_F(LeavingAnEditedPicture, AsksAfterEachEditAndNotWithoutOne) {
  struct Case {
    const char* name;
    void (*edit)(ImageAssets* page);
    bool asks;
  };
  const Case cases[] = {
      {"only opened", [](ImageAssets*) {}, false},
      {"moved", movePicture, true},
      {"moved and moved back",
       [](ImageAssets* page) {
         CanvasViewer* canvas = page->editor()->canvas();
         const QPointF at = insidePicture(canvas);
         dragOn(canvas, at, at - QPointF(40, 0));
         dragOn(canvas, at - QPointF(40, 0), at);
       },
       false},
      {"scaled by the wheel",
       [](ImageAssets* page) {
         CanvasViewer* canvas = page->editor()->canvas();
         const QPointF at = insidePicture(canvas);
         QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(canvas, &wheel);
       },
       true},
      {"target width typed",
       [](ImageAssets* page) {
         QLineEdit* width = find<NumberOptions>(page, "imageTargetWidth")->lineEdit();
         QTest::mouseClick(width, Qt::LeftButton);
         width->selectAll();
         QTest::keyClicks(width, "100");
         QTest::keyClick(width, Qt::Key_Return);
       },
       true},
      {"mirrored", [](ImageAssets* page) { QTest::mouseClick(find<QToolButton>(page, "imageMirrorHorizontal"), Qt::LeftButton); },
       true},
      {"mirrored twice",
       [](ImageAssets* page) {
         auto* mirror = find<QToolButton>(page, "imageMirrorVertical");
         QTest::mouseClick(mirror, Qt::LeftButton);
         QTest::mouseClick(mirror, Qt::LeftButton);
       },
       false},
  };
  ASSERT_NE(open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page, as the side menu makes it: a fresh editor.
    frame->showPage(ConfigPage::images);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* page = page_test::loadedPage<ImageAssets>(frame);
    ASSERT_NE(page, nullptr);
    settle();
    openPicture(page);
    c.edit(page);
    settle();
    asked = 0;
    if (c.asks) answerDrop(true);
    EXPECT_TRUE(leaveBySideMenu(page));
    EXPECT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    EXPECT_EQ(asked, c.asks ? 1 : 0);
  }
  EXPECT_EQ(userStore(), storeBefore);
}

// Uploaded as it stands, the picture is on the device: leaving loses
// nothing. Edited again, or refused by a full store, it asks.
TEST_F(LeavingAnEditedPicture, AnUploadedPictureGoesUnaskedUntilEditedAgain) {
  ImageAssets* page = open();
  ASSERT_NE(page, nullptr);
  openPicture(page);
  movePicture(page);
  upload(page);
  ASSERT_EQ(page->list()->itemCount(), 1);
  EXPECT_NE(userStore(), storeBefore) << "the store holds the picture";
  EXPECT_FALSE(page->editor()->holdsUnuploadedEdit());

  movePicture(page);
  answerDrop(false);
  EXPECT_FALSE(leaveBySideMenu(page));
  EXPECT_EQ(asked, 1);
  upload(page);
  ASSERT_EQ(page->list()->itemCount(), 2);
  EXPECT_TRUE(leaveBySideMenu(page)) << "both placements are in the store";
  EXPECT_EQ(asked, 1);
}

// Once the store writes the picture, the write goes on without the page:
// leaving asks nothing, and the device's store ends up holding it.
TEST_F(LeavingAnEditedPicture, APictureBeingWrittenGoesUnasked) {
  ImageAssets* page = open();
  ASSERT_NE(page, nullptr);
  openPicture(page);
  movePicture(page);
  firmware(0).hold_replies();
  QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !imageStores(0).writes(fw::kImageStore).empty(); }, 10000));
  EXPECT_TRUE(leaveBySideMenu(page));
  EXPECT_EQ(asked, 0);
  firmware(0).release_replies();
  ImageListData& store = frame->configuration().imageStores().store(ImageListStorageIndex::user);
  ASSERT_TRUE(processUntil([&] { return store.images.value()->size() == 1; }, 30000));
  // The record's header as the device holds it: one frame of the LCD's size.
  const Bytes held = userStore();
  EXPECT_EQ(held[1], 1);
  EXPECT_EQ(held[4] | held[5] << 8, 240);
  EXPECT_EQ(held[6] | held[7] << 8, 135);
}

TEST_F(LeavingAnEditedPicture, APictureTheStoreRefusedStillAsks) {
  auto profile = zuvi::testing::lcd_device();
  profile.image_stores[kUserSlot] = Bytes(4096, 0xFF);
  ImageAssets* page = open(profile);
  ASSERT_NE(page, nullptr);
  openPicture(page, /*noisy=*/true);
  movePicture(page);
  upload(page);
  ASSERT_FALSE(page_test::shortMessage(page).isEmpty()) << "the store refused it";
  answerDrop(true);
  EXPECT_TRUE(leaveBySideMenu(page));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(userStore(), Bytes(4096, 0xFF));
}

// The images page does not belong to a profile: a profile picked leaves it
// as it is, the edited picture included, and asks nothing; leaving it
// afterwards still asks.
// Another picture taken into the editor, from the list or a file, drops the
// one edited: the page asks first, and the edited picture stays when the
// user keeps it.
TEST_F(LeavingAnEditedPicture, AnotherPictureInTheEditorAsksFirst) {
  ImageAssets* page = open();
  ASSERT_NE(page, nullptr);
  openPicture(page);
  upload(page);
  ASSERT_EQ(page->list()->itemCount(), 1);
  movePicture(page);
  const ImageEditResult placed = page->editor()->canvas()->editResult();

  answerDrop(false);
  auto* stored = page->list()->item(0)->findChild<QWidget*>("imagePicture");
  ASSERT_NE(stored, nullptr);
  QTest::mouseClick(stored, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return asked == 1 && dialogs.allAnswered(); }));
  settle();
  EXPECT_EQ(page->editor()->canvas()->editResult(), placed) << "the edited picture stays";
  EXPECT_TRUE(page->editor()->holdsUnuploadedEdit());

  QImage other(64, 64, QImage::Format_RGBA8888);
  other.fill(Qt::red);
  const QString path = dir.filePath("other.png");
  ASSERT_TRUE(other.save(path));
  dialogs.answerFile(path);
  answerDrop(true);
  QTest::mouseClick(find<QToolButton>(page, "imageOpen"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return asked == 2 && page->selected.value()->size == QSize(64, 64); }));
  EXPECT_FALSE(page->editor()->holdsUnuploadedEdit());
}

TEST_F(LeavingAnEditedPicture, AProfilePickedKeepsThePictureUnasked) {
  ImageAssets* page = open();
  ASSERT_NE(page, nullptr);
  openPicture(page);
  movePicture(page);
  const ImageEditResult placed = page->editor()->canvas()->editResult();
  firmware(0).delay_replies(std::chrono::milliseconds(120));
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  settle();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(frame->pageElement(), page);
  EXPECT_EQ(page->selected.value()->size, QSize(120, 60));
  EXPECT_EQ(page->editor()->canvas()->editResult(), placed);
  firmware(0).delay_replies(std::chrono::milliseconds(0));
  answerDrop(true);
  EXPECT_TRUE(leaveBySideMenu(page));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(userStore(), storeBefore);
}

}  // namespace
