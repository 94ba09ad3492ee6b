// The layout audit's checks on small windows that each show one fault, and
// on one that shows none: every check finds its fault, names the widget,
// and finds nothing where a person would see nothing wrong.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "keyboard/keyboard_test_support.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::settle;

// Each test builds a small page, passes it to auditOf and matches the returned findings by parts
// of their widget and problem texts. auditOf shows the page, sizes the window, lets the layout
// settle and paints it before the audit runs, so the audit sees final geometry. The page stays in
// the window afterwards, so a test can change a widget or raise a panel and call the audit again
// by itself. The builders below return the widget they make, so a page can be written as one
// nested expression.
class LayoutAuditChecks : public page_test::PageTest {
 protected:
  // Shows `page` in a window `width` px wide; what the audit finds.
  std::vector<layout_audit::Finding> auditOf(QWidget* page, int width = layout_audit::kNarrowestWidth) {
    show(page);
    // A window does not shrink below its minimum size, so a page with a larger minimum can leave
    // it wider than `width`.
    window()->resize(width, 800);
    settle();
    window()->grab();  // painted as a screenshot paints it
    return layout_audit::audit(window());
  }
};

// Used as the message of failed checks, so a failure shows everything the audit found and not only
// that the expected finding was absent.
QString lines(const std::vector<layout_audit::Finding>& findings) {
  QStringList all;
  for (const auto& finding : findings) all << layout_audit::describe(finding);
  return all.join(QLatin1Char('\n'));
}

// The layout makes each widget a child of the page. The stretch at the end takes the spare height,
// so the widgets are not spread over the 800 px of the window.
QWidget* column(std::initializer_list<QWidget*> widgets) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch();
  return page;
}

// Returns the same pointer with its own type, so the result can still be used as a button or a
// combo box. Names must be ASCII, because they are read as Latin-1 here while the expected texts
// are read as UTF-8.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A button with a fixed width.
QPushButton* button(const char* name, const QString& text, int width) {
  auto* made = named(new QPushButton(text), name);
  // Fixes both minimum and maximum, so no layout can widen the button to fit its text.
  made->setFixedWidth(width);
  return made;
}

// A text painted cut to its width with an ellipsis, as the program's own
// widgets (menu entries, drop-downs) paint theirs.
class ElidingText : public QWidget {
 public:
  // The text is kept in a private field with no accessor, so the cut can be seen only in what
  // paintEvent draws. The fixed size keeps the layout from giving the text more room.
  ElidingText(QString text, int width) : text_(std::move(text)) { setFixedSize(width, 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawText(rect(), Qt::AlignVCenter, elidedText(this, fontMetrics(), text_, width()));
  }

 private:
  QString text_;
};

TEST_F(LayoutAuditChecks, AWindowWhoseTextsAndControlsShowWholeHasNoFinding) {
  auto* combo = named(new QComboBox, "choice");
  combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
  auto* entry = named(new MenuEntry(AppIcon::info, QStringLiteral("Binding"), 16), "entry");
  entry->setFixedWidth(220);
  // Alone in its row, this label gets the column's whole width, so word wrap by itself must not
  // count as a fault.
  auto* wrapped = new QLabel(QStringLiteral("A long text that wraps over a few lines where the room ends"));
  wrapped->setWordWrap(true);
  auto* board = new Keyboard(keyboard_test::grid(8, 4), std::make_shared<KeyHolders>());
  const auto findings = auditOf(column({button("ok", QStringLiteral("Save"), 120), combo, entry, wrapped, board}));
  EXPECT_TRUE(findings.empty()) << lines(findings).toStdString();
}

TEST_F(LayoutAuditChecks, EachFaultIsFoundOnTheWidgetThatShowsIt) {
  struct Case {
    const char* fault;
    // A function rather than a widget, so that each page is built only when the loop reaches its
    // case.
    std::function<QWidget*()> page;
    const char* widget;   // what the finding names
    const char* problem;  // what it says
  };
  const Case cases[] = {
      {"a text wider than its button", [] { return column({button("narrow", QStringLiteral("Pair with the device"), 60)}); },
       "'narrow'", "it paints \"Pair with the device\""},
      {"a text its widget cuts with an ellipsis",
       [] { return column({named(new ElidingText(QStringLiteral("Резервная копия и восстановление"), 120), "elided")}); },
       "'elided'", "its text is cut with an ellipsis"},
      {"a drop-down whose widest option does not fit",
       [] {
         auto* combo = named(new QComboBox, "mode");
         // The first option, "None", is the current one, yet the expected problem names the
         // second: options that are not chosen have to be measured too.
         combo->addItems({QStringLiteral("None"), QStringLiteral("Position and Button, whenever it is held")});
         combo->setFixedWidth(120);
         return column({combo});
       },
       "'mode'", "when \"Position and Button, whenever it is held\" is chosen"},
      {"a label cut by the widget that holds it, as a field its caption",
       [] {
         auto* field = new QWidget;
         field->setFixedSize(120, 40);
         auto* caption = named(new QLabel(QStringLiteral("Смещение мыши по горизонтали (-128, 127)"), field), "caption");
         QFont small = caption->font();  // its own, so that it keeps the width it is given
         small.setPixelSize(11);
         caption->setFont(small);
         // Taken after setFont, since the size hint depends on the font. The caption gets its full
         // width, but the field is 120 px wide and the caption starts at 8, so only 112 px of it
         // can show: the parent does the cutting, not the label.
         caption->setGeometry(QRect(QPoint(8, 0), caption->sizeHint()));
         caption->setAttribute(Qt::WA_TransparentForMouseEvents);  // part of the field, as a caption is
         return column({field});
       },
       "'caption'", "it paints \"Смещение мыши по горизонтали (-128, 127)\""},
      {"a word-wrapped label with less height than its lines",
       [] {
         auto* label = named(new QLabel(QStringLiteral("one two three four five six seven eight nine ten")), "words");
         label->setWordWrap(true);
         label->setFixedSize(80, 20);
         return column({label});
       },
       "'words'", "its lines need"},
      {"a word-wrapped label broken into lines in a parent that has room for its one line",
       [] {
         auto* page = new QWidget;
         auto* label = named(new QLabel(QStringLiteral("Nhấn giữ phím"), page), "broken");
         label->setWordWrap(true);
         // The page has no layout, so the label keeps its 40 px, and the room to its right from x
         // = 48 stays empty.
         label->setGeometry(8, 8, 40, 60);
         return page;
       },
       "'broken'", "breaks its text into lines although one line fits"},
      {"a word-wrapped label broken into lines beside a button, in a row that has room for both",
       [] {
         auto* page = new QWidget;
         auto* row = new QHBoxLayout(page);
         // The stretch takes the spare width. Without it the label could be widened until its line
         // fits, and there would be nothing to find.
         row->addStretch();
         // As wide as a word-wrapped label asks to be: less than its line.
         auto* label = named(new QLabel(QStringLiteral("Размер изображения на устройстве: 123456 bytes")), "size");
         label->setWordWrap(true);
         row->addWidget(label);
         row->addWidget(button("upload", QStringLiteral("Upload"), 200));
         return page;
       },
       "'size'", "breaks its text into lines although one line fits"},
      {"two buttons on top of each other",
       [] {
         auto* page = new QWidget;
         button("under", QStringLiteral("A"), 80)->setParent(page);
         auto* over = button("over", QStringLiteral("B"), 80);
         over->setParent(page);
         // "under" covers x from 0 to 80 and "over" from 20 to 100, so they share 60 px. The
         // finding is expected on the lower button and names the upper one.
         over->move(20, 5);
         return page;
       },
       "'under'", "overlaps QPushButton 'over'"},
      {"a button over a drawn key",
       [] {
         auto* page = new QWidget;
         auto* board = new Keyboard(keyboard_test::grid(8, 4), std::make_shared<KeyHolders>(), {}, page);
         board->setGeometry(0, 0, 600, board->heightForWidth(600));
         // Created after the board, so it lies above it, and it starts at the same corner with the
         // same width. The finding must name the button, not the keyboard.
         named(new QToolButton(page), "rotate")->setGeometry(0, 0, 600, 600);
         return page;
       },
       "'rotate'", "lies over the drawn key \"0\""},
      {"a key label that even the smallest text cannot hold",
       [] {
         KeyHolders keys = keyboard_test::grid(4, 4);
         // Changed before the keyboard is built from these keys. The label has 2000 characters,
         // and the check compares only its beginning.
         keys[1]->value()->label = QStringLiteral("M") + QString(1999, u'm');  // too long even broken into lines
         return column({named(new Keyboard(keys, std::make_shared<KeyHolders>()), "board")});
       },
       "'board'", "cuts the labels of its keys \"Mmmm"},
      {"a control its container cuts off",
       [] {
         auto* page = new QWidget;
         auto* box = new QWidget(page);
         box->setGeometry(0, 0, 100, 40);
         button("cutOff", QStringLiteral("Go"), 80)->setParent(box);
         // The button is 80 px wide and starts at 60, so it reaches 140 in a box of 100: its last
         // 40 px are cut off.
         box->findChild<QPushButton*>()->move(60, 0);
         return page;
       },
       "'cutOff'", "is cut off by its container"},
      {"a page wider than the narrowest window, in a scrolling area",
       [] {
         auto* area = named(new QScrollArea, "area");
         auto* wide = new QWidget;
         // The scrolling area keeps this minimum to itself, so the window can still be 700 px wide
         // and the 1000 px content needs a scroll bar. In the next case no scrolling area stands
         // between, and the minimum of 900 px reaches the window through the layout.
         wide->setMinimumWidth(1000);
         area->setWidget(wide);
         return column({area});
       },
       "'area'", "a horizontal scroll bar at 700 px"},
      {"a page that holds the window wider than the narrowest",
       [] {
         auto* wide = named(new QWidget, "wide");
         wide->setMinimumWidth(900);
         return column({wide});
       },
       "'wide'", "holds the window at least"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto findings = auditOf(c.page());
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const layout_audit::Finding& finding) {
      // Both texts must match in the same finding. Other findings beside it do not fail the case.
      return finding.widget.contains(QString::fromUtf8(c.widget)) && finding.problem.contains(QString::fromUtf8(c.problem));
    });
    EXPECT_TRUE(found) << lines(findings).toStdString();
  }
}

// A field's caption fills the gap in its outline: a gap wider or narrower
// than the caption as it draws its lines is found, one that fits is not.
TEST_F(LayoutAuditChecks, AnOutlinesGapOfAnotherWidthThanItsCaptionIsFound) {
  auto* field = named(new OutlinedField(QStringLiteral("Nhấn giữ"), new QLineEdit), "field");
  // The untouched field must be free of findings first, so that what is found later comes from the
  // changed width.
  const auto fits = auditOf(column({field}));
  EXPECT_TRUE(fits.empty()) << lines(fits).toStdString();
  auto* caption = field->findChild<QLabel*>(QStringLiteral("fieldCaption"));
  ASSERT_NE(caption, nullptr);
  for (const int change : {-6, 12}) {
    SCOPED_TRACE(change);
    // The height is worked out again for the new width. The audit is then called directly, because
    // auditOf would show the page and settle the layout again.
    caption->resize(caption->width() + change, caption->heightForWidth(caption->width() + change));
    const auto findings = layout_audit::audit(window());
    const bool found = std::any_of(findings.begin(), findings.end(), [](const layout_audit::Finding& finding) {
      return finding.widget.contains("\"Nhấn giữ\"") && finding.problem.contains("its outline's gap is");
    });
    EXPECT_TRUE(found) << lines(findings).toStdString();
    // Restores the starting width, so that the second step is 12 px from it and not 6.
    caption->resize(caption->width() - change, caption->heightForWidth(caption->width() - change));
  }
}

// A cut text is fine only where no layout could give it room: a name of the
// user's or the device's, with its whole text in its tooltip, at the
// narrowest window.
TEST_F(LayoutAuditChecks, ANameCutAtTheNarrowestWindowWithItsTextInItsTooltipIsNoFinding) {
  struct Case {
    int width;
    bool tooltip;
    bool found;
  };
  // The button is 60 px wide in all three cases. The tooltip excuses the cut at 700 px, its
  // absence does not, and at 1200 px even the tooltip is no excuse.
  const Case cases[] = {{700, true, false}, {700, false, true}, {1200, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.tooltip ? " with" : " without") << " its tooltip");
    auto* name = named(new QPushButton(QStringLiteral("Keyboard of the long name")), "name");
    name->setFixedWidth(60);
    if (c.tooltip) name->setToolTip(name->text());
    const auto findings = auditOf(column({name}), c.width);
    const bool found = std::any_of(findings.begin(), findings.end(),
                                   [](const layout_audit::Finding& finding) { return finding.widget.contains("'name'"); });
    // Compares both ways, so a finding where none is expected fails as well.
    EXPECT_EQ(found, c.found) << lines(findings).toStdString();
  }
}

// A panel over the window (the narrow frame's drawer) is looked at on its
// own: what it covers is no overlap.
TEST_F(LayoutAuditChecks, APanelOverTheWindowIsLookedAtOnItsOwn) {
  auto* page = column({button("beneath", QStringLiteral("Beneath"), 200)});
  // A child of the page but not in its layout, so it lies over the column and the button there.
  auto* panel = new QWidget(page);
  panel->setGeometry(0, 0, 300, 200);
  button("inPanel", QStringLiteral("A text far too long for its button"), 60)->setParent(panel);
  // Called to show, size and paint the page; its findings are not used.
  auditOf(page);
  panel->show();
  panel->raise();
  settle();
  const auto findings = layout_audit::audit(panel);
  // Exactly one finding: anything reported about the covered button would raise the count. It
  // stops the test on a mismatch, since the next lines read the first element.
  ASSERT_EQ(findings.size(), 1u) << lines(findings).toStdString();
  EXPECT_TRUE(findings[0].widget.contains("'inPanel'"));
  EXPECT_TRUE(findings[0].problem.contains("it paints")) << findings[0].problem.toStdString();
}

}  // namespace
