#pragma once
// The developer controls of the upgrade screen: the Upgrade button, the list
// of firmware entries and the button that adds a local file, in one row, and
// under them the list's error text.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class IconButton;
class QComboBox;
class QLabel;
class QPushButton;

class FirmwareChoiceBar : public QWidget {
 public:
  struct Callbacks {
    std::function<void()> upgrade;
    std::function<void()> addFile;
    std::function<void(int)> choose;
  };

  FirmwareChoiceBar(Callbacks callbacks, QWidget* parent = nullptr);

  // Everything the bar shows; texts in the user's language.
  struct View {
    QString upgradeText, uploadTip, hint;
    QStringList entries;
    std::optional<int> selected;
    bool loading = false;
    bool upgrading = false;
    std::optional<QString> error;
  };
  void show(const View& view);

 private:
  Callbacks callbacks_;
  QPushButton* upgrade_;
  QComboBox* list_;
  IconButton* upload_;
  QLabel* error_;
  bool filling_ = false;
};
