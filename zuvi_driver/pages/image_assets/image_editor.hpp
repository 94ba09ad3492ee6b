#pragma once
// The picture editor of the images page: the tool row, the canvas, and a
// bottom row with the size of the last uploaded record and Upload.
//
// A picture file is read and decoded off the UI thread; so are the cut and
// the encoding of an upload, which hands the record to the page and waits
// for its answer. Upload is enabled while the stores' write gate is open
// and a picture is chosen; it closes the gate until the upload has ended.
// An upload is on the device's line from the click on: a Save pressed while
// it is cut and encoded waits for it too.
//
// A picture placed, resized, coloured or mirrored since it was opened (or
// last uploaded) lives only here: the page asks before it goes. A file that
// is no picture is said over the canvas.
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "pages/image_assets/canvas_viewer.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/runtime/task.hpp"

class QLabel;
class QPushButton;
class QStackedWidget;
class SideBySide;

class ImageEditor : public QWidget {
 public:
  using DisplayData = zuvi::api::zuvi_device::structures::DisplayData;
  // Stores an uploaded record: nothing when done, else the text to show.
  using OnEditDone = std::function<zuvi::runtime::Task<std::optional<QString>>(DisplayData record)>;

  // `device`: the device uploads go to. `selected`: the picture being
  // edited, shared with the page's list. Without `onDownload` there is no
  // download button.
  ImageEditor(zuvi::api::zuvi_device::ZuviDevice device, StateData<bool>& canWrite, QSize lcd,
              StateData<Picture>& selected, OnEditDone onEditDone, std::function<void()> onDownload,
              QWidget* parent = nullptr);
  ~ImageEditor() override;

  // Reads and decodes a picture file off the UI thread; it becomes the
  // selected picture, once `askBeforeReplacing` (when set) lets it replace
  // the picture edited. The open button's dialog ends here.
  UiFlow openFile(QString path);
  void setAskBeforeReplacing(std::function<void(std::function<void()> replace)> ask) {
    askBeforeReplacing_ = std::move(ask);
  }
  // Cuts, encodes and hands over the picture as it is placed.
  UiFlow upload();

  CanvasViewer* canvas() const { return canvas_; }
  QPushButton* uploadButton() const { return upload_; }
  // Bytes of the last record uploaded; 0 before.
  int encodedSize() const { return encodedSize_; }
  // A file is being decoded, or an upload is under way.
  bool busy() const { return busy_ > 0; }
  StateData<QSize>& targetSize() { return targetSize_; }
  bool flipHorizontal() const { return flipHorizontal_; }
  bool flipVertical() const { return flipVertical_; }
  // The picture shown is composed otherwise than when it was opened, last
  // uploaded or handed to the store for the upload under way: leaving would
  // lose it.
  bool holdsUnuploadedEdit() const;

 private:
  // What an upload composes the picture with, beside the picture itself.
  struct Composition {
    ImageEditResult placed;
    QColor background;
    bool flipHorizontal = false;
    bool flipVertical = false;

    bool operator==(const Composition&) const = default;
  };
  Composition composition() const;

  void showPicture(const std::optional<Picture>& picture);
  void refreshUpload();
  void refreshSize();

  zuvi::api::zuvi_device::ZuviDevice device_;
  StateData<bool>& canWrite_;
  QSize lcd_;
  StateData<Picture>& selected_;
  std::function<void(std::function<void()>)> askBeforeReplacing_;
  OnEditDone onEditDone_;
  StateData<QSize> targetSize_;
  std::optional<Picture> picture_;
  QColor background_ = Qt::black;
  bool flipHorizontal_ = false;
  bool flipVertical_ = false;
  int encodedSize_ = 0;
  int busy_ = 0;
  // Counts the pictures shown: an upload's end speaks for its own only.
  int shown_ = 0;
  // The composition as the picture was opened or last uploaded.
  Composition kept_;
  // The composition of the upload the store is writing.
  std::optional<Composition> uploading_;

  QStackedWidget* area_;
  CanvasViewer* canvas_;
  QLabel* sizeText_;
  QPushButton* upload_;
  SideBySide* bottom_;
  StateData<bool>::Listener canWriteListener_;
  StateData<Picture>::Listener selectedListener_;
};
