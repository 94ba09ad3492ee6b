#pragma once
// The gamepad page: the device's gamepad record - which controller the
// device plays (off, classic or Xbox), three option switches, and which
// device key drives each gamepad input. The inputs are dragged from a
// palette onto the drawn keys; a right click on a key unbinds it. Every
// change is written to the device at once and marks it as having unsaved
// changes. A new controller type takes effect after a restart, which the
// page offers; it saves everything first.
//
// The page's record is what the device is to hold: edits change it in place
// and each writes a copy of it through the page writer, one write in flight,
// the newest record waiting in place of an older one, so an edit made while
// a write is in flight goes with the next one. The record belongs to the
// profile shown: a write still waiting when the device leaves that profile
// is dropped and the user told. A write the device does not take is
// reported and the record read again.
//
// Loads run one after another: a profile change while a load runs starts
// the next load when that one has stopped. The keys are read with the first
// load (and again from the bindings card); reloads keep them.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "pages/gamepad/gamepad_config_model.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

class BindingEditor;
class BusyIndicator;
class ChoiceChip;
class Keyboard;
class QAbstractButton;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class SwitchButton;
class ThemedButton;

class GamepadConfig : public DevicePage {
 public:
  using GamePadCfg = gamepad_config::GamePadCfg;
  using ControllerType = gamepad_config::ControllerType;
  using Option = gamepad_config::Option;

  explicit GamepadConfig(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~GamepadConfig() override;

  // The record as the page holds it; nothing until it has been read.
  const std::optional<GamePadCfg>& record() const { return record_; }
  // A controller type was written since the last restart from this page.
  bool needsReboot() const { return needsReboot_; }
  // The drawn keys, empty until they have been read.
  const KeyHolders& keys() const { return keys_; }
  // The binding editor's keyboard, or nullptr.
  Keyboard* keyboard() const;
  // No write in flight and none waiting.
  bool writesDone() const { return writer_.idle(); }

 protected:
  UiFlow load(int generation) override;
  void changeEvent(QEvent* event) override;

 private:
  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;

  // What the edits a write carries changed.
  struct Edits {
    bool settings = false;
    bool typeChanged = false;
    bool binding = false;
    bool unbinding = false;
    Edits& operator|=(const Edits& more);
  };
  // Why the binding editor cannot be shown.
  struct EditorError {
    bool noKeys = false;            // the device has none
    std::optional<QString> detail;  // else a failed read (none) or a key record that cannot be drawn
  };

  UiFlow reloadKeys();
  void takeKeyInfos(std::optional<std::vector<KeyInfo>> records);

  QWidget* buildContent();
  QWidget* buildControllerCard();
  QWidget* buildBindingsCard();
  void retranslate();
  void restyle();
  // Shows the record's state: chips, switches, restart prompt, raw view and
  // the binding editor.
  void refresh();
  void refreshEditor();
  // Labels the keys with the inputs bound to them and makes each a drop
  // target.
  void labelKeys();

  void chooseType(ControllerType type);
  void setOption(Option option, bool on);
  void dropInput(int key, const KeyLayout& input);
  void unbind(int key);
  void write(Edits edits);
  void written(bool ok);
  UiFlow rebootNow();

  std::optional<GamePadCfg> record_;
  bool needsReboot_ = false;
  bool rebooting_ = false;
  bool rawShown_ = false;

  KeyHolders keys_;
  bool keysLoading_ = false;
  int keysGeneration_ = 0;
  std::optional<EditorError> editorError_;
  // The editor shows keys_ with the palette of its table.
  bool editorStale_ = true;

  // The edits of the write waiting, and of the write in flight.
  Edits waiting_;
  Edits sending_;
  LatestWinsWriter writer_;

  // Controller card.
  QLabel* typeTitle_ = nullptr;
  QAbstractButton* reload_ = nullptr;
  std::array<ChoiceChip*, 3> chips_{};
  QLabel* rebootText_ = nullptr;
  QWidget* rebootSlot_ = nullptr;
  ThemedButton* reboot_ = nullptr;
  QStackedLayout* rebootStack_ = nullptr;
  QWidget* rebootProgress_ = nullptr;
  QLabel* rebootProgressText_ = nullptr;
  std::array<QLabel*, gamepad_config::kOptions> optionTitles_{};
  std::array<QLabel*, gamepad_config::kOptions> optionSubtitles_{};
  std::array<SwitchButton*, gamepad_config::kOptions> switches_{};
  ThemedButton* rawToggle_ = nullptr;
  QLabel* raw_ = nullptr;
  // Bindings card.
  QLabel* bindingsTitle_ = nullptr;
  QAbstractButton* bindingsReload_ = nullptr;
  QLabel* hint_ = nullptr;
  BusyIndicator* editorLoading_ = nullptr;
  QLabel* editorErrorText_ = nullptr;
  QLabel* offHint_ = nullptr;
  QVBoxLayout* editorHolder_ = nullptr;
  BindingEditor* editor_ = nullptr;
};
