#pragma once
// What a menu entry opens while its page is not part of the program yet: the
// page's title over an empty page area. Its object name is the page's class
// name, as the real page's will be.
#include <QWidget>

#include "widgets/device_configuration/config_page.hpp"

class QLabel;

class PagePlaceholder : public QWidget {
 public:
  explicit PagePlaceholder(ConfigPage page, QWidget* parent = nullptr);

 private:
  void refresh();

  ConfigPage page_;
  QLabel* title_;
};
