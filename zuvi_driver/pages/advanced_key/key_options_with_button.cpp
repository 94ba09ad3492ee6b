/*
 * Builds the palette with the Done and Delete buttons above it and connects them to the editor's
 * callbacks. The constructor creates the widgets and fixes the height; resizeEvent then sets the
 * palette's width and all positions, as these depend on the room given.
 */
#include "pages/advanced_key/key_options_with_button.hpp"

#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/keyboard/key_draggable_list.hpp"

namespace {

constexpr QSize kEditorButton(90, 32);
constexpr int kButtonsTop = 10;
constexpr int kDoneRight = 23;
constexpr int kDeleteRight = 125;
constexpr int kSmallestPalette = 200;
// The buttons stand in a row of their own above the palette, clear of its
// group headings.
constexpr int kButtonRow = 50;

}  // namespace

QPushButton* makeDoneButton(QWidget* parent, std::function<void()> onDone) {
  // The scheme's accent: the program draws no colour outside its scheme.
  auto* done = new ThemedButton(AppL10n::of().done(), ButtonVariant::filled, true, parent);
  done->setObjectName(QStringLiteral("editorDone"));
  done->setFixedSize(kEditorButton);
  // The callback is called without a test, so it must be set: an empty std::function would throw
  // on the click. The same holds for Delete.
  QObject::connect(done, &QPushButton::clicked, done, [onDone] { onDone(); });
  return done;
}

QPushButton* makeDeleteButton(QWidget* parent, std::function<void()> onDelete) {
  auto* remove = new ThemedButton(AppL10n::of().delete_(), ButtonVariant::danger, true, parent);
  remove->setObjectName(QStringLiteral("editorDelete"));
  remove->setFixedSize(kEditorButton);
  QObject::connect(remove, &QPushButton::clicked, remove, [onDelete] { onDelete(); });
  return remove;
}

void placeDoneAndDelete(QWidget* done, QWidget* remove, int width) {
  // Both offsets count from the right edge to the button's right side. At width 400, Done starts
  // at 400 - 23 - 90 = 287 and Delete at 185, leaving 12 pixels between them.
  done->move(width - kDoneRight - done->width(), kButtonsTop);
  remove->move(width - kDeleteRight - remove->width(), kButtonsTop);
  done->raise();
  remove->raise();
}

KeyOptionsWithButton::KeyOptionsWithButton(DeviceConfiguration& config, StateData<bool>& dragging, Options options,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("keyOptionsWithButton"));
  setFixedHeight(kButtonRow + KeyDraggableList::kHeight);
  setMinimumWidth(kSmallestPalette);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  KeyDraggableList::Options paletteOptions;
  paletteOptions.width = kSmallestPalette;
  // The lambdas keep a reference to the caller's flag, so it must stay alive as long as the
  // palette can call them.
  paletteOptions.onDragStarted = [&dragging] { dragging.set(true); };
  paletteOptions.onDragEnd = [&dragging] { dragging.set(false); };
  paletteOptions.onKeyTapped = options.onKeyPicked;
  palette_ = new KeyDraggableList(config, std::move(paletteOptions), this);
  done_ = makeDoneButton(this, std::move(options.onDone));
  delete_ = makeDeleteButton(this, std::move(options.onDelete));
}

void KeyOptionsWithButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  logDebug(QStringLiteral("constraints.maxWidth: %1").arg(width()));
  // The palette was built at its smallest width, 200, and takes the real one here.
  palette_->setWidth(width());
  palette_->move(0, kButtonRow);
  placeDoneAndDelete(done_, delete_, width());
}
