#include "pages/hand_checks.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <map>
#include <optional>
#include <qpa/qwindowsysteminterface.h>

#include "pages/hand_checks_support.hpp"
#include "pages/ambient_light/range_slider.hpp"
#include "pages/analog_key/advanced_range_slider.hpp"
#include "pages/analog_key/analog_key_model.hpp"
#include "pages/lcd_screen/draggable_number.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace hand_checks {

namespace {

using program_test::settle;

// What the control shows as its value.
QString valueOf(const QWidget* control) {
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) return QString::number(slider->value());
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return spin->text();
  if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
  if (auto* range = dynamic_cast<const RangeSlider*>(control))
    return QStringLiteral("%1 - %2").arg(range->start()).arg(range->end());
  if (auto* levels = dynamic_cast<const AdvancedRangeSlider*>(control))
    return QStringLiteral("%1 - %2").arg(levels->values().first).arg(levels->values().second);
  return {};
}

// Held so that one deleted by a rebuild while others are rolled over is
// seen to be gone.
std::vector<QPointer<QWidget>> wheelControls(QWidget* page) {
  std::vector<QPointer<QWidget>> controls;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                         (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
    if (control && offered(w)) controls.push_back(w);
  }
  // Number fields are no QObject of their own kind: found by their type.
  for (QWidget* w : page->findChildren<QWidget*>())
    if (auto* field = dynamic_cast<NumberOptions*>(w); field && offered(field->lineEdit()))
      controls.push_back(field->lineEdit());
  return controls;
}

// The vertical scroll bars of the scroll areas that hold `w`, nearest first.
std::vector<QScrollBar*> scrollBarsAbove(const QWidget* w) {
  std::vector<QScrollBar*> bars;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p)) bars.push_back(area->verticalScrollBar());
  return bars;
}

// Where the handle of `slider` is drawn.
struct SliderHandle : QSlider {
  static QRect of(const QSlider* slider) {
    QStyleOptionSlider option;
    (slider->*&SliderHandle::initStyleOption)(&option);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  }
};

// Gives `control` the focus as a click does, leaving its value: a slider
// is pressed on its handle, anything else in its middle, and Escape closes
// the list a drop-down opens.
void clickToFocus(QWidget* control) {
  auto* slider = qobject_cast<QSlider*>(control);
  click(control, slider ? SliderHandle::of(slider).center() : control->rect().center());
  if (QWidget* list = QApplication::activePopupWidget()) {
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    settle();
  }
}

QDialog* closeOpenDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
      dialog->reject();
      settle();
      return dialog;
    }
  return nullptr;
}

// A key by what it stands for, which a keyboard built anew keeps.
using KeyId = std::pair<std::int64_t, std::int64_t>;  // mode, value
KeyHolder keyWithId(const Keyboard* keyboard, const KeyId& id) {
  for (const KeyHolder& key : keyboard->keys())
    if (key->value() && KeyId{key->value()->mode, key->value()->value} == id) return key;
  return nullptr;
}

using Bars = std::vector<std::pair<QPointer<QScrollBar>, int>>;

// The vertical scroll bars above `w` with where they stand.
Bars barsAt(const QWidget* w) {
  Bars bars;
  for (QScrollBar* bar : scrollBarsAbove(w)) bars.emplace_back(bar, bar->value());
  return bars;
}

bool scrolled(const Bars& bars) {
  return std::any_of(bars.begin(), bars.end(), [](const auto& b) { return b.first && b.first->value() != b.second; });
}

// One wheel notch over `control`, shown, towards where the nearest area
// that can scroll has room: what it changed that it must not.
QStringList rollOver(const QPointer<QWidget>& control, const QString& name, const std::function<Records()>& records) {
  QStringList faults;
  const QRect visible = control->visibleRegion().boundingRect();
  if (visible.isEmpty()) return faults;
  const bool focused = control->hasFocus();
  const QString what = focused ? name + QStringLiteral(" (focused)") : name;
  const QString value = valueOf(control);
  const Records held = records();
  const Bars bars = barsAt(control);
  int notches = -1;
  for (const auto& [bar, at] : bars)
    if (bar->maximum() > bar->minimum()) {
      notches = at >= bar->maximum() ? 1 : -1;
      break;
    }
  roll(control, visible.center(), notches);

  if (closeOpenDialog()) faults << what + QStringLiteral(": the wheel opened a dialog");
  if (!control) return faults << what + QStringLiteral(": the wheel rebuilt the control");
  if (valueOf(control) != value)
    faults << what + QStringLiteral(": the wheel changed \"%1\" to \"%2\"").arg(value, valueOf(control));
  if (records() != held) faults << what + QStringLiteral(": the wheel wrote to the device");
  if (!focused && control->hasFocus()) faults << what + QStringLiteral(": the wheel gave it the focus");
  const bool couldScroll = std::any_of(bars.begin(), bars.end(), [](const auto& b) {
    return b.first && b.first->maximum() > b.first->minimum();
  });
  if (couldScroll && !scrolled(bars)) faults << what + QStringLiteral(": the wheel did not scroll the page");
  return faults;
}

// Where a control stands before a choice, found again afterwards by its
// name and place: a choice may build the control anew, and two parts of a
// page may name theirs alike.
struct Standing {
  QString name;
  QPoint place;  // in the window
  Bars bars;
};

QPoint placeOf(const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); }

// The `Control` of that name nearest to `place`.
template <typename Control>
Control* controlNamed(QWidget* page, const QString& name, QPoint place) {
  Control* nearest = nullptr;
  for (Control* control : page->findChildren<Control*>())
    if (offered(control) && nameOf(control, page) == name &&
        (!nearest || (placeOf(control) - place).manhattanLength() < (placeOf(nearest) - place).manhattanLength()))
      nearest = control;
  return nearest;
}

// The faults of a choice made in the `Control` that stood as `before`: the
// focus (on it or its replacement), its place and the page's scroll stay.
template <typename Control>
QStringList keptAfterAChoice(QWidget* page, const Standing& before) {
  QStringList faults;
  const QString& name = before.name;
  // The focus the window gives back when it is active again.
  QWidget* focus = page->window()->focusWidget();
  if (!qobject_cast<Control*>(focus) || nameOf(focus, page) != name) {
    faults << name + QStringLiteral(": the choice moved the focus to %1")
                         .arg(focus ? nameOf(focus, focus->window()) : QStringLiteral("nothing"));
  }
  // A part that became shorter than its area gives back the scroll it no
  // longer has room for, and what it holds moves down by as much.
  int givenBack = 0;
  for (const auto& [bar, at] : before.bars) {
    if (!bar || bar->value() == at) continue;
    if (at > bar->maximum() && bar->value() == bar->maximum())
      givenBack += at - bar->value();
    else
      faults << name + QStringLiteral(": the choice scrolled the page from %1 to %2").arg(at).arg(bar->value());
  }
  const QPoint place = before.place + QPoint(0, givenBack);
  if (Control* now = controlNamed<Control>(page, name, place); now && placeOf(now) != place)
    faults << name + QStringLiteral(": the choice moved it from (%1, %2) to (%3, %4)")
                         .arg(place.x())
                         .arg(place.y())
                         .arg(placeOf(now).x())
                         .arg(placeOf(now).y());
  return faults;
}

// Each `Control` `page` offers with more than nothing to choose.
template <typename Control>
std::vector<Standing> standingsOf(QWidget* page, const std::function<bool(Control*)>& offersAChoice) {
  std::vector<Standing> standings;
  for (Control* control : page->findChildren<Control*>())
    if (offered(control) && offersAChoice(control)) standings.push_back({nameOf(control, page), placeOf(control), {}});
  return standings;
}

// What a user aims a click at.
bool isControl(QWidget* w) {
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QLineEdit*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
         dynamic_cast<Keyboard*>(w);
}

QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Where the thumbs of a slider are drawn, in its own coordinates; none for
// a widget that is no slider.
std::vector<QPoint> thumbsOf(QWidget* w) {
  if (auto* slider = qobject_cast<QSlider*>(w)) return {SliderHandle::of(slider).center()};
  if (auto* range = dynamic_cast<RangeSlider*>(w))
    return {range->pointOf(range->start()).toPoint(), range->pointOf(range->end()).toPoint()};
  // A level editor's thumb is its label and the line from the bar to it.
  if (auto* levels = dynamic_cast<AdvancedRangeSlider*>(w))
    return {levels->labelRect(true).center().toPoint(), levels->labelRect(false).center().toPoint(),
            levels->barPoint(true).toPoint(), levels->barPoint(false).toPoint()};
  return {};
}

// A slider with two thumbs on one track: where the track shows a value, the
// values the thumbs stand at, and how far from a press on the track the
// thumb that comes may stand, in values: half the step a level editor snaps
// to; a whole value on a range whose page takes in whole values only.
struct RangeBar {
  std::function<QPointF(double)> pointOf;
  std::pair<double, double> values;
  double maximum = 0;
  double reach = 0;
};

std::optional<RangeBar> rangeBarOf(QWidget* w) {
  if (auto* range = dynamic_cast<RangeSlider*>(w))
    return RangeBar{[range](double value) { return range->pointOf(value); }, {range->start(), range->end()},
                    range->maximum(), 1};
  if (auto* levels = dynamic_cast<AdvancedRangeSlider*>(w))
    return RangeBar{[levels](double value) { return QPointF(levels->barPoint(true).x(), levels->yOf(int(value))); },
                    {levels->values().first, levels->values().second}, double(levels->maximum()),
                    analog_key::kLevelStepUm / 2.0};
  return std::nullopt;
}

}  // namespace

void roll(QWidget* w, QPoint local, int notches) {
  QWidget* top = w->window();
  const QPoint global = w->mapToGlobal(local);
  QWindowSystemInterface::handleWheelEvent(top->windowHandle(), top->mapFromGlobal(global), global, QPoint(),
                                           QPoint(0, 120 * notches));
  settle();
}

QStringList wheelPassesOver(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  for (const QPointer<QWidget>& control : wheelControls(page)) {
    if (!control || !offered(control)) continue;
    const QString name = nameOf(control, page);
    bringIntoView(control);
    if (control->hasFocus()) control->clearFocus();
    faults << rollOver(control, name, records);
    if (!control || !offered(control)) continue;
    bringIntoView(control);
    if (!shown(control)) continue;
    clickToFocus(control);
    closeOpenDialog();
    if (!control || !control->hasFocus()) continue;
    faults << rollOver(control, name, records);
    // A field that writes when it loses the focus does so before the next
    // control's turn.
    if (control) control->clearFocus();
    settle();
  }
  return faults;
}

QStringList choicesKeepPlace(QWidget* page) {
  QStringList faults;
  for (const Standing& found :
       standingsOf<QComboBox>(page, [](QComboBox* combo) { return combo->count() > 1; })) {
    QPointer<QComboBox> combo = controlNamed<QComboBox>(page, found.name, found.place);
    if (!combo || combo->count() < 2) continue;
    bringIntoView(combo);
    if (!shown(combo)) continue;
    const Standing before{found.name, placeOf(combo), barsAt(combo)};

    click(combo, combo->rect().center());
    QAbstractItemView* list = combo->view();
    if (!list->isVisible()) {
      faults << found.name + QStringLiteral(": a click does not open its list");
      continue;
    }
    const QModelIndex next = combo->model()->index((combo->currentIndex() + 1) % combo->count(), 0);
    list->scrollTo(next);
    click(list->viewport(), list->visualRect(next).center());
    closeOpenDialog();
    faults << keptAfterAChoice<QComboBox>(page, before);
  }
  return faults;
}

QStringList ticksKeepPlace(QWidget* page) {
  QStringList faults;
  for (const Standing& found : standingsOf<QCheckBox>(page, [](QCheckBox*) { return true; })) {
    QPointer<QCheckBox> box = controlNamed<QCheckBox>(page, found.name, found.place);
    if (!box) continue;
    bringIntoView(box);
    if (!shown(box)) continue;
    const Standing before{found.name, placeOf(box), barsAt(box)};
    // On its box and text, which may take less than its width.
    click(box, QRect(QPoint(0, 0), box->sizeHint()).intersected(box->rect()).center());
    closeOpenDialog();
    faults << keptAfterAChoice<QCheckBox>(page, before);
  }
  return faults;
}

QStringList keyboardFollowsTheWidth(QWidget* page, const std::function<void(int width)>& resize) {
  // What may stand beside a board drawn smaller than its natural size: its
  // turn and flip buttons with their margins, never a panel.
  constexpr double kBesideTheBoard = 100;
  constexpr int kClickWidth = 1200;
  QStringList faults;
  if (!mainKeyboard(page)) return faults;
  std::optional<KeyId> reference;
  std::map<int, QRect> placeAt;  // of the reference key, per width, before the click
  const auto look = [&](int width, bool afterClick) {
    resize(width);
    Keyboard* keyboard = mainKeyboard(page);
    if (!keyboard) {
      faults << QStringLiteral("%1 px: no keyboard shows").arg(width);
      return;
    }
    // Keys at their natural size are as large as the board's own size hint
    // draws them; a compact board draws them larger than its width says.
    const QMargins margins = keyboard->contentsMargins();
    const double natural = keyboard->sizeHint().width() - margins.left() - margins.right();
    const double naturalScale =
        keyboard_geometry::Placement(keyboard->keys(), keyboard->usbPortPositions(),
                                     QSizeF(natural, keyboard_geometry::kUnbounded))
            .scale();
    const double drawn = keyboard->placement().outer().width();
    const QWidget* area = keyboard->parentWidget();
    while (area && !qobject_cast<const QAbstractScrollArea*>(area)) area = area->parentWidget();
    const double room = (area ? static_cast<const QAbstractScrollArea*>(area)->viewport()->width() : page->width()) -
                        margins.left() - margins.right();
    if (keyboard->placement().scale() < naturalScale * 0.99 && drawn + kBesideTheBoard < std::min(natural, room))
      faults << QStringLiteral("%1 px%2: the keys are drawn %3 px wide, their natural size is %4 px and the page has %5 px")
                    .arg(width)
                    .arg(afterClick ? QStringLiteral(" with a key chosen") : QString())
                    .arg(drawn, 0, 'f', 0)
                    .arg(natural, 0, 'f', 0)
                    .arg(room, 0, 'f', 0);
    if (!reference) {
      const KeyHolder middle = keyboard->keyAt(keyboard->rect().center());
      const KeyHolder key = middle ? middle : keyboard->keys().front();
      reference = KeyId{key->value()->mode, key->value()->value};
    }
    const KeyHolder key = keyWithId(keyboard, *reference);
    if (!key) return;
    const QRect place = keyboard->keyBox(key).toAlignedRect().translated(keyboard->mapTo(page->window(), QPoint(0, 0)));
    if (!afterClick) {
      placeAt[width] = place;
    } else if (placeAt.count(width) && placeAt[width] != place) {
      faults << QStringLiteral("%1 px: once a key is chosen the key %2 moves from (%3, %4, %5 × %6) to (%7, %8, %9 × %10)")
                    .arg(width)
                    .arg(key->value()->label.simplified())
                    .arg(placeAt[width].x())
                    .arg(placeAt[width].y())
                    .arg(placeAt[width].width())
                    .arg(placeAt[width].height())
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
    }
  };

  for (int width = 700; width <= 1920; width += 50) look(width, false);
  resize(kClickWidth);
  if (Keyboard* keyboard = mainKeyboard(page); keyboard && reference) {
    if (const KeyHolder key = keyWithId(keyboard, *reference)) {
      click(keyboard, keyboard->keyBox(key).center().toPoint());
      closeOpenDialog();
    }
  }
  look(kClickWidth, true);
  for (int width = 700; width <= 1920; width += 50) look(width, true);
  return faults;
}

Places placesOf(QWidget* root) {
  Places places;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (w->isVisible() && isControl(w)) places.emplace_back(w, onScreen(w));
  return places;
}

QStringList movedSince(QWidget* root, const Places& before) {
  QStringList faults;
  for (const auto& [control, place] : before) {
    if (!control || !control->isVisible()) continue;
    if (const QRect now = onScreen(control); now != place)
      faults << QStringLiteral("%1 moves from %2 to %3").arg(nameOf(control, root), rectText(place), rectText(now));
  }
  return faults;
}

namespace {

// Runs `visit` for each thumb of each slider and range bar `page` offers, with
// the slider scrolled into view and what a fault names it by; `visit`
// answers false once the slider is gone.
void forEachThumb(QWidget* page,
                  const std::function<bool(const QPointer<QWidget>& slider, std::size_t thumb, const QString& what)>& visit) {
  std::vector<QPointer<QWidget>> sliders;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (!thumbsOf(w).empty() && offered(w)) sliders.push_back(w);
  for (const QPointer<QWidget>& slider : sliders) {
    if (!slider || !offered(slider)) continue;
    const QString name = nameOf(slider, page);
    bringIntoView(slider);
    if (!shown(slider)) continue;
    const std::size_t count = thumbsOf(slider).size();
    for (std::size_t thumb = 0; thumb < count && slider; ++thumb)
      if (!visit(slider, thumb, count > 1 ? name + QStringLiteral(" (thumb %1)").arg(thumb + 1) : name)) break;
  }
}

}  // namespace

QStringList thumbClicksMoveNothing(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  forEachThumb(page, [&](const QPointer<QWidget>& slider, std::size_t thumb, const QString& what) {
    const QString value = valueOf(slider);
    const Records held = records();
    const quint64 marked = changesMarked();
    click(slider, thumbsOf(slider)[thumb] - QPoint(1, 0));
    if (closeOpenDialog()) faults << what + QStringLiteral(": the click opened a dialog");
    if (!slider) {
      faults << what + QStringLiteral(": the click rebuilt the slider");
      return false;
    }
    if (valueOf(slider) != value)
      faults << what + QStringLiteral(": the click changed \"%1\" to \"%2\"").arg(value, valueOf(slider));
    if (records() != held) faults << what + QStringLiteral(": the click wrote to the device");
    if (changesMarked() != marked) faults << what + QStringLiteral(": the click marked the device unsaved");
    return true;
  });
  return faults;
}

namespace {

bool horizontal(const QWidget* w) {
  if (auto* slider = qobject_cast<const QSlider*>(w)) return slider->orientation() == Qt::Horizontal;
  return !dynamic_cast<const AdvancedRangeSlider*>(w);
}

}  // namespace

QStringList dragsBackChangeNothing(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  forEachThumb(page, [&](const QPointer<QWidget>& slider, std::size_t thumb, const QString& what) {
    const QPoint at = thumbsOf(slider)[thumb];
    const bool across = horizontal(slider);
    const int length = across ? slider->width() : slider->height();
    const int from = across ? at.x() : at.y();
    // Towards the end with more room first.
    const int towards = from < length / 2 ? 1 : -1;
    for (const int direction : {towards, -towards}) {
      const QPoint away = at + (across ? QPoint(direction * length / 3, 0) : QPoint(0, direction * length / 3));
      const QString value = valueOf(slider);
      const Records held = records();
      const quint64 marked = changesMarked();
      bool moved = false;
      dragAwayAndBack(slider, at, away, [&] { moved = valueOf(slider) != value; });
      if (closeOpenDialog()) faults << what + QStringLiteral(": the drag opened a dialog");
      if (!slider) {
        faults << what + QStringLiteral(": the drag rebuilt the slider");
        return false;
      }
      if (valueOf(slider) != value)
        faults << what + QStringLiteral(": dragged away and back, it changed \"%1\" to \"%2\"").arg(value, valueOf(slider));
      if (records() != held) faults << what + QStringLiteral(": dragged away and back, it wrote to the device");
      if (changesMarked() != marked)
        faults << what + QStringLiteral(": dragged away and back, it marked the device unsaved");
      if (moved) break;
    }
    return true;
  });
  return faults;
}

namespace {

// Where the groove of `slider` is laid out.
struct SliderGroove : QSlider {
  static QRect of(const QSlider* slider) {
    QStyleOptionSlider option;
    (slider->*&SliderGroove::initStyleOption)(&option);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  }
};

// Along `slider`'s track: the centre of its thumb at its value and at either
// end, the thumb's length, and how far a step moves it.
struct ThumbTravel {
  int at, low, high, length;
  double step;
};

ThumbTravel travelOf(const QSlider* slider) {
  const bool horizontal = slider->orientation() == Qt::Horizontal;
  const auto along = [horizontal](QPoint p) { return horizontal ? p.x() : p.y(); };
  const QRect thumb = SliderHandle::of(slider);
  const QRect groove = SliderGroove::of(slider);
  const int length = horizontal ? thumb.width() : thumb.height();
  const int middle = along(thumb.center() - thumb.topLeft());
  const int low = along(groove.topLeft()) + middle;
  const int high = along(groove.bottomRight()) + 1 - length + middle;
  return {along(thumb.center()), low, high, length,
          double(high - low) * std::max(1, slider->singleStep()) / (slider->maximum() - slider->minimum())};
}

std::size_t writesOfAll(const Records& records, const std::function<std::size_t(Records::key_type)>& writesOf) {
  std::size_t writes = 0;
  for (const auto& [key, record] : records) writes += writesOf(key);
  return writes;
}

// The track presses of the sliders with two thumbs: the thumb nearer to the
// press comes there.
QStringList rangeBarTrackPresses(QWidget* page, const std::function<Records()>& records,
                                 const std::function<std::size_t(Records::key_type)>& writesOf) {
  // Farther from a thumb than it takes to press on it.
  constexpr double kOffThumb = 12;
  QStringList faults;
  std::vector<QPointer<QWidget>> bars;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (rangeBarOf(w) && offered(w)) bars.push_back(w);
  for (const QPointer<QWidget>& bar : bars) {
    if (!bar || !offered(bar)) continue;
    const QString name = nameOf(bar, page);
    bringIntoView(bar);
    if (!shown(bar)) continue;
    // Near either end, then in the middle.
    for (const double aim : {0.1, 0.9, 0.5}) {
      const RangeBar before = *rangeBarOf(bar);
      const QPointF pressed = before.pointOf(aim * before.maximum);
      const auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
      if (std::min(distance(pressed, before.pointOf(before.values.first)),
                   distance(pressed, before.pointOf(before.values.second))) < kOffThumb)
        continue;
      const QString what = name + QStringLiteral(" pressed at %1 (%2)").arg(aim * before.maximum).arg(valueOf(bar));
      const Records held = records();
      const std::size_t writes = writesOfAll(held, writesOf);
      const quint64 marked = changesMarked();
      click(bar, pressed.toPoint());
      if (closeOpenDialog()) faults << what + QStringLiteral(": the press opened a dialog");
      if (!bar) {
        faults << what + QStringLiteral(": the press rebuilt the slider");
        break;
      }
      const RangeBar after = *rangeBarOf(bar);
      const double off = std::min(distance(pressed, after.pointOf(after.values.first)),
                                  distance(pressed, after.pointOf(after.values.second)));
      if (off > distance(after.pointOf(0), after.pointOf(after.reach)) + 1)
        faults << what + QStringLiteral(": no thumb came to the press (now %1)").arg(valueOf(bar));
      const std::size_t written = writesOfAll(records(), writesOf) - writes;
      if (written != 1) faults << what + QStringLiteral(": %1 writes reached the device, not one").arg(written);
      if (changesMarked() == marked) faults << what + QStringLiteral(": the device was not marked unsaved");
    }
  }
  return faults;
}

}  // namespace

QStringList trackPressesBringTheThumb(QWidget* page, const std::function<Records()>& records,
                                      const std::function<std::size_t(Records::key_type)>& writesOf) {
  QStringList faults;
  std::vector<QPointer<QSlider>> sliders;
  for (QSlider* slider : page->findChildren<QSlider*>())
    if (offered(slider) && slider->maximum() > slider->minimum()) sliders.push_back(slider);
  for (const QPointer<QSlider>& slider : sliders) {
    if (!slider || !offered(slider)) continue;
    const QString name = nameOf(slider, page);
    bringIntoView(slider);
    if (!shown(slider)) continue;
    // Near either end, then in the middle: one of them is more than a
    // page step away.
    for (const int aim : {0, 1, 2}) {
      const ThumbTravel travel = travelOf(slider);
      const int pressed = aim == 0   ? travel.low + travel.length / 4
                          : aim == 1 ? travel.high - travel.length / 4
                                     : (travel.low + travel.high) / 2;
      // Off the thumb by its length at least.
      if (std::abs(pressed - travel.at) < 2 * travel.length) continue;
      const QString what = name + QStringLiteral(" pressed at %1 (thumb at %2)").arg(pressed).arg(travel.at);
      const QString value = valueOf(slider);
      const Records held = records();
      const std::size_t writes = writesOfAll(held, writesOf);
      const quint64 marked = changesMarked();
      const bool horizontal = slider->orientation() == Qt::Horizontal;
      const QPoint centre = slider->rect().center();
      click(slider, horizontal ? QPoint(pressed, centre.y()) : QPoint(centre.x(), pressed));
      if (closeOpenDialog()) faults << what + QStringLiteral(": the press opened a dialog");
      if (!slider) {
        faults << what + QStringLiteral(": the press rebuilt the slider");
        break;
      }
      const int now = travelOf(slider).at;
      if (std::abs(now - pressed) > travel.step / 2 + 1)
        faults << what + QStringLiteral(": the thumb went to %1 (from \"%2\" to \"%3\")")
                             .arg(now)
                             .arg(value, valueOf(slider));
      const std::size_t written = writesOfAll(records(), writesOf) - writes;
      if (written != 1) faults << what + QStringLiteral(": %1 writes reached the device, not one").arg(written);
      if (changesMarked() == marked) faults << what + QStringLiteral(": the device was not marked unsaved");
    }
  }
  faults << rangeBarTrackPresses(page, records, writesOf);
  return faults;
}

QStringList clickMovesNothing(QWidget* root, QWidget* target, QPoint local, const std::function<bool()>& brought) {
  const Places before = placesOf(root);
  const QString name = nameOf(target, root);
  click(target, local);
  if (!program_test::processUntil(brought)) return {QStringLiteral("a click on %1 did not bring what it is for").arg(name)};
  settle();
  QStringList faults;
  for (const QString& moved : movedSince(root, before)) faults << QStringLiteral("after a click on %1, %2").arg(name, moved);
  return faults;
}

namespace {

// Scrolls each area that holds `w`, nearest first, until `w` stands at its
// top or the area's end shows: a click that shortens the page below `w`
// then moves it, as it moves it for a user who scrolled there.
void scrollDownTo(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget()) {
      QScrollBar* bar = area->verticalScrollBar();
      bar->setValue(std::min(bar->maximum(), w->mapTo(area->widget(), QPoint(0, 0)).y()));
    }
  settle();
}

// Where a user clicks a button: on its mark and text, which may take less
// than its width.
QPoint aimAt(const QAbstractButton* button) {
  return QRect(QPoint(0, 0), button->sizeHint()).intersected(button->rect()).center();
}

// The checkable button of that name nearest to `place` (in the window).
QAbstractButton* toggleNamed(QWidget* page, const QString& name, QPoint place) {
  QAbstractButton* nearest = nullptr;
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
    if (b->isCheckable() && offered(b) && nameOf(b, page) == name &&
        (!nearest || (placeOf(b) - place).manhattanLength() < (placeOf(nearest) - place).manhattanLength()))
      nearest = b;
  return nearest;
}

}  // namespace

QStringList switchClicksKeepPlace(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  const auto checkable = [](QAbstractButton* button) { return button->isCheckable(); };
  for (const Standing& found : standingsOf<QAbstractButton>(page, checkable)) {
    QPointer<QAbstractButton> button = toggleNamed(page, found.name, found.place);
    if (!button) continue;
    scrollDownTo(button);
    if (!shown(button)) continue;
    const QRect before = onScreen(button);
    const QPoint place = placeOf(button);
    const bool wasChecked = button->isChecked();
    std::vector<Standing> checkedBefore;
    for (const Standing& other : standingsOf<QAbstractButton>(page, checkable))
      if (QAbstractButton* b = toggleNamed(page, other.name, other.place); b && b != button && b->isChecked())
        checkedBefore.push_back(other);

    click(button, aimAt(button));
    closeOpenDialog();
    records();
    settle();
    QAbstractButton* now = toggleNamed(page, found.name, place);
    if (!now) {
      faults << found.name + QStringLiteral(": the click took it away");
      continue;
    }
    if (onScreen(now) != before)
      faults << found.name + QStringLiteral(": the click moved it from %1 to %2").arg(rectText(before), rectText(onScreen(now)));
    if (now->isChecked() == wasChecked) continue;
    // Back as it was: a chip chosen in place of another gives way to that
    // one again; anything else is clicked once more.
    QAbstractButton* back = now;
    if (!wasChecked)
      for (const Standing& other : checkedBefore)
        if (QAbstractButton* b = toggleNamed(page, other.name, other.place); b && !b->isChecked()) {
          back = b;
          break;
        }
    click(back, aimAt(back));
    closeOpenDialog();
    records();
    settle();
  }
  return faults;
}

QStringList dragsStartFromTheTypedNumber(QWidget* page) {
  constexpr int kAbove = 30;
  constexpr int kDrag = 4;
  QStringList faults;
  std::vector<QPointer<QWidget>> numbers;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (dynamic_cast<DraggableNumber*>(w) && offered(w)) numbers.push_back(w);
  for (const QPointer<QWidget>& held : numbers) {
    auto* number = dynamic_cast<DraggableNumber*>(held.data());
    if (!number || !offered(number)) continue;
    const QString name = nameOf(number, page);
    bringIntoView(number);
    if (!shown(number)) continue;
    QLineEdit* field = number->field()->lineEdit();
    const int typed = int(number->field()->value()) + kAbove;
    click(field, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(typed));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    if (!held) {
      faults << name + QStringLiteral(": typing rebuilt it");
      continue;
    }
    if (field->text() != QString::number(typed)) {
      faults << name + QStringLiteral(": typed %1, it shows \"%2\"").arg(typed).arg(field->text());
      continue;
    }
    QLabel* label = number->label();
    QWindow* window = label->window()->windowHandle();
    const QPoint at = label->mapTo(label->window(), label->rect().center());
    QTest::mouseMove(window, at);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(kDrag, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(kDrag, 0));
    settle();
    if (!held) {
      faults << name + QStringLiteral(": the drag rebuilt it");
      continue;
    }
    const int dragged = field->text().toInt();
    if (dragged <= typed || dragged > typed + kDrag)
      faults << name + QStringLiteral(": typed %1 and dragged %2 px to the right, it shows %3")
                           .arg(typed)
                           .arg(kDrag)
                           .arg(field->text());
  }
  return faults;
}

namespace {

// What a user types into: a line, a text, a number field or spin box (the
// line inside a spin box or drop-down is theirs).
bool typedInto(const QWidget* w) {
  if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
      qobject_cast<const QTextEdit*>(w))
    return true;
  const QWidget* holder = w->parentWidget();
  return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(holder) &&
         !qobject_cast<const QComboBox*>(holder);
}

// A click into the middle of `field` (into a text's viewport) and away from
// any dialog it brings; false where the field does not show.
bool clickInto(QWidget* field) {
  if (!clickIntoField(field)) return false;
  closeOpenDialog();
  return true;
}

}  // namespace

QStringList fieldsLeftUntypedWriteNothing(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  std::vector<QPointer<QWidget>> fields;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (typedInto(w) && offered(w)) fields.push_back(w);
  // Each field left as it was entered; then each line once Enter confirmed
  // what it holds.
  for (const bool enter : {false, true}) {
    for (std::size_t at = 0; at < fields.size(); ++at) {
      const QPointer<QWidget>& field = fields[at];
      if (!field || !offered(field) || (enter && !qobject_cast<QLineEdit*>(field))) continue;
      const QString what = nameOf(field, page) + (enter ? QStringLiteral(" (with Enter)") : QString());
      const Records held = records();
      const quint64 marked = changesMarked();
      if (!clickInto(field)) continue;
      if (enter && field->hasFocus()) {
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        closeOpenDialog();
      }
      bool left = false;
      for (std::size_t next = at + 1; next < fields.size() && !left; ++next)
        left = fields[next] && offered(fields[next]) && clickInto(fields[next]);
      if (!left && field && field->hasFocus()) {
        field->clearFocus();
        settle();
      }
      if (records() != held) faults << what + QStringLiteral(": entered and left untyped, it wrote to the device");
      if (changesMarked() != marked)
        faults << what + QStringLiteral(": entered and left untyped, it marked the device unsaved");
    }
  }
  return faults;
}

}  // namespace hand_checks
