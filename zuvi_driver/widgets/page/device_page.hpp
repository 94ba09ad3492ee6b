#pragma once
// The shape every page of the configuration frame shares.
//
// - Its title, then its content inside the one page margin.
// - Loading, content and failure-with-retry states drawn alike
//   (PageStateView).
// - A generation counter: every load gets a new generation, and an answer
//   that arrives for an older one (a newer load started, the page closed) is
//   dropped. Flows wait with `onUi(task, this)`, so nothing runs after the
//   page is gone, and check `isCurrent(generation)` after each wait.
// - A page that shows records of the selected profile reads them again when
//   the profile changes.
// - After a failed write the page says so where the user acted and reads its
//   data again, so that no control shows a value the device does not hold.
//
//   class MyPage : public DevicePage {
//    public:
//     MyPage(DeviceConfiguration& config) : DevicePage(config, ConfigPage::x, Reload::onProfileChange) {
//       start();
//     }
//    protected:
//     UiFlow load(int generation) override {
//       const auto record = co_await onUi(config().device().get_x(), this);
//       if (!isCurrent(generation)) co_return;
//       if (!record) co_return showFailure();
//       ...fill the widgets...
//       showContent(content);
//     }
//   };
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "logic/pages/config_page.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/page/page_state_view.hpp"
#include "zuvi/runtime/task.hpp"

class DeviceConfiguration;
class QLabel;

class DevicePage : public QWidget {
 public:
  using State = PageStateView::State;
  // Whether the page reads its records again when the selected profile
  // changes (they belong to a profile).
  enum class Reload { never, onProfileChange };

  DevicePage(DeviceConfiguration& config, ConfigPage page, Reload reload, QWidget* parent = nullptr);
  ~DevicePage() override;

  State state() const { return states_->state(); }
  // Its states as shown (a cover over the page follows them).
  const PageStateView* stateView() const { return states_; }
  // Starts a new load; answers of older ones are dropped from now on. A load
  // starts once the work asked of the device before it is done
  // (DeviceWork::earlierChangesWritten), what a page that closed gives back
  // included, so that it reads the user's values.
  void reload();
  // The frame takes the page away (for another page, the start screen): its
  // work on the device ends now, before the next page reads the device, even
  // though the page itself is deleted later. Answers of its loads are
  // dropped from now on. Once; a page that is deleted without it ends then.
  void leave();
  // Asked before every way out of the page (another page, the frame left,
  // the window closed), once the focused field has handed its edit on:
  // `go` runs once the page may go, at once unless it holds an edit that
  // going would lose (one it cannot hand on by itself), else once the user
  // agrees to lose it; `stay` runs when the user keeps it. Nothing is lost
  // before `go` runs.
  virtual void askBeforeLeaving(std::function<void()> go, std::function<void()> stay = {}) {
    (void)stay;
    go();
  }

 protected:
  // Reads what the page shows and ends in showContent or showFailure.
  virtual UiFlow load(int generation) = 0;
  // What a page that changes the device away from the user's values while
  // it is shown does as it is left (see leave()). A destructor that needs it
  // calls leave() itself.
  virtual void leaving() {}
  // The first load: the last call of the page's constructor.
  void start() { reload(); }

  // A page whose loads must not overlap (a later one would read while the
  // earlier one still writes what it read) holds a turn for the whole of its
  // load: a load asked for meanwhile starts when the turn ends, unless a
  // newer one overtook it.
  class LoadTurn {
   public:
    explicit LoadTurn(DevicePage* page);
    LoadTurn(const LoadTurn&) = delete;
    LoadTurn& operator=(const LoadTurn&) = delete;
    ~LoadTurn();

   private:
    QPointer<DevicePage> page_;
  };
  LoadTurn takeLoadTurn() { return LoadTurn(this); }
  bool isCurrent(int generation) const { return generation == generation_; }

  DeviceConfiguration& config() const { return config_; }

  // Makes `content` the page's content (the page takes it) without showing it.
  void setContent(QWidget* content);
  // Shows `content` (as setContent does), or the content set before.
  void showContent(QWidget* content = nullptr);
  // The failure state with a Retry button; the device communication failure
  // when `message` is empty.
  void showFailure(const QString& message = {});
  // A write the user asked for failed: says so over the page and reads the
  // page's data again.
  void writeFailed();
  // For a record the device keeps per profile, written through a page
  // writer: the profile of the records the page shows (for a page that
  // reloads on a profile change, the one its last load read), which the
  // write goes to or is dropped for (see LatestWinsWriter). A drop is told once for the device's profile
  // change, on the page or, once it was left, on the window; a page that
  // shows the records of a profile and has not read the new one reads the
  // device again.
  LatestWinsWriter::PerProfile profileShown();

  // A function for the library's threads (a progress callback) that runs
  // `handler` on the UI thread while the page is open; calls that arrive
  // after it closed are dropped.
  template <typename... Args, typename Handler>
  std::function<void(Args...)> onUiWhileOpen(Handler handler) const {
    return [open = open_, handler = std::move(handler)](Args... args) {
      postToUi([open, handler, args...] {
        if (*open) handler(args...);
      });
    };
  }

 private:
  void refreshTitle();
  void startLoad(int generation);
  UiFlow loadAfter(zuvi::runtime::Task<void> earlierWork, int generation);
  // How often the device's profile may have changed so far (ProfileTrack).
  quint64 profileChanges() const;

  DeviceConfiguration& config_;
  ConfigPage page_;
  Reload reloadMode_;
  QLabel* title_;
  PageStateView* states_;
  int generation_ = 0;
  bool loadTurnHeld_ = false;
  bool left_ = false;
  std::optional<int> waitingLoad_;
  std::optional<int> loadedProfile_;
  // The device's profile changes (ProfileTrack) counted as the load began.
  quint64 loadedChanges_ = 0;
  StateData<int>::Listener profileListener_;
  // Read on the UI thread only: false once the page is gone.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};
