#pragma once
// The images page: the picture editor beside the list of the device's user
// image store. The page first reads the device's LCD size (the editor's
// size fields and canvas follow it), then the list reads the store. An
// upload adds the editor's record to the store; a failed one is told for a
// few seconds. A delete takes a picture out; a tap on a picture loads it
// into the editor. In developer mode the editor offers the bytes of the
// store as last read, saved to a file named after the device.
//
// The stores belong to the device's configuration: coming back to the page
// shows the store as listed before, without reading it again.
//
// A picture edited in the editor and not uploaded is never dropped unasked:
// leaving the page (another page, the frame left, the window closed) asks
// first. A profile picked leaves the page and its picture as they are.
#include <QSize>
#include <functional>
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "services/state/state_data.hpp"
#include "widgets/page/device_page.hpp"

class ImageEditor;
class ImageList;
class ImageListData;

class ImageAssets : public DevicePage {
 public:
  explicit ImageAssets(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~ImageAssets() override;

  QSize lcdSize() const { return lcdSize_; }
  ImageEditor* editor() const { return editor_; }
  ImageList* list() const { return list_; }
  ImageListData& store() const;

  // The picture the editor shows; the list's taps set it.
  StateData<Picture> selected;

  void askBeforeLeaving(std::function<void()> go, std::function<void()> stay = {}) override;

 protected:
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  UiFlow removePicture(int index);
  UiFlow saveStore();

  QSize lcdSize_;
  ImageEditor* editor_ = nullptr;
  ImageList* list_ = nullptr;
};
