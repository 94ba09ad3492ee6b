#pragma once
// Which of Space, left Ctrl, left Shift and left Alt the user holds, for the
// drawn keyboards (Ctrl adds to a selection) and the image canvas (Space
// pans). Process-wide: every live drawn keyboard keeps them up to date from
// the application's key events; the last event wins.
//
// The keys are watched, never consumed: a text field still gets its spaces.
// The right-hand modifiers do not count. Leaving the application clears the
// flags, since the key-up of a key released elsewhere never arrives.
#include <QObject>
#include <QEvent>

struct KeyboardModifierFlags {
  bool isSpacePressed = false;
  bool isCtrlPressed = false;
  bool isShiftPressed = false;
  bool isAltPressed = false;

  // The flags of the program.
  static KeyboardModifierFlags& shared();

  // Applies one key event: key-down sets, key-up clears the flag of its key;
  // repeats change nothing. `nativeVirtualKey` tells the left and right
  // modifiers apart (X keysyms; 0 when the platform gives none, which counts
  // as the left one). Whether the key is one of the four.
  bool apply(QEvent::Type type, int qtKey, quint32 nativeVirtualKey, bool autoRepeat);
  void clear() { *this = {}; }
};

// Keeps KeyboardModifierFlags::shared() current while at least one watch
// lives (each drawn keyboard holds one).
class ModifierKeyWatch {
 public:
  ModifierKeyWatch();
  ~ModifierKeyWatch();
  ModifierKeyWatch(const ModifierKeyWatch&) = delete;
  ModifierKeyWatch& operator=(const ModifierKeyWatch&) = delete;
};
