#pragma once
// The editor of an SOCD pair: how the device resolves the two keys pressed
// together (five cleaning modes, each with its description) and whether both
// act when both are pressed fully. Below 700 pixels of width the mode list
// and the description stack. Edits go into the binding's record in memory;
// the page writes it on Done.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "logic/advanced_keys/socd.hpp"

class QAbstractButton;
class QLabel;
class SwitchButton;

class AdvancedKeySOCD : public QWidget {
 public:
  static constexpr int kNarrowBelow = 700;

  // `onResult`: the binding on Done, nullptr on Delete.
  AdvancedKeySOCD(std::shared_ptr<SOCD> info, std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult,
                  QWidget* parent = nullptr);

  const std::shared_ptr<SOCD>& info() const { return info_; }
  bool narrow() const { return narrow_; }
  QAbstractButton* modeTile(int mode) const { return tiles_.at(std::size_t(mode)); }
  QLabel* description() const { return description_; }
  SwitchButton* bothPressedSwitch() const { return switch_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void chooseMode(int mode);
  void refresh();
  void placeParts();

  std::shared_ptr<SOCD> info_;
  bool narrow_ = false;
  QWidget* header_;
  QWidget* options_;
  QLabel* description_;
  QWidget* bottomRow_;
  SwitchButton* switch_;
  std::vector<QAbstractButton*> tiles_;
  QWidget* done_;
  QWidget* delete_;
};
