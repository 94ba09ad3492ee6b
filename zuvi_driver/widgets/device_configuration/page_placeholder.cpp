/*
 * Shows a page's label as a headline above empty space. The constructor and the language scope's
 * changed signal both end in refresh(), which looks the label up again.
 */
#include "widgets/device_configuration/page_placeholder.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"

PagePlaceholder::PagePlaceholder(ConfigPage page, QWidget* parent)
    : QWidget(parent), page_(page), title_(new QLabel) {
  setObjectName(pageClassName(page));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setTextFormat(Qt::PlainText);
  QFont font = title_->font();
  font.setPixelSize(ui::kTypeHeadline);
  title_->setFont(font);
  column->addWidget(title_);
  column->addStretch(1);
  // Without a current scope nothing calls refresh() again, and the title keeps its first text.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &PagePlaceholder::refresh);
  refresh();
}

void PagePlaceholder::refresh() { title_->setText(pageLabel(page_, AppL10n::of())); }
