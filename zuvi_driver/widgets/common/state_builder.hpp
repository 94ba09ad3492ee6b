#pragma once
// StateBuilder: the element that shows one StateData. It subscribes when it is
// created and cancels when it is destroyed; each notification (that its
// filter lets through) schedules one rebuild on the UI thread's event loop, so
// a burst of notifications costs one rebuild.
//
// The builder gets the present content (nullptr the first time), the present
// value and the element's own listener. It returns the content to show: a new
// widget replaces the old one (which is deleted), the present one returned
// after updating it in place keeps its state (focus, cursor, scroll). Pass the
// listener in `except` when the content writes the holder itself.
//
//   auto* count = new StateBuilder<int>(counter,
//       [](QWidget* current, const std::optional<int>& value, const auto&) {
//         auto* label = current ? static_cast<QLabel*>(current) : new QLabel;
//         label->setText(QString::number(value.value_or(0)));
//         return label;
//       });
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "services/state/state_data.hpp"

class QVBoxLayout;

// The part that does not depend on the value type.
class StateBuilderBase : public QWidget {
 public:
  explicit StateBuilderBase(QWidget* parent);

  QWidget* content() const { return content_; }
  // Rebuilds from the event loop, once for any number of calls before that
  // (also for screens whose texts changed language).
  void scheduleRebuild();

 protected:
  void setContent(QWidget* content);
  virtual void rebuild() = 0;

 private:
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  bool rebuildPending_ = false;
};

template <typename T>
class StateBuilder final : public StateBuilderBase {
 public:
  using Listener = typename StateData<T>::Listener;
  using Builder = std::function<QWidget*(QWidget* current, const std::optional<T>& value,
                                         const Listener& self)>;
  using Filter = std::function<bool(const std::optional<T>& value)>;

  StateBuilder(StateData<T>& data, Builder builder, Filter filter = {}, QWidget* parent = nullptr)
      : StateBuilderBase(parent), data_(data), builder_(std::move(builder)), filter_(std::move(filter)) {
    listener_ = data_.listen([this](const std::optional<T>& value) {
      if (filter_ && !filter_(value)) return;
      scheduleRebuild();
    });
    rebuild();
  }

  ~StateBuilder() override { listener_->cancel(); }

  const Listener& listener() const { return listener_; }

 protected:
  void rebuild() override {
    if (!listener_->holderAlive()) return;
    setContent(builder_(content(), data_.value(), listener_));
  }

 private:
  StateData<T>& data_;
  Builder builder_;
  Filter filter_;
  Listener listener_;
};
