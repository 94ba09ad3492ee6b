#pragma once
// The gutter left of the script text: each line's start address in the
// script, as the last assembly placed it ("0x001A"); the cursor's line at
// half strength. The data blocks' badges sit on it.
#include <QList>
#include <QWidget>

class CodeEdit;

class AsmAddrCodeLineNumber : public QWidget {
 public:
  explicit AsmAddrCodeLineNumber(CodeEdit* edit);

  // Line index -> byte address; a line without one shows nothing.
  void setAddresses(QList<int> addresses);
  const QList<int>& addresses() const { return addresses_; }
  // Room for "0x0000", 50 at least.
  int preferredWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CodeEdit* edit_;
  QList<int> addresses_;
};
