/*
 * Lets the user pick keys on a drawn keyboard or on the buttons below it, both working on one
 * shared list of key holders. A click on a button is passed to the keyboard as a tap request, and
 * the keyboard's callback then recolours the buttons from the list. Switching the OS layout must
 * replace the known rows first, then the picks, and build the widgets last, because each step
 * looks up what the one before it made. Holders are compared by identity, not by content. OK
 * copies the rows out of the holders, so the caller gets plain values.
 */
#include "widgets/key_options/keyboard_keys_dialog.hpp"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "logic/keys/qwerty.hpp"
#include "logic/keys/selected_os_key_layout.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/dialog_window_fit.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

// The dialog leaves this much of its parent's window showing on each side.
constexpr int kWindowInset = 1;
// The drawn keyboard takes at most this share of the window's height.
constexpr double kKeyboardShare = 0.6;
constexpr int kAddedKeySpacing = 2;
constexpr int kAddedKeyHeight = 32;

// One choice of the OS layout: a radio mark in the scheme's colours and its
// text, in a tile of a fixed width.
class OsTile : public QRadioButton {
 public:
  OsTile(const QString& text, int width) : QRadioButton(text) {
    setFixedSize(width, ui::kControlHeight);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the halo in paintEvent()
    // depends on.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  // The whole tile takes clicks, because paintEvent() places mark and text itself and not where
  // the style's own hit area expects them.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre lies 8 + 20 / 2 = 18 pixels from the left, which is also the halo's radius, so
    // the halo just touches the tile's edge.
    const QPointF centre(kHalo + kMark / 2.0, height() / 2.0);
    // The focus halo shows once the keyboard moves the focus, as on the buttons.
    const bool focusShown = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (underMouse() || focusShown) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(colors.primary, focusShown ? 0.16 : 0.08));
      p.drawEllipse(centre, kMark / 2.0 + kHalo, kMark / 2.0 + kHalo);
    }
    const QColor mark = isChecked() ? colors.primary : colors.onSurfaceVariant;
    p.setPen(QPen(mark, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and straddles its path, so a radius of 10 - 1 = 9 gives a ring whose outer
    // diameter is exactly kMark.
    p.drawEllipse(centre, kMark / 2.0 - 1, kMark / 2.0 - 1);
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(mark);
      p.drawEllipse(centre, kMark / 4.0, kMark / 4.0);
    }
    p.setPen(colors.onSurface);
    const QRect label = rect().adjusted(2 * kHalo + kMark + ui::kSpaceXs, 0, 0, 0);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
  }

 private:
  static constexpr int kMark = 20;  // the ring's diameter
  static constexpr int kHalo = 8;   // the hover halo around it
};

// A button of a key that the drawing lacks: filled in the light primary
// colour while its key is picked, in the dialog's own colour otherwise. A
// click does not toggle it; the keyboard's selection rules decide.
class AddedKeyButton : public QPushButton {
 public:
  explicit AddedKeyButton(const QString& text) : QPushButton(text) {
    setCheckable(true);
    // Push buttons in a dialog are auto-default, so without this Enter could click a focused key
    // button.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }

  QSize sizeHint() const override {
    return {textLineWidth(text(), fontMetrics()) + 2 * ui::kSpaceS, kAddedKeyHeight};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // Qt calls this on a click before it emits clicked(). Left empty, it keeps the old state until
  // markAddedKeys() sets the new one from the selection.
  void nextCheckState() override {}

  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    QColor fill = isChecked() ? colors.primaryContainer : palette().color(QPalette::Window);
    const QColor label = isChecked() ? colors.onPrimaryContainer : colors.onSurface;
    if (isDown() || underMouse()) fill = blend(fill, label, isDown() ? 0.12 : 0.08);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.outlineVariant, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::kRadiusS, ui::kRadiusS);
    p.setPen(label);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  // Moves each channel from base towards layer by share and drops any alpha. The 0.5 rounds, since
  // int() cuts off: base 200, layer 100 and share 0.12 give 188.5, so 188.
  static QColor blend(const QColor& base, const QColor& layer, double share) {
    auto mix = [share](int b, int l) { return int(b + (l - b) * share + 0.5); };
    return QColor(mix(base.red(), layer.red()), mix(base.green(), layer.green()), mix(base.blue(), layer.blue()));
  }
};

// Measures the parent's top-level window, not the parent itself. Without a parent the primary
// screen's free area stands in, and without a screen a fixed size.
QSize windowSize(QWidget* parent) {
  if (parent) return parent->window()->size();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableSize() : QSize(1280, 800);
}

const QList<KeyLayout>& addedKeys() {
  return SelectedOsKeyLayout::osIndex() == SelectedOsKeyLayout::kWindows ? Qwerty::winAdded() : Qwerty::macAdded();
}

}  // namespace

// keys_ is filled in the initialiser list because holderFor() searches it when the starting picks
// are turned into holders. Those picks must be in selection_ before showLayout() builds the
// widgets that show them.
KeyboardKeysDialog::KeyboardKeysDialog(const QString& title, const QList<KeyLayout>& selected,
                                       SelectionLimits limits, Picked picked, OsChosen osChosen, QWidget* parent)
    : limits_(std::move(limits)), keys_(holdKeys(SelectedOsKeyLayout::keyLayouts())) {
  prepareDialog(this, parent);
  // It takes all the room its window gives it, also as the window changes.
  dialog_window_fit::follow(this, [](QSize room) { return room; });
  setObjectName(QStringLiteral("keyboardKeysDialog"));
  const QSize window = windowSize(parent);
  // Set before showLayout(), which uses it as the keyboard's maximum height: a window 1000 high
  // allows 600.
  keyboardHeight_ = int(window.height() * kKeyboardShare);
  QVBoxLayout* column = dialogColumn(this, title, 0);
  resize(window - QSize(2 * kWindowInset, 2 * kWindowInset));
  for (const KeyLayout& row : selected) selection_->push_back(holderFor(row));

  auto* osRow = new QHBoxLayout;
  auto* os = new QButtonGroup(this);
  const struct {
    const char* name;
    QString text;
    int width;
    int osIndex;
  } tiles[] = {{"osWin", QStringLiteral("Win"), 120, SelectedOsKeyLayout::kWindows},
               {"osLinuxMac", QStringLiteral("Linux/Mac"), 180, SelectedOsKeyLayout::kLinuxMac}};
  for (const auto& tile : tiles) {
    auto* radio = new OsTile(tile.text, tile.width);
    radio->setObjectName(QString::fromLatin1(tile.name));
    radio->setChecked(tile.osIndex == SelectedOsKeyLayout::osIndex());
    os->addButton(radio, tile.osIndex);
    osRow->addWidget(radio);
  }
  osRow->addStretch();
  column->addLayout(osRow);
  // idClicked comes from user clicks only, so the setChecked() calls above do not land here. A
  // click on the tile already chosen ends early, which spares a rebuild. osChosen runs last, so
  // its receiver already finds the new layout selected.
  connect(os, &QButtonGroup::idClicked, this, [this, osChosen = std::move(osChosen)](int osIndex) {
    if (osIndex == SelectedOsKeyLayout::osIndex()) return;
    chooseOs(osIndex);
    if (osChosen) osChosen();
  });

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  content_ = new QVBoxLayout(content);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(ui::kSpaceM);
  // This stretch stays last, since showLayout() inserts at positions 0 and 1; it takes the spare
  // height below the buttons.
  content_->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("keyboardKeysScroll"));
  scroll->setWidget(content);
  // The content follows the viewport's width, so the buttons can wrap into more rows; the
  // horizontal bar is switched off below.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  showLayout();

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* ok = makeButton(QStringLiteral("OK"), ButtonVariant::text);
  ok->setObjectName(QStringLiteral("ok"));
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  actions->addWidget(ok);
  actions->addWidget(cancel);
  column->addLayout(actions);
  // The rows are copied before the dialog closes, and the callback runs after accept().
  connect(ok, &QPushButton::clicked, this, [this, picked = std::move(picked)] {
    const QList<KeyLayout> rows = selection();
    accept();
    if (picked) picked(rows);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void KeyboardKeysDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The drawn keyboard keeps its share of the window as the window changes.
  keyboardHeight_ = int(windowSize(parentWidget()).height() * kKeyboardShare);
  // A resize can arrive before showLayout() has made the keyboard; the stored height is then
  // applied there.
  if (keyboard_) keyboard_->setMaximumHeight(keyboardHeight_);
}

QList<KeyLayout> KeyboardKeysDialog::selection() const {
  QList<KeyLayout> rows;
  for (const KeyHolder& holder : *selection_) rows.append(*holder->value());
  return rows;
}

// keys_ must be replaced before the loop, as holderFor() searches it. Each pick is replaced in its
// own place, so the pick order survives the switch. The old holder lives until the assignment, so
// the row passed in stays valid during the search.
void KeyboardKeysDialog::chooseOs(int osIndex) {
  SelectedOsKeyLayout::select(osIndex);
  keys_ = holdKeys(SelectedOsKeyLayout::keyLayouts());
  // The picks carry over as the same modifiers and keys of the new layout.
  for (KeyHolder& holder : *selection_) holder = holderFor(*holder->value());
  showLayout();
}

// Runs once from the constructor, where both deletes meet null, and again after each OS switch.
// Deleting a widget also takes it out of the layout, so the new ones can go in at the same
// positions. addedButtons_ has to be emptied as well, or it would keep pointers to deleted
// buttons.
void KeyboardKeysDialog::showLayout() {
  delete keyboard_;
  delete addedKeys_;
  addedButtons_.clear();

  keyboard_ = new Keyboard(keys_, selection_,
                           {.selectionLimit = limits_, .onKeySelected = [this](const KeyHolders&) { markAddedKeys(); }});
  // As high as it draws at the full width, within its share of the window.
  keyboard_->setMaximumHeight(keyboardHeight_);
  content_->insertWidget(0, keyboard_);

  addedKeys_ = new QWidget;
  addedKeys_->setObjectName(QStringLiteral("addedKeys"));
  auto* flow = new FlowLayout(kAddedKeySpacing, addedKeys_);
  for (const KeyLayout& row : addedKeys()) {
    const KeyHolder holder = holderFor(row);
    auto* button = new AddedKeyButton(row.label);
    button->setObjectName(QStringLiteral("addedKey%1").arg(row.value));
    flow->addWidget(button);
    addedButtons_.emplace_back(holder, button);
    // The click goes through the keyboard instead of changing selection_ here, so the selection
    // limits apply to these keys too.
    connect(button, &QPushButton::clicked, this, [this, holder] { keyboard_->keyTapRequest().set(holder); });
  }
  content_->insertWidget(1, addedKeys_);
  // Shows the picks carried over from the start or from the former layout, for which no selection
  // callback needs to come.
  markAddedKeys();
}

// Compares holder pointers: a button is marked only if selection_ contains the very holder stored
// with it.
void KeyboardKeysDialog::markAddedKeys() {
  for (const auto& [holder, button] : addedButtons_)
    button->setChecked(std::find(selection_->begin(), selection_->end(), holder) != selection_->end());
}

// Takes the first row where both mode and value match, since the value alone does not tell a
// modifier from a key.
KeyHolder KeyboardKeysDialog::holderFor(const KeyLayout& row) const {
  for (const KeyHolder& holder : keys_)
    if (holder->value()->mode == row.mode && holder->value()->value == row.value) return holder;
  return std::make_shared<StateData<KeyLayout>>(row);
}
