/*
 * Tracks held modifier keys through one event filter on the application, which feeds key events to
 * the shared flags. The watches are counted: the first one installs the filter and the last one
 * deletes it.
 */
#include "widgets/keyboard/keyboard_modifiers.hpp"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// X keysyms of the right-hand modifiers.
constexpr quint32 kControlR = 0xffe4;
constexpr quint32 kShiftR = 0xffe2;
constexpr quint32 kAltR = 0xffea;

class ModifierFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // One key press can pass the application's filter several times on its way through windows
        // and widgets; apply() sets or clears rather than toggles, so that does no harm.
        KeyboardModifierFlags::shared().apply(event->type(), key->key(), key->nativeVirtualKey(),
                                              key->isAutoRepeat());
        break;
      }
      case QEvent::ApplicationDeactivate: KeyboardModifierFlags::shared().clear(); break;
      default: break;
    }
    // The base class returns false, which lets the event travel on to its receiver.
    return QObject::eventFilter(watched, event);
  }
};

int watches = 0;
ModifierFilter* filter = nullptr;

}  // namespace

KeyboardModifierFlags& KeyboardModifierFlags::shared() {
  static KeyboardModifierFlags flags;
  return flags;
}

bool KeyboardModifierFlags::apply(QEvent::Type type, int qtKey, quint32 nativeVirtualKey, bool autoRepeat) {
  bool* flag = nullptr;
  switch (qtKey) {
    case Qt::Key_Space: flag = &isSpacePressed; break;
    case Qt::Key_Control: flag = nativeVirtualKey == kControlR ? nullptr : &isCtrlPressed; break;
    // Right Shift (0xffe2) yields no flag, so releasing it while left Shift is held leaves
    // isShiftPressed true.
    case Qt::Key_Shift: flag = nativeVirtualKey == kShiftR ? nullptr : &isShiftPressed; break;
    case Qt::Key_Alt: flag = nativeVirtualKey == kAltR ? nullptr : &isAltPressed; break;
    default: break;
  }
  if (!flag) return false;
  // A repeat leaves the flag alone but still reports the key as one of the four.
  if (!autoRepeat) {
    if (type == QEvent::KeyPress) *flag = true;
    if (type == QEvent::KeyRelease) *flag = false;
  }
  return true;
}

ModifierKeyWatch::ModifierKeyWatch() {
  // Only the step from 0 to 1 watches installs the filter, so the application object must exist by
  // then.
  if (watches++ == 0 && QCoreApplication::instance()) {
    filter = new ModifierFilter;
    QCoreApplication::instance()->installEventFilter(filter);
  }
}

ModifierKeyWatch::~ModifierKeyWatch() {
  if (--watches == 0 && filter) {
    delete filter;  // removes itself from the application's filters
    filter = nullptr;
  }
}
