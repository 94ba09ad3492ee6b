// A part of a page rebuilt while it held the focus, hidden or deleted,
// leaves the page where it was: the scroll stays, no control elsewhere (the
// frame's Back arrow) takes the focus, the window is not left without one,
// and a control of the same name in the rebuilt part takes it back.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

}  // namespace
