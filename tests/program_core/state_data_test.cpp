/*
 * Pins down how StateData stores a value and notifies its listeners. Callbacks record what they
 * hear, and the tests compare the record after calls to set, notify and cancel. The harder cases
 * act from inside a callback: a nested set, a change to the listeners, and an exception. In those,
 * set stores the value first, so it stays even when the notification ends early.
 */
#include "services/state/state_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A holder with listeners A and B that record what they hear.
struct TwoListeners {
  StateData<int> data;
  Calls calls;
  StateData<int>::Listener a;
  StateData<int>::Listener b;

  explicit TwoListeners(std::optional<int> initial, bool invokeNow = true) : data(initial) {
    // With invokeNow and an initial value the callback runs inside listen, before the handle is
    // assigned, so it uses only `calls`, which is already constructed. It captures `this`, so the
    // struct must stay where it was built.
    a = data.listen([this](const std::optional<int>& v) { record("A", v); }, invokeNow);
    b = data.listen([this](const std::optional<int>& v) { record("B", v); }, invokeNow);
  }
  void record(const std::string& who, const std::optional<int>& v) {
    calls.push_back(who + "=" + (v ? std::to_string(*v) : "none"));
  }
};

// One row of the table: the starting value, what `act` does to the two listeners, and the whole
// record expected, including calls made while subscribing.
struct Rule {
  const char* name;
  std::optional<int> initial;
  bool invokeNow;
  std::function<void(TwoListeners&)> act;
  Calls expected;
};

TEST(StateData, NotificationRules) {
  const std::vector<Rule> rules = {
      {"listen without a value never calls at once", std::nullopt, true, [](auto&) {}, {}},
      {"listen with a value calls at once", 1, true, [](auto&) {}, {"A=1", "B=1"}},
      {"listen with invokeNow false stays silent", 1, false, [](auto&) {}, {}},
      {"set calls in subscription order", std::nullopt, true, [](auto& t) { t.data.set(5); },
       {"A=5", "B=5"}},
      {"setting the same value notifies again", 5, false,
       [](auto& t) {
         t.data.set(5);
         t.data.set(5);
       },
       {"A=5", "B=5", "A=5", "B=5"}},
      {"set with except skips that listener", std::nullopt, true,
       [](auto& t) { t.data.set(7, {t.a}); }, {"B=7"}},
      {"notify gives the present value", 3, false, [](auto& t) { t.data.notify(); }, {"A=3", "B=3"}},
      {"notify without a value gives none", std::nullopt, true, [](auto& t) { t.data.notify(); },
       {"A=none", "B=none"}},
      {"a cancelled listener is not called", 1, false,
       [](auto& t) {
         t.a->cancel();
         t.data.set(2);
       },
       {"B=2"}},
      {"cancelling twice changes nothing more", 1, false,
       [](auto& t) {
         t.a->cancel();
         // The handle was already cancelled through itself; cancelling it again through the holder
         // must not disturb B, which still hears 2 once.
         t.data.cancel(t.a);
         t.data.set(2);
       },
       {"B=2"}},
  };
  for (const auto& rule : rules) {
    // Built anew for each rule, so no record or cancelled handle carries over.
    TwoListeners t(rule.initial, rule.invokeNow);
    rule.act(t);
    EXPECT_EQ(t.calls, rule.expected) << rule.name;
  }
}

TEST(StateData, TheSameCallbackTwiceIsTwoSubscriptions) {
  StateData<int> data;
  int calls = 0;
  auto count = [&](const std::optional<int>&) { ++calls; };
  auto first = data.listen(count);
  // The returned handle is dropped, yet the subscription stays. With no value stored, neither
  // listen calls at once, so the count runs 0, then 2 after the first set, then 3 once only this
  // one is left.
  data.listen(count);
  data.set(1);
  EXPECT_EQ(calls, 2);
  first->cancel();
  data.set(2);
  EXPECT_EQ(calls, 3);
}

TEST(StateData, NestedSetRunsItsWholeNotificationFirst) {
  StateData<int> data;
  Calls calls;
  data.listen([&](const std::optional<int>& v) {
    calls.push_back("A=" + std::to_string(*v));
    // The check for 1 ends the recursion. The outer set(1) calls A, whose set(2) runs through A
    // and B; then the outer pass goes on to B, which reads the stored 2 rather than 1.
    if (*v == 1) data.set(2);
  });
  data.listen([&](const std::optional<int>& v) { calls.push_back("B=" + std::to_string(*v)); });
  data.set(1);
  // B hears the value of the moment of its call, twice.
  EXPECT_EQ(calls, (Calls{"A=1", "A=2", "B=2", "B=2"}));
}

TEST(StateData, ListenersChangedDuringANotificationStopItWithAnError) {
  struct Case {
    const char* name;
    std::function<void(StateData<int>&, StateData<int>::Listener&)> duringA;
    // Whether B is called at all. The outer notification stops before reaching B, so only a nested
    // set can do it.
    bool bHearsTheNestedSet = false;
  };
  const std::vector<Case> cases = {
      {"A cancels itself", [](auto&, auto& self) { self->cancel(); }},
      {"A subscribes a new listener", [](auto& data, auto&) { data.listen([](const auto&) {}); }},
      {"A cancels itself and then sets again: the nested notification runs, the outer fails",
       [](auto& data, auto& self) {
         // A is gone before the nested set, so that pass finds a stable list and reaches B with 9.
         // Back in the outer pass the list has changed since it began, so set(1) throws.
         self->cancel();
         data.set(9);
       },
       true},
  };
  for (const auto& c : cases) {
    StateData<int> data;
    StateData<int>::Listener a;
    bool bCalled = false;
    bool inA = false;
    // No value is stored yet, so listen does not call at once and `a` is assigned by the time
    // duringA receives it.
    a = data.listen([&](const std::optional<int>&) {
      if (inA) return;
      inA = true;
      c.duringA(data, a);
    });
    data.listen([&](const std::optional<int>&) { bCalled = true; }, false);
    bCalled = false;
    EXPECT_THROW(data.set(1), StateModifiedDuringNotification) << c.name;
    EXPECT_EQ(bCalled, c.bHearsTheNestedSet) << c.name;
    EXPECT_TRUE(data.value().has_value()) << c.name;
  }
}

TEST(StateData, TheValueStaysStoredWhenAListenerThrows) {
  StateData<int> data;
  bool secondCalled = false;
  data.listen([](const std::optional<int>&) { throw std::runtime_error("listener failed"); });
  data.listen([&](const std::optional<int>&) { secondCalled = true; });
  // The listener's own exception passes through set unchanged and ends the pass, so the second
  // listener is not reached.
  EXPECT_THROW(data.set(4), std::runtime_error);
  EXPECT_EQ(data.value(), 4);
  EXPECT_FALSE(secondCalled);
}

TEST(StateData, AHandleMayOutliveItsHolder) {
  StateData<int>::Listener handle;
  {
    StateData<int> data(1);
    handle = data.listen([](const std::optional<int>&) {});
  }
  handle->cancel();  // nothing to cancel any more, and no crash
  EXPECT_FALSE(handle->holderAlive());
}

}  // namespace
