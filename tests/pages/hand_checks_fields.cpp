#include "pages/hand_checks_fields.hpp"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWindow>
#include <QtMath>
#include <map>
#include <vector>

#include "pages/hand_checks_support.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "program_core/ui_test_support.hpp"
#include "widgets/common/number_options.hpp"

namespace hand_checks {

namespace {

using program_test::settle;

// Past this many characters a field is taken to have no room of its own.
constexpr int kMostTyped = 300;
const QChar kNonAscii(0xE4);  // "ä"

// The name a user would know the field by: its own object name or that of
// the nearest named widget that holds it, within `root`; a number field by
// the name its page gave it.
QString fieldName(const QWidget* field, const QWidget* root) {
  for (const QWidget* w = field; w && w != root; w = w->parentWidget()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && name != QLatin1String("numberField") && name != QLatin1String("numberOptions")) return name;
  }
  return QStringLiteral("(unnamed %1)").arg(QString::fromLatin1(field->metaObject()->className()));
}

// Fields that hold nothing the device or the program keeps: the argument of
// an action the user starts (the service binary's path) and the picture
// being composed, which only its upload writes. Leaving lets them go; the
// images page asks first once a picture is edited, which its own tests see
// to (no picture shows here).
bool holdsNoRecord(const QWidget* field) {
  for (const QWidget* w = field; w; w = w->parentWidget())
    if (w->objectName() == QLatin1String("servicePath") || w->objectName() == QLatin1String("imageEditor")) return true;
  return false;
}

bool insideNumberField(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (dynamic_cast<const NumberOptions*>(p)) return true;
  return false;
}

// A field a user types text into: a line (not the line of a spin box,
// drop-down or number field) or a text of several lines, not read-only.
bool textField(const QWidget* w) {
  if (auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  auto* line = qobject_cast<const QLineEdit*>(w);
  if (!line || line->isReadOnly()) return false;
  const QWidget* holder = w->parentWidget();
  return !qobject_cast<const QAbstractSpinBox*>(holder) && !qobject_cast<const QComboBox*>(holder) &&
         !insideNumberField(w);
}

bool numberLine(const QWidget* w) {
  auto* line = qobject_cast<const QLineEdit*>(w);
  return line && !line->isReadOnly() && insideNumberField(w);
}

bool editableField(const QWidget* w) { return textField(w) || numberLine(w); }

QString textOf(const QWidget* field) {
  if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
  return {};
}

bool masked(const QWidget* field) {
  auto* line = qobject_cast<const QLineEdit*>(field);
  return line && line->echoMode() != QLineEdit::Normal;
}

// A text as a fault shows it: a hidden one by its length only.
QString quoted(const QWidget* field, const QString& text) {
  if (masked(field)) return QStringLiteral("%1 hidden characters").arg(text.size());
  return QLatin1Char('"') + (text.size() > 40 ? text.left(18) + QStringLiteral("…") + text.right(18) : text) +
         QLatin1Char('"');
}

// Fields of `root` for which `wanted` holds, in the order the page made
// them; held so that one deleted meanwhile is seen to be gone.
std::vector<QPointer<QWidget>> fieldsOf(QWidget* root, bool (*wanted)(const QWidget*)) {
  std::vector<QPointer<QWidget>> fields;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (wanted(w) && offered(w) && !holdsNoRecord(w)) fields.emplace_back(w);
  return fields;
}

// Whether two texts of `field` stand for the same: for a number field, the
// same number ("01" and "1").
bool same(const QWidget* field, const QString& a, const QString& b) {
  bool aNumber = false;
  bool bNumber = false;
  const qlonglong x = a.toLongLong(&aNumber);
  const qlonglong y = b.toLongLong(&bNumber);
  return a == b || (numberLine(field) && aNumber && bNumber && x == y);
}

// The `nth` field of that name in `root`, or nullptr.
QWidget* fieldNamed(QWidget* root, const QString& name, int nth, bool (*wanted)(const QWidget*)) {
  for (const QPointer<QWidget>& field : fieldsOf(root, wanted))
    if (fieldName(field, root) == name && nth-- == 0) return field;
  return nullptr;
}

// A click into `field` with its cursor then at the end of its text; false
// where it does not show or takes no focus.
bool clickInto(QWidget* field) {
  if (!clickIntoField(field) || !field->hasFocus()) return false;
  QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
  return true;
}

// One key that types `c`, as a keyboard of any layout delivers it.
void typeKey(QWidget* field, QChar c) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(field, &release);
}

// A script's text is a program, not a record: what does not assemble into
// its slot the editor marks on its line as it is typed, and the page asks
// before it goes unwritten (which the leaving check sees to).
bool assembledText(const QWidget* field) {
  for (const QWidget* w = field; w; w = w->parentWidget())
    if (w->objectName() == QLatin1String("scriptEditor")) return true;
  return false;
}

// What `field` shows once `text` is typed into it in place of what it
// holds and the field is left: what the device then holds, as the field
// shows it.
QString leftAs(QWidget* field, const QString& text) {
  if (!clickInto(field)) return textOf(field);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  for (QChar c : text) typeKey(field, c);
  field->clearFocus();
  settle();
  return textOf(field);
}

QList<QLabel*> shortMessages(const QWidget* window) {
  QList<QLabel*> shown;
  for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("shortMessage")))
    if (label->isVisible()) shown << label;
  return shown;
}

// The question a way out of the page asks, shown; nullptr when none.
QDialog* openQuestion() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// The first entry of `menu` in view, of a page other than the one shown
// (a section's heading, which folds its entries, is none).
MenuEntry* anotherPage(const SideMenu* menu) {
  for (MenuEntry* entry : menu->findChildren<MenuEntry*>())
    if (entry->objectName().endsWith(QLatin1String("Entry")) && entry->isVisible() && !entry->selected() &&
        entry->visibleRegion().contains(entry->rect().center()))
      return entry;
  return nullptr;
}

// Where a line edit lays out its text, as it does to draw it.
struct LineEditText : QLineEdit {
  static int width(const QLineEdit* line) {
    QStyleOptionFrame option;
    (line->*&LineEditText::initStyleOption)(&option);
    const QRect contents = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
    // Less the text margins and the line's own blank on either side.
    return contents.marginsRemoved(line->textMargins()).width() - 2 * 2;
  }
};

}  // namespace

bool showsWhole(const QLineEdit* line) {
  // The text and the cursor after it, as the line measures it to scroll.
  const int needed = qCeil(QFontMetricsF(line->font()).horizontalAdvance(line->displayText())) + 1;
  return needed <= LineEditText::width(line);
}

QStringList typedPastTheirRoom(QWidget* root, const std::function<Records()>& records, const Reopen& reopen) {
  QStringList faults;
  struct Left {
    QString name;
    int nth;
    QString shown;
  };
  std::vector<Left> left;
  std::map<QString, int> seen;
  for (const QPointer<QWidget>& field : fieldsOf(root, &textField)) {
    if (!field || !offered(field)) continue;
    const QString name = fieldName(field, root);
    const int nth = seen[name]++;
    if (assembledText(field)) continue;
    if (!clickInto(field)) continue;
    QWidget* window = field->window();
    for (int typed = 0; typed < kMostTyped && field; ++typed) {
      const QChar c = typed == 0 ? kNonAscii : QLatin1Char('x');
      qDeleteAll(shortMessages(window));
      const QString before = textOf(field);
      typeKey(field, c);
      if (!field || textOf(field) != before) continue;
      if (masked(field) && shortMessages(window).isEmpty())
        faults << name + QStringLiteral(": \"%1\" refused in a field that hides its text, and not said").arg(c);
      if (c != kNonAscii) break;  // its room is reached
    }
    if (!field) {
      faults << name + QStringLiteral(": typing took the field away");
      continue;
    }
    const QString shownText = textOf(field);
    field->clearFocus();
    settle();
    left.push_back({name, nth, shownText});
    // What the field shows once left, which the page shows again below.
    if (field && textOf(field) != shownText) left.back().shown = textOf(field);
  }
  if (left.empty()) return faults;
  records();
  settle();
  records();
  QWidget* again = reopen();
  if (!again) return faults << QStringLiteral("the page did not open again");
  for (const Left& field : left) {
    QWidget* now = fieldNamed(again, field.name, field.nth, &textField);
    if (!now) {
      faults << field.name + QStringLiteral(": not found once the page opened again");
      continue;
    }
    if (textOf(now) != field.shown)
      faults << field.name + QStringLiteral(": typed past its room it showed %1, the device holds %2")
                                 .arg(quoted(now, field.shown), quoted(now, textOf(now)));
  }
  return faults;
}

QStringList refusedKeysChangeNothing(QWidget* root, const std::function<Records()>& records) {
  const QChar refused(QLatin1Char('x'));
  QStringList faults;
  for (const QPointer<QWidget>& field : fieldsOf(root, &editableField)) {
    if (!field || !offered(field) || assembledText(field)) continue;
    const QString name = fieldName(field, root);
    Records held = records();
    quint64 marked = changesMarked();
    if (!clickInto(field)) continue;
    // Filled to its room where it takes the key, and entered again.
    int taken = 0;
    for (QString before = textOf(field); taken < kMostTyped && field; ++taken, before = textOf(field)) {
      typeKey(field, refused);
      if (!field || textOf(field) == before) break;
    }
    if (!field) {
      faults << name + QStringLiteral(": typing took the field away");
      continue;
    }
    if (taken == kMostTyped) {
      field->clearFocus();
      settle();
      continue;
    }
    if (taken > 0) {
      field->clearFocus();
      settle();
      held = records();
      marked = changesMarked();
      if (!clickInto(field)) continue;
      const QString full = textOf(field);
      typeKey(field, refused);
      if (field && textOf(field) != full)
        faults << name + QStringLiteral(": full, \"%1\" typed past its end changed %2 to %3")
                             .arg(refused)
                             .arg(quoted(field, full), quoted(field, textOf(field)));
    }
    if (!field) continue;
    const QString text = textOf(field);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right);
    typeKey(field, refused);
    if (!field) {
      faults << name + QStringLiteral(": typing took the field away");
      continue;
    }
    if (textOf(field) != text)
      faults << name + QStringLiteral(": \"%1\" typed inside changed %2 to %3")
                           .arg(refused)
                           .arg(quoted(field, text), quoted(field, textOf(field)));
    field->clearFocus();
    settle();
    if (records() != held)
      faults << name + QStringLiteral(": \"%1\" it cannot take, typed in, wrote to the device").arg(refused);
    if (changesMarked() != marked)
      faults << name + QStringLiteral(": \"%1\" it cannot take, typed in, marked the device unsaved").arg(refused);
  }
  return faults;
}

QStringList numbersShowTheirEndsWhole(QWidget* root) {
  QStringList faults;
  std::vector<QPointer<NumberOptions>> numbers;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* number = dynamic_cast<NumberOptions*>(w); number && offered(number->lineEdit())) numbers.emplace_back(number);
  for (const QPointer<NumberOptions>& number : numbers) {
    if (!number || !offered(number)) continue;
    QLineEdit* line = number->lineEdit();
    bringIntoView(line);
    if (line->hasFocus()) line->clearFocus();
    const std::int64_t value = number->value();
    const auto [lowest, highest] = number->range();
    for (const std::int64_t end : {lowest, highest}) {
      number->showValue(end);
      settle();
      if (!showsWhole(line))
        faults << fieldName(number, root) + QStringLiteral(": \"%1\" needs %2 px, the field shows %3 px of it")
                                            .arg(line->text())
                                            .arg(qCeil(QFontMetricsF(line->font()).horizontalAdvance(line->text())) + 1)
                                            .arg(LineEditText::width(line));
    }
    number->showValue(value);
  }
  settle();
  return faults;
}

QStringList leavingAsksOrWrites(ConfigurationFrame* frame, const std::function<Records()>& records,
                                const Reopen& reopen) {
  QStringList faults;
  const auto wanted = &editableField;
  QStringList names;
  for (const QPointer<QWidget>& field : fieldsOf(frame->pageElement(), wanted))
    if (const QString name = fieldName(field, frame->pageElement()); !names.contains(name)) names << name;

  QWidget* root = frame->pageElement();
  for (const QString& name : names) {
    if (!root) return faults << QStringLiteral("the page did not open again");
    QPointer<QWidget> field = fieldNamed(root, name, 0, wanted);
    if (!field || !clickInto(field)) continue;
    // A character at the end; where it takes none (it is full), the last
    // one typed over.
    const QString before = textOf(field);
    typeKey(field, QLatin1Char('1'));
    if (textOf(field) == before) {
      QTest::keyClick(field, Qt::Key_Backspace);
      if (textOf(field) != before) typeKey(field, before.endsWith(QLatin1Char('1')) ? QLatin1Char('2') : QLatin1Char('1'));
    }
    if (!field || textOf(field) == before) continue;
    const QString typed = textOf(field);
    const QPointer<QWidget> page = frame->pageElement();

    MenuEntry* other = anotherPage(frame->sideMenu());
    if (!other) return faults << QStringLiteral("the side menu offers no other page");
    click(other, other->rect().center());
    if (QDialog* question = openQuestion()) {
      // Kept: the page stays with the edit, and the menu shows it.
      question->reject();
      settle();
      if (frame->pageElement() != page || !field)
        faults << name + QStringLiteral(": the edit kept, the page went all the same");
      else if (textOf(field) != typed)
        faults << name + QStringLiteral(": the edit kept, the field shows %1").arg(quoted(field, textOf(field)));
      if (frame->sideMenu()->selectedPage() != frame->currentPage())
        faults << name + QStringLiteral(": the edit kept, the menu shows another page");
      // Dropped: the page goes.
      if (page == frame->pageElement()) {
        click(other, other->rect().center());
        if (QDialog* again = openQuestion()) {
          if (auto* confirm = again->findChild<QAbstractButton*>(QStringLiteral("confirm"))) confirm->click();
          settle();
        }
        if (frame->pageElement() == page) faults << name + QStringLiteral(": the edit dropped, the page stays");
      }
      root = reopen();
      continue;
    }
    if (frame->pageElement() == page) {
      faults << name + QStringLiteral(": a click on another page neither asked nor went");
      continue;
    }
    records();
    settle();
    records();
    root = reopen();
    QWidget* now = root ? fieldNamed(root, name, 0, wanted) : nullptr;
    if (!now) continue;
    // The edit reached the device when the field shows what it shows once
    // the same is typed and the field left (a colour as stored, say).
    const QString opened = textOf(now);
    if (same(now, opened, typed)) continue;
    if (const QString handedOn = leftAs(now, typed); !same(now, opened, handedOn))
      faults << name + QStringLiteral(": left with %1 typed, unasked, the device holds %2")
                           .arg(quoted(now, handedOn), quoted(now, opened));
  }
  return faults;
}

}  // namespace hand_checks
