// A part of a page rebuilt while it held the focus, hidden or deleted,
// leaves the page where it was: the scroll stays, no control elsewhere (the
// frame's Back arrow) takes the focus, the window is not left without one,
// and a control of the same name in the rebuilt part takes it back: in a
// list of rows alike, the one in the row where the control stood.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "pages/page_harness.hpp"
#include "widgets/common/layout_emptying.hpp"

namespace {

using page_test::settle;

class FocusKeeper : public page_test::PageTest {
 protected:
  // A window with a button above a scrolled column: a tall spacer, then
  // the part rebuilt (a named drop-down), then a button below.
  void SetUp() override {
    PageTest::SetUp();
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    back = new QPushButton(QStringLiteral("Back"));
    outer->addWidget(back);
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* inner = new QWidget;
    column = new QVBoxLayout(inner);
    auto* spacer = new QWidget;
    spacer->setFixedHeight(900);
    column->addWidget(spacer);
    part = new QVBoxLayout;
    column->addLayout(part);
    below = new QPushButton(QStringLiteral("Below"));
    below->setFixedHeight(600);
    column->addWidget(below);
    scroll->setWidget(inner);
    fillPart();
    show(page);
    window()->resize(600, 500);
    window()->activateWindow();
    settle();
  }

  QComboBox* fillPart() {
    auto* mode = new QComboBox;
    mode->setObjectName(QStringLiteral("mode"));
    mode->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    part->addWidget(mode);
    return mode;
  }

  QComboBox* shownMode() const {
    for (auto* mode : scroll->findChildren<QComboBox*>(QStringLiteral("mode")))
      if (mode->isVisible()) return mode;
    return nullptr;
  }

  QPushButton* back = nullptr;
  QPushButton* below = nullptr;
  QScrollArea* scroll = nullptr;
  QVBoxLayout* column = nullptr;
  QVBoxLayout* part = nullptr;
};

TEST_F(FocusKeeper, ARebuiltControlGivesTheFocusToItsReplacementAndThePageKeepsItsScroll) {
  scroll->ensureWidgetVisible(shownMode());
  settle();
  shownMode()->setFocus(Qt::MouseFocusReason);
  const int at = scroll->verticalScrollBar()->value();
  ASSERT_GT(at, 0);

  emptyLayout(part);
  fillPart();
  settle();

  ASSERT_NE(shownMode(), nullptr);
  EXPECT_TRUE(shownMode()->hasFocus());
  EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
}

TEST_F(FocusKeeper, APartHiddenWithoutReplacementLeavesTheFocusInThePageAndItsScroll) {
  scroll->ensureWidgetVisible(shownMode());
  settle();
  shownMode()->setFocus(Qt::MouseFocusReason);
  const int at = scroll->verticalScrollBar()->value();

  shownMode()->hide();
  settle();

  EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
  EXPECT_FALSE(back->hasFocus());
  EXPECT_FALSE(below->hasFocus());
  EXPECT_TRUE(scroll->widget()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(FocusKeeper, AReplacementShownAfterTheUserActsLeavesTheFocusWhereTheUserPutIt) {
  shownMode()->setFocus(Qt::MouseFocusReason);
  emptyLayout(part);
  settle();
  below->setFocus(Qt::MouseFocusReason);
  fillPart();
  settle();
  EXPECT_TRUE(below->hasFocus());
}

TEST_F(FocusKeeper, AControlDeletedWithItsPartGivesTheFocusToItsReplacementAndThePageKeepsItsScroll) {
  // A named part of two drop-downs alike, as an editor builds its column.
  const auto buildPanel = [&] {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panel"));
    auto* rows = new QVBoxLayout(panel);
    for (const char* name : {"first", "second"}) {
      auto* choice = new QComboBox;
      choice->setObjectName(QString::fromLatin1(name));
      choice->addItems({QStringLiteral("One"), QStringLiteral("Two")});
      rows->addWidget(choice);
    }
    part->addWidget(panel);
    return panel;
  };
  for (const bool builtAtOnce : {true, false}) {
    SCOPED_TRACE(builtAtOnce ? "the replacement built at once" : "the replacement built a moment later");
    QWidget* panel = buildPanel();
    settle();
    auto* second = panel->findChild<QComboBox*>(QStringLiteral("second"));
    scroll->ensureWidgetVisible(second);
    settle();
    second->setFocus(Qt::MouseFocusReason);
    const int at = scroll->verticalScrollBar()->value();
    ASSERT_GT(at, 0);

    delete panel;
    if (!builtAtOnce) settle();
    QWidget* replacement = buildPanel();
    settle();

    EXPECT_TRUE(replacement->findChild<QComboBox*>(QStringLiteral("second"))->hasFocus())
        << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                               : std::string("nothing"));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
    delete replacement;
  }
}

TEST_F(FocusKeeper, AControlInAListOfRowsAlikeGivesTheFocusToTheOneInItsRow) {
  // Four rows named alike, each with a field named alike, as the texts
  // page builds them; the row made third is moved to the top, so that
  // where a row stands is not the order it was made in.
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("list"));
  auto* rows = new QVBoxLayout(list);
  part->addWidget(list);
  const auto fill = [&] {
    for (int i = 0; i < 4; ++i) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("row"));
      auto* line = new QHBoxLayout(row);
      auto* text = new QLineEdit;
      text->setObjectName(QStringLiteral("text"));
      line->addWidget(text);
      rows->addWidget(row);
    }
    QWidget* third = rows->itemAt(2)->widget();
    rows->removeWidget(third);
    rows->insertWidget(0, third);
  };
  const auto fieldAt = [&](int position) {
    return rows->itemAt(position)->widget()->findChild<QLineEdit*>(QStringLiteral("text"));
  };
  // Where the row with the focus stands; -1 for none.
  const auto focusedRow = [&] {
    for (int position = 0; position < rows->count(); ++position)
      if (QApplication::focusWidget() == fieldAt(position)) return position;
    return -1;
  };
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "the rows deleted" : "the rows hidden");
    fill();
    settle();
    for (const int position : {2, 0, 3}) {
      SCOPED_TRACE(position);
      fieldAt(position)->setFocus(Qt::MouseFocusReason);
      if (deleted) {
        while (QLayoutItem* item = rows->takeAt(0)) {
          delete item->widget();
          delete item;
        }
      } else {
        emptyLayout(rows);
      }
      fill();
      settle();
      EXPECT_EQ(focusedRow(), position);
    }
    emptyLayout(rows);
  }
}

TEST_F(FocusKeeper, AControlAStackSwapsOutWhileItsPartIsBuiltAnewGivesTheFocusToItsReplacement) {
  // A page reading its content again: a stack shows its loading page in
  // place of the content, whose fields are built anew meanwhile, then the
  // content again.
  auto* stack = new QStackedWidget;
  auto* loading = new QWidget;
  loading->setObjectName(QStringLiteral("loading"));
  stack->addWidget(loading);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  auto* fields = new QVBoxLayout(content);
  stack->addWidget(content);
  const auto fill = [&] {
    for (int i = 0; i < 3; ++i) {
      auto* text = new QLineEdit;
      text->setObjectName(QStringLiteral("text"));
      fields->addWidget(text);
    }
  };
  fill();
  stack->setCurrentWidget(content);
  part->addWidget(stack);
  settle();
  fields->itemAt(1)->widget()->setFocus(Qt::MouseFocusReason);

  stack->setCurrentWidget(loading);
  settle();
  while (QLayoutItem* item = fields->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  fill();
  stack->setCurrentWidget(content);
  settle();

  EXPECT_EQ(fields->indexOf(QApplication::focusWidget()), 1);
}

}  // namespace
