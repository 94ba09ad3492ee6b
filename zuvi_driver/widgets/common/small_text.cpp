/*
 * Builds caption labels by setting their own font and palette once, so a label keeps the colour it
 * was made with.
 */
#include "widgets/common/small_text.hpp"

#include <QLabel>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/outlined_field.hpp"

QLabel* smallText(const QString& text, const QColor& color) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(ui::kTypeCaption);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

QLabel* errorLine(const QString& objectName) {
  QLabel* line = smallText(QString(), Themes::active().colors.error);
  line->setObjectName(objectName);
  // Measured after smallText has set the caption font, so the room kept is that of the text shown
  // later.
  line->setMinimumHeight(line->fontMetrics().height());
  return line;
}

void showFieldError(OutlinedField* field, QLabel* line, const QString& text) {
  line->setText(text);
  field->setError(!text.isEmpty());
}
