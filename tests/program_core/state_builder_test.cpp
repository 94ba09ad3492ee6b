/*
 * Checks when a StateBuilder widget rebuilds its content from a StateData value. The fixture's
 * build function counts its runs and writes the value into a QLabel. A test changes the data, then
 * calls settle() so that the deferred rebuild runs before the counts are compared.
 */
#include "widgets/common/state_builder.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "program_core/ui_test_support.hpp"

namespace {

using program_test::settle;

struct StateBuilderElement : ::testing::Test {
  int argc = 0;
  // QApplication keeps a reference to argc, so argc has to be declared before it and outlive it.
  QApplication app{argc, nullptr};
  StateData<int> data{1};
  int builds = 0;
  std::optional<int> lastBuilt;

  StateBuilder<int>* makeBuilder(StateBuilder<int>::Filter filter = {}) {
    return new StateBuilder<int>(
        data,
        [this](QWidget* current, const std::optional<int>& value, const auto&) -> QWidget* {
          ++builds;
          lastBuilt = value;
          // The cast holds because this function returns nothing but QLabels. Handing back the
          // label it was given keeps the content pointer unchanged across rebuilds.
          auto* label = current ? static_cast<QLabel*>(current) : new QLabel;
          label->setText(QString::number(value.value_or(-1)));
          return label;
        },
        std::move(filter));
  }
};

TEST_F(StateBuilderElement, BuildsAtOnceAndOnceMoreAfterTheFirstFrameWhenTheValueIsThere) {
  std::unique_ptr<StateBuilder<int>> builder(makeBuilder());
  EXPECT_EQ(builds, 1);
  settle();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(static_cast<QLabel*>(builder->content())->text(), "1");
}

TEST_F(StateBuilderElement, ABurstOfNotificationsIsOneRebuildWithTheLatestValue) {
  std::unique_ptr<StateBuilder<int>> builder(makeBuilder());
  settle();
  // Taken after settle(), so the extra build that follows the first frame is not counted against
  // the burst.
  const int before = builds;
  for (int v = 2; v <= 10; ++v) data.set(v);
  EXPECT_EQ(builds, before);  // deferred to the event loop
  settle();
  EXPECT_EQ(builds, before + 1);
  EXPECT_EQ(lastBuilt, 10);
}

TEST_F(StateBuilderElement, TheFilterSkipsOnlyTheNotificationsItRefuses) {
  // The filter dereferences without a check, which holds because data starts at 1 and is only
  // given numbers. Here 3 is refused and 4 passes.
  std::unique_ptr<StateBuilder<int>> builder(makeBuilder([](const std::optional<int>& v) { return *v % 2 == 0; }));
  settle();
  const int before = builds;
  data.set(3);
  settle();
  EXPECT_EQ(builds, before);
  data.set(4);
  settle();
  EXPECT_EQ(builds, before + 1);
  EXPECT_EQ(static_cast<QLabel*>(builder->content())->text(), "4");
}

TEST_F(StateBuilderElement, ContentReturnedAgainIsKeptAndANewOneReplacesIt) {
  std::unique_ptr<StateBuilder<int>> builder(makeBuilder());
  settle();
  QPointer<QWidget> kept = builder->content();
  data.set(2);
  settle();
  EXPECT_EQ(builder->content(), kept.data());

  auto replacing = std::make_unique<StateBuilder<int>>(
      data, [](QWidget*, const std::optional<int>&, const auto&) -> QWidget* { return new QLabel; });
  // The QPointer turns null when its label is deleted, which proves that the replaced content is
  // destroyed and not just hidden.
  QPointer<QWidget> first = replacing->content();
  data.set(3);
  settle();
  EXPECT_NE(replacing->content(), first.data());
  EXPECT_TRUE(first.isNull());
}

TEST_F(StateBuilderElement, DestroyingTheElementCancelsItsSubscription) {
  auto* builder = makeBuilder();
  EXPECT_EQ(data.listenerCount(), 1u);
  data.set(2);  // a rebuild is pending
  delete builder;
  EXPECT_EQ(data.listenerCount(), 0u);
  settle();  // the pending rebuild went with the element
  data.set(3);
  settle();
}

TEST_F(StateBuilderElement, TheBuilderGetsItsOwnListenerToPassAsExcept) {
  std::unique_ptr<StateBuilder<int>> builder(makeBuilder());
  settle();
  const int before = builds;
  data.set(5, {builder->listener()});
  settle();
  EXPECT_EQ(builds, before);
}

}  // namespace
