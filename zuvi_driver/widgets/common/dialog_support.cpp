/*
 * Turns a bare dialog into a themed window tied to its parent, and gives it a titled column for
 * its content.
 */
#include "widgets/common/dialog_support.hpp"
#include "themes/ui_metrics.hpp"
#include <QVBoxLayout>
#include <QLabel>

#include <QDialog>

#include "themes/themes.hpp"
#include "widgets/common/dialog_window_fit.hpp"

void prepareDialog(QDialog* dialog, QWidget* parent) {
  // Passing the flags along keeps the dialog a window of its own; setParent() without them would
  // clear the flags and embed it in the parent.
  dialog->setParent(parent ? parent->window() : nullptr, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // A dialog is a window of its own: it takes the theme here, on the raised
  // surface of dialogs.
  QPalette palette = Themes::active().palette;
  palette.setColor(QPalette::Window, Themes::active().colors.surfaceContainerHigh);
  dialog->setPalette(palette);
  dialog->setFont(Themes::active().font);
  // Comes after setParent(), because follow() looks up the parent's window and does nothing
  // without one.
  dialog_window_fit::follow(dialog);
}

ThemedButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent) {
  return new ThemedButton(text, variant, false, parent);
}

QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title, int minimumWidth) {
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(minimumWidth);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  auto* heading = new QLabel(title);
  // Characters such as < in a title are shown as typed, not read as markup.
  heading->setTextFormat(Qt::PlainText);
  QFont font = heading->font();
  font.setPixelSize(ui::kTypeHeadline);
  heading->setFont(font);
  column->addWidget(heading);
  return column;
}
