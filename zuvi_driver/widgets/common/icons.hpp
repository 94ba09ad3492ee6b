#pragma once
// The program's icons, drawn as vector shapes in the colour asked for, so
// they are sharp at every size and pixel ratio and follow the theme.
#include <QColor>
#include <QIcon>
#include <functional>

class QPainter;

enum class AppIcon {
  info,
  flip,
  rotate90Clockwise,
  batteryAlert,
  battery1Bar,
  battery2Bars,
  battery3Bars,
  batteryFull,
  lightMode,
  darkMode,
  autoBrightness,
  language,
  settings,
  remove,  // a waste bin
  arrowBack,
  // The configuration frame: side menu entries, header and drawer.
  keyboard,
  monitor,
  gamepad,
  touch,
  note,
  password,
  palette,
  image,
  code,
  backupRestore,
  engineering,
  speed,
  save,
  menu,
  edit,
  newReleases,  // a badge: something new is there
  expandMore,   // a chevron pointing down
  // The device cards.
  remote,   // a remote control
  warning,  // a triangle with an exclamation mark
  upload,   // an arrow up out of a tray
  refresh,  // a circling arrow: read again, restart
  // The image and text slot pages.
  flipVertical,  // the flip turned a quarter: mirrors top and bottom
  folderOpen,
  download,      // an arrow down into a tray
  storage,       // a stack of two drives
  dragHandle,    // six dots: a row that can be dragged
};

// The icon in `color`; its disabled form is drawn at 38 % opacity.
QIcon appIcon(AppIcon icon, const QColor& color);

// An icon drawn by code on a 24 by 24 grid, centred and scaled to the size
// asked for (sharp at every pixel ratio); a disabled icon fades.
using IconDrawing = std::function<void(QPainter&, const QColor&)>;
QIcon paintedIcon(IconDrawing draw, const QColor& color);
