#pragma once
// The input recorder panel beside the script editor: the user starts and
// stops a recording, picks which mouse input it takes and the key that
// stops it, watches the recorded lines, copies them or moves them into the
// editor. The keyboard and mouse are captured only while it records. The
// lines are highlighted as the editor's script text is.
#include <QWidget>

#include "logic/scripts/script_recorder.hpp"

class DropDownSingleSelection;
class IconButton;
class QHBoxLayout;
class QPlainTextEdit;
class QToolButton;
class RecorderCapture;
class SingleKeyCapture;
class ZuviasmHighlighter;

class ScriptRecorderWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ScriptRecorderWidget(QWidget* parent = nullptr);
  ~ScriptRecorderWidget() override;

  bool recording() const { return recorder_.recording(); }

 signals:
  // The transfer button: these lines are to replace the whole script text.
  void transferToCode(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The record button, and the start/stop key during a recording.
  void toggleRecording();
  void startRecording();
  void stopRecording();
  void captureFailed(const QString& reason);
  void append(const Instr& instr);
  void scrollToEndSoon();
  void showStartStopKey();
  void retranslate();

  ScriptRecorder recorder_;
  RecorderCapture* capture_;
  IconButton* record_;
  QToolButton* copy_;
  QToolButton* transfer_;
  DropDownSingleSelection* mouseMode_;
  QHBoxLayout* keyRow_;
  SingleKeyCapture* startStopKey_ = nullptr;
  QPlainTextEdit* lines_;
  ZuviasmHighlighter* highlighter_;
  bool scrollPending_ = false;
};
