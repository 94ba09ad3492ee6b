#include "widgets/common/dialog_support.hpp"

#include <QDialog>
#include <QPushButton>
#include <QVariant>

#include "themes.hpp"
#include "themes/style_sheet.hpp"

void prepareDialog(QDialog* dialog, QWidget* parent) {
  dialog->setParent(parent ? parent->window() : nullptr, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAttribute(Qt::WA_WindowPropagation);
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // Dialogs stand out from the page on a higher surface.
  dialog->ensurePolished();
  QPalette palette = Themes::active().palette;
  palette.setColor(QPalette::Window, Themes::active().colors.surfaceContainerHigh);
  dialog->setPalette(palette);
}

QPushButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  switch (variant) {
    case ButtonVariant::raised: break;
    case ButtonVariant::filled: button->setProperty(kButtonVariant, QStringLiteral("filled")); break;
    case ButtonVariant::text: button->setProperty(kButtonVariant, QStringLiteral("text")); break;
    case ButtonVariant::danger: button->setProperty(kButtonVariant, QStringLiteral("danger")); break;
  }
  button->setAutoDefault(false);
  return button;
}
