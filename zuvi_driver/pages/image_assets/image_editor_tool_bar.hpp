#pragma once
// The picture editor's tool row, wrapping when narrow: open a picture file,
// the target's width and height, the background colour, the two mirrors,
// and in developer mode the store download.
//
// The size fields show the target size shared with the canvas (whose handle
// drags publish there) and publish what the user enters, each field within
// 1 and the LCD's side.
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "services/state/state_data.hpp"

class ColorPicker;
class NumberOptions;

class ImageEditorToolBar : public QWidget {
 public:
  struct Actions {
    std::function<void(const QString& path)> onFilePicked;
    std::function<void(const QColor&)> onBackgroundColorChanged;
    std::function<void()> onFlipHorizontal;
    std::function<void()> onFlipVertical;
    // Without it there is no download button.
    std::function<void()> onDownload;
  };

  ImageEditorToolBar(QSize lcd, StateData<QSize>& targetSize, Actions actions, QWidget* parent = nullptr);
  ~ImageEditorToolBar() override;

 private:
  // The labels and tool tips in the language now picked.
  void retext();

  StateData<QSize>& targetSize_;
  Actions actions_;
  NumberOptions* width_;
  NumberOptions* height_;
  ColorPicker* background_;
  StateData<QSize>::Listener targetSizeListener_;
};
