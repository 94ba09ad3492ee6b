// The images page against the emulated screen pad and its image store: the
// LCD size read first, the user store listed, a still picture opened from a
// file and an animated one uploaded, both listed back from the device and
// playing, a delete, the selection from the list, a file that is no picture
// said where it was opened, and screenshots of the page and of the editor
// with a picture.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <numbers>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/image_assets/canvas_viewer.hpp"
#include "pages/image_assets/image_assets.hpp"
#include "pages/image_assets/image_assets_model.hpp"
#include "pages/image_assets/image_editor.hpp"
#include "pages/page_harness.hpp"
#include "logic/image_list/image_list_layout.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/image_list/image_list.hpp"
#include "widgets/image_list/picture_view.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kUserSlot = 1;

std::uint16_t u16At(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
std::uint32_t u32At(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The header of the record at `offset` of a store as the device holds it.
struct StoredRecord {
  std::uint8_t type, frames;
  std::uint16_t width, height;
  std::uint32_t length;  // header and data
};

StoredRecord recordAt(const Bytes& store, std::size_t offset) {
  return {store[offset], store[offset + 1], u16At(store, offset + 4), u16At(store, offset + 6),
          12 + u32At(store, offset + 8)};
}

// Two colours side by side: a still picture for the file.
QImage twoColours(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(Qt::blue);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.setPixelColor(x, y, Qt::yellow);
  return image;
}

// Three frames of 50 ms: red, green, blue.
Picture threeFrames(QSize size) {
  Picture picture;
  picture.size = size;
  for (QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QImage frame(size, QImage::Format_RGBA8888);
    frame.fill(colour);
    picture.frames.append({frame, 50});
  }
  return picture;
}

class ImagesPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
  }
  void TearDown() override {
    AppSettings::devMode = false;
    PageTest::TearDown();
  }

  ImageAssets* openImages() {
    frame = page_test::openFrame(plug("lcd").front(), ConfigPage::images);
    auto* page = page_test::loadedPage<ImageAssets>(frame);
    if (!page) return nullptr;
    EXPECT_TRUE(processUntil([&] { return page->store().status() == ImageListStatus::done; }));
    settle();
    return page;
  }

  Bytes userStore() { return imageStores(0).slot(fw::kImageStore, kUserSlot); }

  // Opens a still picture file of `size` in the editor.
  void openStill(ImageAssets* page, QSize size) {
    const QString path = dir.filePath("still.png");
    ASSERT_TRUE(twoColours(size.width(), size.height()).save(path));
    page->editor()->openFile(path);
    ASSERT_TRUE(processUntil([&] { return page->editor()->uploadButton()->isEnabled(); }));
  }

  void uploadAndWait(ImageAssets* page, int items) {
    // A click on a disabled button is lost: the user waits until it is enabled.
    ASSERT_TRUE(page->editor()->uploadButton()->isEnabled());
    QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
    // An upload writes the whole picture through the emulated device: on a
    // loaded machine that takes several times the usual second, so the wait
    // has room past the default five.
    ASSERT_TRUE(processUntil(
        [&] { return page->list()->itemCount() == items && page->editor()->uploadButton()->isEnabled(); }, 30000));
  }

  QTemporaryDir dir;
  ConfigurationFrame* frame = nullptr;
};

TEST_F(ImagesPage, ReadsTheLcdSizeThenListsTheEmptyUserStore) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lcdSize(), QSize(240, 135));
  EXPECT_EQ(page->list()->itemCount(), 0);
  EXPECT_EQ(find<QLabel>(page, "imageStoreBytes")->text(), QString("0/%1").arg(zuvi::testing::kUserStoreSize));
  EXPECT_EQ(find<QLabel>(page, "imageStoreShare")->text(), "0.00%");
  EXPECT_TRUE(find<QWidget>(page, "imageEditorEmpty")->isVisible());
  EXPECT_FALSE(page->editor()->uploadButton()->isEnabled()) << "no picture to upload";
  EXPECT_EQ(find<NumberOptions>(page, "imageTargetWidth")->value(), 240);
  EXPECT_EQ(find<NumberOptions>(page, "imageTargetHeight")->value(), 135);
  EXPECT_EQ(find<QWidget>(page, "imageDownload"), nullptr) << "developer mode only";
}

TEST_F(ImagesPage, UploadsAStillAndAnAnimationListsThemBackAndDeletes) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);

  // A still picture from a file, over the whole LCD.
  openStill(page, QSize(120, 60));
  uploadAndWait(page, 1);
  Bytes store = userStore();
  const StoredRecord still = recordAt(store, 0);
  EXPECT_TRUE(still.type == 2 || still.type == 6);
  EXPECT_EQ(still.frames, 1);
  EXPECT_EQ(still.width, 240);
  EXPECT_EQ(still.height, 135);
  EXPECT_EQ(page->editor()->encodedSize(), int(still.length));
  EXPECT_EQ(find<QLabel>(page, "imageEncodedSize")->text(),
            QString("Image size in device: %1 bytes").arg(still.length));
  EXPECT_TRUE(unsaved(frame->device()));

  // An animation chosen as the list would, cut to a target of 100 x 50.
  page->selected.set(threeFrames(QSize(50, 25)));
  auto* width = find<NumberOptions>(page, "imageTargetWidth");
  auto* height = find<NumberOptions>(page, "imageTargetHeight");
  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), "100");
  height->lineEdit()->selectAll();
  QTest::keyClicks(height->lineEdit(), "50");
  settle();
  EXPECT_EQ(page->editor()->canvas()->editResult().targetRect.size(), QSizeF(100, 50));
  uploadAndWait(page, 2);
  store = userStore();
  const StoredRecord animation = recordAt(store, still.length);
  EXPECT_EQ(animation.frames, 3);
  EXPECT_EQ(animation.width, 100);
  EXPECT_EQ(animation.height, 50);
  EXPECT_EQ(store[still.length + animation.length], 0x00) << "the store ends after it (zero fill)";

  // Listed back from the device.
  QTest::mouseClick(find<QToolButton>(page, "imageStoreReload"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] {
    return page->store().status() == ImageListStatus::done && page->list()->itemCount() == 2;
  }));
  const auto packs = *page->store().images.value();
  EXPECT_EQ(packs[0]->image.size, QSize(240, 135));
  EXPECT_EQ(packs[1]->image.frames.size(), 3);
  EXPECT_EQ(packs[1]->image.frames[1].durationMs, 50);
  EXPECT_EQ(find<QLabel>(page, "imageStoreBytes")->text(),
            QString("%1/%2").arg(still.length + animation.length).arg(zuvi::testing::kUserStoreSize));
  // The animation's thumbnail plays its frames.
  auto* thumbnail = page->list()->item(1)->findChild<PictureView*>("imagePicture");
  ASSERT_NE(thumbnail, nullptr);
  const int first = thumbnail->frame();
  EXPECT_TRUE(processUntil([&] { return thumbnail->frame() != first; }));

  // Deleting the still moves the animation to the store's start.
  auto* remove = page->list()->item(0)->findChild<QToolButton*>("imageDelete");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(remove->isEnabled());
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return page->list()->itemCount() == 1; }));
  store = userStore();
  EXPECT_EQ(recordAt(store, 0).frames, 3);
  EXPECT_EQ(recordAt(store, 0).width, 100);
}

// Save pressed while a picture is written into the store waits for it: the
// device shows unsaved until the whole picture is there, and the save goes
// out after its last block.
TEST_F(ImagesPage, ASavePressedDuringAnUploadWaitsForTheWholePicture) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  const page_test::ZuviDevice device = frame->device();
  openStill(page, QSize(120, 60));
  const std::size_t before = firmware(0).received().size();
  firmware(0).hold_replies();
  QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !imageStores(0).writes(fw::kImageStore).empty(); }, 10000));
  SaveButton* saveButton = frame->sideMenu()->saveButton();
  QTest::mouseClick(saveButton, Qt::LeftButton);
  settle();
  EXPECT_TRUE(saveButton->busy());
  EXPECT_EQ(page_test::toolTipText(saveButton), "Waiting for the picture upload to end");
  firmware(0).release_replies();
  bool savedMidway = false;
  ASSERT_TRUE(processUntil([&] {
    const bool uploaded = page->list()->itemCount() == 1;
    if (!uploaded && !unsaved(device)) savedMidway = true;
    return uploaded && !unsaved(device);
  }, 30000));
  EXPECT_FALSE(savedMidway) << "marked saved while the picture was still being written";
  const auto received = firmware(0).received();
  std::size_t lastBlock = 0, save = 0;
  for (std::size_t i = before; i < received.size(); ++i) {
    if (received[i].cmd == fw::kImageStore && !received[i].payload.empty()) lastBlock = i;
    if (received[i].cmd == fw::kSave) save = i;
  }
  EXPECT_GT(save, lastBlock) << "the save stored a part of the picture";
  const StoredRecord still = recordAt(userStore(), 0);
  EXPECT_EQ(still.width, 240);
  EXPECT_EQ(still.height, 135);
  EXPECT_TRUE(processUntil([&] { return !saveButton->busy(); }));
}

// An upload shows as it goes: the picture stands after the stored ones from
// the start of its write, where it stays, with the share written so far,
// and the store's usage grows with it.
TEST_F(ImagesPage, AnUploadShowsItsProgressInTheListAndTheUsage) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  openStill(page, QSize(120, 60));
  auto* share = find<QLabel>(page, "imageStoreShare");
  ASSERT_EQ(share->text(), "0.00%");
  // The first block's answer waits: the upload's start is seen before any
  // block is written.
  firmware(0).hold_replies();
  QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
  QStringList shares, progress;
  bool shownAtStart = false;
  QRect pictureWhileAdded;
  // What the user sees, taken at each step of the write: the list's own
  // listeners of the write's progress have shown it by then.
  const auto look = [&] {
    QWidget* item = page->list()->addingItem();
    if (!item) return;
    const auto* picture = item->findChild<QWidget*>("imagePicture");
    pictureWhileAdded = QRect(picture->mapTo(page->list(), QPoint(0, 0)), picture->size());
    auto* text = item->findChild<QLabel*>("imageProgressText");
    if (text && text->isVisible() && !progress.contains(text->text())) progress << text->text();
    if (!shares.contains(share->text())) shares << share->text();
  };
  ASSERT_TRUE(processUntil([&] {
    QWidget* item = page->list()->addingItem();
    auto* text = item ? item->findChild<QLabel*>("imageProgressText") : nullptr;
    return text && text->isVisible() && firmware(0).replies_held() > 0;
  }));
  shownAtStart = page->list()->addingItem()->findChild<QLabel*>("imageProgressText")->text() == "0%";
  look();
  const auto following = (*page->store().adding.value())->progress.listen([&](const auto&) { look(); }, false);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil(
      [&] { return page->list()->itemCount() == 1 && page->editor()->uploadButton()->isEnabled(); }, 30000));
  EXPECT_TRUE(shownAtStart) << progress.join(' ').toStdString();
  EXPECT_GE(progress.size(), 3) << progress.join(' ').toStdString();
  EXPECT_GE(shares.size(), 4) << "the usage grows as the picture is written: " << shares.join(' ').toStdString();
  EXPECT_EQ(page->list()->addingItem(), nullptr) << "the picture is stored";
  settle();
  const auto* stored = page->list()->item(0)->findChild<QWidget*>("imagePicture");
  EXPECT_EQ(QRect(stored->mapTo(page->list(), QPoint(0, 0)), stored->size()), pictureWhileAdded)
      << "the picture stays where it stood while it was written";
  const StoredRecord still = recordAt(userStore(), 0);
  EXPECT_EQ(share->text(), image_list_layout::shareOf(still.length, zuvi::testing::kUserStoreSize));
}

TEST_F(ImagesPage, AnUploadTheStoreCannotHoldIsToldAndNothingIsWritten) {
  auto profile = zuvi::testing::lcd_device();
  profile.image_stores[kUserSlot] = Bytes(4096, 0xFF);
  frame = page_test::openFrame(plugProfile(profile), ConfigPage::images);
  auto* page = page_test::loadedPage<ImageAssets>(frame);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return page->store().status() == ImageListStatus::done; }));
  // Every pixel its own colour: no table helps, the record takes 2 bytes a pixel.
  Picture noise = threeFrames(QSize(64, 64));
  noise.frames.resize(1);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noise.frames[0].image.setPixelColor(x, y, QColor(x * 4, y * 4, (x ^ y) * 4));
  page->selected.set(noise);
  settle();
  QTest::mouseClick(page->editor()->uploadButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !page_test::shortMessage(page).isEmpty(); }));
  const QString told = page_test::shortMessage(page);
  EXPECT_TRUE(told.startsWith("Not enough space: need ")) << told.toStdString();
  // Told as an error, on the error colour, leaving the sizes readable.
  auto* message = find<QLabel>(page, "shortMessage");
  ASSERT_NE(message, nullptr);
  const QImage shown = message->grab().toImage();
  EXPECT_EQ(shown.pixelColor(message->width() / 2, 4).rgb(), Themes::active().colors.error.rgb());
  const auto inWindow = [this](const QWidget* widget) {
    return QRect(widget->mapTo(window(), QPoint(0, 0)), widget->size());
  };
  for (const char* size : {"imageEncodedSize", "imageStoreBytes"}) {
    auto* label = find<QLabel>(page, size);
    ASSERT_NE(label, nullptr) << size;
    EXPECT_FALSE(inWindow(message).intersects(inWindow(label))) << size;
  }
  EXPECT_EQ(page->list()->itemCount(), 0);
  EXPECT_EQ(userStore(), Bytes(4096, 0xFF)) << "nothing was written";
  EXPECT_TRUE(processUntil([&] { return page->editor()->uploadButton()->isEnabled(); }));
}

// A file the open button picks that is no picture (or not a whole one) is
// said over the canvas, naming the file; the editor keeps what it showed,
// and nothing reaches the device.
TEST_F(ImagesPage, AFileThatIsNoPictureIsSaidWhereItWasOpened) {
  QByteArray cutPng;
  {
    QBuffer buffer(&cutPng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(twoColours(80, 40).save(&buffer, "PNG"));
  }
  cutPng.truncate(cutPng.size() / 2);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool pictureShown;  // a picture is in the editor before
  };
  const Case cases[] = {{"notes.png", "These are notes, not a picture.\n", false},
                        {"cut.png", cutPng, true}};
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pictureShown) openStill(page, QSize(120, 60));
    const ImageEditResult placed = page->editor()->canvas()->editResult();
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    dialogs.answerFile(path);
    QTest::mouseClick(find<QToolButton>(page, "imageOpen"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !page_test::shortMessage(page).isEmpty(); }));
    EXPECT_EQ(page_test::shortMessage(page), AppL10n::of().image_not_opened(QString::fromLatin1(c.name)));
    // Over the canvas, on the error colour.
    auto* message = find<QLabel>(page, "shortMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(page->editor()->isAncestorOf(message));
    const QImage shown = message->grab().toImage();
    EXPECT_EQ(shown.pixelColor(message->width() / 2, 4).rgb(), Themes::active().colors.error.rgb());
    EXPECT_EQ(find<QWidget>(page, "imageEditorEmpty")->isVisible(), !c.pictureShown);
    EXPECT_EQ(page->selected.value().has_value(), c.pictureShown);
    if (c.pictureShown) {
      EXPECT_EQ(page->selected.value()->size, QSize(120, 60));
    }
    EXPECT_EQ(page->editor()->canvas()->editResult(), placed);
    EXPECT_EQ(page->editor()->uploadButton()->isEnabled(), c.pictureShown);
    delete message;
  }
  EXPECT_TRUE(imageStores(0).writes(fw::kImageStore).empty());
  EXPECT_FALSE(unsaved(frame->device()));
}

TEST_F(ImagesPage, ATapLoadsTheStoredPictureIntoTheEditor) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  page->selected.set(threeFrames(QSize(30, 20)));
  uploadAndWait(page, 1);
  page->selected.set(std::nullopt);
  settle();
  EXPECT_FALSE(page->editor()->uploadButton()->isEnabled());
  QWidget* item = page->list()->item(0);
  QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, item->height() - 5));
  ASSERT_TRUE(page->selected.value().has_value());
  EXPECT_EQ(page->selected.value()->size, QSize(240, 135)) << "the stored picture, cut to the LCD";
  EXPECT_TRUE(page->editor()->uploadButton()->isEnabled());
}

TEST_F(ImagesPage, DeveloperModeSavesTheStoreUnderTheDevicesName) {
  EXPECT_EQ(image_assets::dumpFileName(QString("Zuvi Screen Pad")), "Zuvi Screen Pad_displayAssets.bin");
  EXPECT_EQ(image_assets::dumpFileName(std::nullopt), "_displayAssets.bin");
  EXPECT_EQ(image_assets::dumpFileName(QString("../a/b\\c\n\td")), "..abcd_displayAssets.bin");
  AppSettings::devMode = true;
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(find<QWidget>(page, "imageDownload"), nullptr);
}

// A mouse event as the window system sends it, with the modifiers held.
void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    modifiers);
  QApplication::sendEvent(target, &event);
}

// Presses at `from`, moves in steps to `to` and lets go.
void dragOn(QWidget* target, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
  for (int step = 1; step <= 4; ++step)
    mouse(target, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton, modifiers);
  mouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

void wheel(QWidget* target, QPointF at, int angle) {
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

TEST_F(ImagesPage, TheCanvasMovesTurnsAndScalesThePictureAndSizesTheTarget) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  // 120 x 60 is wider than the LCD: it covers the LCD's height.
  page->selected.set(threeFrames(QSize(120, 60)));
  settle();
  CanvasViewer* canvas = page->editor()->canvas();
  const QRectF screen = canvas->screenRect();
  QRectF picture = canvas->editResult().sourceRect;
  EXPECT_EQ(picture.height(), 135);
  EXPECT_EQ(picture.width(), 270);
  EXPECT_EQ(picture.top(), screen.top());
  const double scale = canvas->viewScale();

  // A drag inside the picture moves it.
  const QPointF inside = canvas->toWidget(picture.center() + QPointF(20, 10));
  dragOn(canvas, inside, inside + QPointF(-40, 0));
  EXPECT_NEAR(canvas->editResult().sourceRect.left(), picture.left() - 40 / scale, 1e-6);
  EXPECT_EQ(canvas->editResult().sourceRect.size(), picture.size());
  picture = canvas->editResult().sourceRect;

  // A wheel notch down shrinks it by a tenth about its centre.
  wheel(canvas, canvas->toWidget(picture.center()), -120);
  EXPECT_NEAR(canvas->editResult().sourceRect.width(), picture.width() * 0.9, 1e-6);
  EXPECT_EQ(canvas->editResult().sourceRect.center(), picture.center());
  picture = canvas->editResult().sourceRect;

  // With Alt a drag turns it; with Ctrl too, in steps of 22.5 degrees.
  const QPointF centre = canvas->toWidget(picture.center());
  const QPointF start = centre + QPointF(30, 0);
  dragOn(canvas, start, centre + QPointF(30, 12), Qt::AltModifier);
  EXPECT_GT(canvas->editResult().angle, 0.1) << "clockwise on screen";
  EXPECT_EQ(canvas->editResult().sourceRect, picture) << "turning leaves the frame";
  dragOn(canvas, start, centre + QPointF(30, 20), Qt::AltModifier | Qt::ControlModifier);
  const double step = std::numbers::pi / 8;
  const double steps = canvas->editResult().angle / step;
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
  EXPECT_GT(canvas->editResult().angle, 0);

  // The target's right edge dragged in: the ratio stays and the size fields follow.
  const QPointF rightEdge = canvas->toWidget(QPointF(screen.right(), screen.center().y()));
  dragOn(canvas, rightEdge, rightEdge - QPointF(48 * scale, 0));
  const QRectF target = canvas->editResult().targetRect;
  EXPECT_NEAR(target.width(), 192, 1e-6);
  EXPECT_NEAR(target.width() / target.height(), 240.0 / 135, 1e-9);
  EXPECT_TRUE(screen.contains(target));
  EXPECT_EQ(find<NumberOptions>(page, "imageTargetWidth")->value(), 192);
  EXPECT_EQ(find<NumberOptions>(page, "imageTargetHeight")->value(), int(target.height()));

  // Holding Space, a drag pans the view and moves nothing.
  picture = canvas->editResult().sourceRect;
  canvas->setFocus();
  QTest::keyPress(canvas, Qt::Key_Space);
  EXPECT_TRUE(canvas->panning());
  const QPointF before = canvas->toWidget(screen.center());
  dragOn(canvas, inside, inside + QPointF(25, 15));
  QTest::keyRelease(canvas, Qt::Key_Space);
  EXPECT_FALSE(canvas->panning());
  EXPECT_EQ(canvas->editResult().sourceRect, picture);
  EXPECT_EQ(canvas->toWidget(screen.center()), before + QPointF(25, 15));
}

TEST_F(ImagesPage, ListItemsNeverEnlargeAPicture) {
  struct Case {
    QSize picture;
    int available;
    QSize shown;
    int item;
  };
  for (const Case& c : std::vector<Case>{{{300, 150}, 160, {140, 70}, 160},
                                         {{40, 40}, 160, {40, 40}, 125},
                                         {{140, 10}, 160, {140, 10}, 160},
                                         {{120, 60}, 180, {120, 60}, 150}}) {
    EXPECT_EQ(image_list_layout::shownSize(c.picture, c.available), c.shown) << c.picture.width();
    EXPECT_EQ(image_list_layout::itemWidth(c.picture.width(), c.available), c.item) << c.picture.width();
  }
  EXPECT_EQ(image_list_layout::shareOf(172, 1), "17200.00%") << "before the capacity is known";
  EXPECT_EQ(image_list_layout::shareOf(1, 3), "33.33%");
}

TEST_F(ImagesPage, Screenshots) {
  ImageAssets* page = openImages();
  ASSERT_NE(page, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{860, "narrow"}}) {
    window()->resize(width, 760);
    settle();
    shoot(window(), QStringLiteral("image_assets_empty_%1").arg(layout));
  }
  window()->resize(1200, 760);
  openStill(page, QSize(160, 90));
  uploadAndWait(page, 1);
  page->selected.set(threeFrames(QSize(40, 40)));
  uploadAndWait(page, 2);
  openStill(page, QSize(300, 120));
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{860, "narrow"}}) {
    window()->resize(width, 760);
    settle();
    shoot(window(), QStringLiteral("image_assets_editor_%1").arg(layout));
  }
}

}  // namespace
