#pragma once
// The configuration frame's side menu: the pages the open device offers,
// grouped under "Configuration" and "Assets", the top-level entries, the
// developer section in developer mode, and below the list the Save button,
// whose icon and text take the unsaved colour while the device has unsaved
// changes. Beside the page on wide frames, in the drawer on narrow ones.
//
// While a save of the device is on its way (this menu's, the other
// layout's or one asked before the frame opened) the Save button shows the
// busy sign, and its tool tip what the save waits for: the writes asked
// before it, a calibration or an upload that runs, then the device storing.
//
// The menu never takes the keyboard focus: the page keeps receiving keys.
#include <QWidget>
#include <functional>
#include <map>
#include <set>

#include "logic/pages/config_page.hpp"
#include "services/firmware/device_connection_info.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/u128.hpp"

class DeviceConfiguration;
class MenuEntry;
class MenuSectionHeading;
class QScrollArea;
class QVBoxLayout;
class SaveButton;

class SideMenu : public QWidget {
 public:
  // Beside the page; wider when a label's longest word needs it.
  static constexpr int kWidth = 220;

  using OnPageSelected = std::function<void(ConfigPage)>;
  // After a save: whether the device stored its settings. Not called when the
  // menu is gone by then.
  using OnSaved = std::function<void(bool ok)>;

  SideMenu(DeviceConfiguration& config, ConfigPage selected, bool inDrawer, OnPageSelected onPageSelected,
           OnSaved onSaved, QWidget* parent = nullptr);
  ~SideMenu() override;

  ConfigPage selectedPage() const { return selected_; }
  // The frame shows another page: the menu highlights it and scrolls its
  // entry into view (as it does whenever it is shown).
  void setSelectedPage(ConfigPage page);

  // The entry of `page`, nullptr when the device does not offer it.
  MenuEntry* entry(ConfigPage page) const;
  SaveButton* saveButton() const { return save_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void refreshTexts();
  void refreshSaveButton();
  // Shows the busy sign and what the save waits for while one is on its way.
  void refreshSaveProgress();
  // Shows the Save button's tool tip now, under the button.
  void showSaveTip();
  void refreshBadge();
  void fitWidth();
  void selectPage(ConfigPage page);
  void revealSelected();
  void save();

  DeviceConfiguration& config_;
  ConfigPage selected_;
  const bool inDrawer_;
  OnPageSelected onPageSelected_;
  OnSaved onSaved_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  std::map<ConfigPage, MenuEntry*> entries_;
  std::map<MenuGroup, MenuSectionHeading*> headings_;
  SaveButton* save_ = nullptr;
  StateData<std::set<zuvi::u128>>::Listener unsavedListener_;
  StateData<quint64>::Listener lineListener_;
  StateData<DeviceConnectionInfo>::Listener connectionListener_;
};
