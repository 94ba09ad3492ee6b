#pragma once
// The configuration frame: the screen of one open device, pushed over the
// start screen. It owns the device's context (DeviceConfiguration), shows
// the app bar with the device header and the profile choice, the side menu
// (beside the page on wide frames, in a drawer on narrow ones) and the page
// the menu picked, and runs the menu-image check once the device is read.
//
// Leaving the frame while its device has unsaved changes asks first. When
// the device goes away, the frame closes with its dialogs and nothing of the
// device stays behind.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "logic/pages/config_page.hpp"
#include "pages/configuration_frame/device_edit_dialogs.hpp"
#include "services/device_list/device_list.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class DeviceConfiguration;
class DeviceHeader;
class Drawer;
class FrameBar;
class MenuAssetsUpdater;
class ProfileButtons;
class ProfileDropdown;
class QDialog;
class QHBoxLayout;
class QLabel;
class PageStateView;
class ProfilePick;
class SideMenu;

class ConfigurationFrame : public QWidget {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;

  // `modelCode`: the model code of the device card's connection information.
  explicit ConfigurationFrame(ZuviDevice device, int modelCode = 0, QWidget* parent = nullptr);
  ~ConfigurationFrame() override;

  // Pushes the frame of `device` over the start screen. The frame of another
  // device is left first (asking when that device has unsaved changes); when
  // this device's frame is open already, nothing happens.
  static void open(ZuviDevice device, int modelCode = 0);
  // The frame above the start screen, nullptr when none is open.
  static ConfigurationFrame* current();

  // What builds the page element for a menu entry: the application installs
  // it at start.
  using PageBuilder = std::function<QWidget*(ConfigPage, DeviceConfiguration&)>;
  static void setPageBuilder(PageBuilder build);

  ZuviDevice device() const { return device_; }
  DeviceConfiguration& configuration() { return *config_; }

  ConfigPage currentPage() const { return currentPage_; }
  // The page shown; nullptr until the device has been read.
  QWidget* pageElement() const { return page_; }
  // Shows `page` (built anew), whatever the menu offers, once the page shown
  // may go (DevicePage::askBeforeLeaving).
  void showPage(ConfigPage page);

  // Leaves the frame, asking first where the page shown would lose an edit
  // and while its device has unsaved changes; `afterLeaving` runs once the
  // frame is gone (not when the user stays).
  void leave(std::function<void()> afterLeaving = {});
  // Runs `go` once the page shown may go, `stay` when the user keeps what
  // it would lose (DevicePage::askBeforeLeaving); at once without a page.
  void askShownPageBeforeLeaving(std::function<void()> go, std::function<void()> stay = {});

  FrameBar* bar() const { return bar_; }
  DeviceHeader* header() const { return header_; }
  // The menu beside the page (wide), and the drawer with its own menu (narrow).
  SideMenu* sideMenu() const { return sideMenu_; }
  Drawer* drawer() const { return drawer_; }
  SideMenu* drawerMenu() const;
  ProfileButtons* profileButtons() const { return profileButtons_; }
  ProfileDropdown* profileDropdown() const { return profileDropdown_; }
  MenuAssetsUpdater* menuAssets() const { return menuAssets_; }

  // Below the narrow width the frame turns narrow: the window may shrink to
  // what the narrow layout needs, whatever the wide one would hold (which
  // fits the narrow width).
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildBody();
  void replacePage(ConfigPage page);
  void selectInMenus(ConfigPage page);
  void leaveAskingForUnsaved(std::function<void()> afterLeaving);
  void leaveShownPage();
  void onLoaded();
  void applyLayout();
  void rebuildMenus();
  void rebuildProfiles();
  void refreshTexts();
  void refreshCpuUsage();
  void reportSave(bool ok);
  void pickProfile(int index);
  void editName();
  UiFlow runRename(QString name);
  UiFlow runNarrowEdit(DeviceEditFields fields, bool showIds);
  void editUsbId(bool vendor);
  UiFlow runUsbIdEdit(bool vendor, QString text);
  zuvi::runtime::Task<bool> confirmUsbIds(quint16 vid, quint16 pid);
  void showFailure();
  QDialog* track(QDialog* dialog);
  bool gone() const { return dismissed_; }
  // Closes the frame now: no more device work, dialogs closed, popped.
  void dismiss();

  ZuviDevice device_;
  std::unique_ptr<DeviceConfiguration> config_;
  ConfigPage currentPage_ = ConfigPage::keyConfig;
  bool narrow_ = false;
  bool dismissed_ = false;

  FrameBar* bar_ = nullptr;
  DeviceHeader* header_ = nullptr;
  PageStateView* body_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* narrowRow_ = nullptr;
  QLabel* narrowCpu_ = nullptr;
  QHBoxLayout* narrowProfileSlot_ = nullptr;
  QHBoxLayout* mainRow_ = nullptr;
  SideMenu* sideMenu_ = nullptr;
  QWidget* page_ = nullptr;
  Drawer* drawer_ = nullptr;
  ProfileButtons* profileButtons_ = nullptr;
  ProfileDropdown* profileDropdown_ = nullptr;
  ProfilePick* profilePick_ = nullptr;
  MenuAssetsUpdater* menuAssets_ = nullptr;
  std::vector<QPointer<QDialog>> dialogs_;

  StateData<bool>::Listener loadedListener_;
  StateData<bool>::Listener failedListener_;
  StateData<int>::Listener cpuListener_;
  DeviceList::ConnectionListenerHandle connectionListener_;
};
