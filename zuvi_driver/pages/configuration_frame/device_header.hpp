#pragma once
// The device header in the frame's app bar: the device's name on one line
// (cut with an ellipsis when it does not fit), a pencil that edits it when the
// device has a name record, and in developer mode, on wide frames of a device
// with system information, the tappable "VID: 0x...." and "PID: 0x...." of
// the present connection. "Loading..." until the name is known.
#include <QAbstractButton>
#include <QWidget>
#include <functional>

class DeviceConfiguration;
class IconButton;
class QLabel;

// A tappable text: the ids of the header.
class TextButton : public QAbstractButton {
 public:
  explicit TextButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class DeviceHeader : public QWidget {
 public:
  DeviceHeader(DeviceConfiguration& config, std::function<void()> onEdit, std::function<void()> onVendorId,
               std::function<void()> onProductId, QWidget* parent = nullptr);

  // Shows what the context holds now, for the wide or the narrow layout.
  void refresh(bool narrow);

  QLabel* name() const { return name_; }
  IconButton* editButton() const { return edit_; }
  TextButton* vendorId() const { return vid_; }
  TextButton* productId() const { return pid_; }

 private:
  DeviceConfiguration& config_;
  QLabel* name_;
  IconButton* edit_;
  QWidget* ids_;
  TextButton* vid_;
  TextButton* pid_;
};

// Whether the header shows the ids (developer mode, API 2, wide layout).
bool headerShowsIds(const DeviceConfiguration& config, bool narrow);
