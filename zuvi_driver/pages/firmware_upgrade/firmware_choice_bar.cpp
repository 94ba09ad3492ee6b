/*
 * Lays out the developer's firmware controls in one row and passes the user's actions on through
 * three callbacks. The owner hands show() a complete View, and the widgets are made to match it,
 * so the upgrade's state stays with the owner. A flag marks the time in which show() itself
 * changes the list, which keeps a redraw from being reported as a choice.
 */
#include "pages/firmware_upgrade/firmware_choice_bar.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/icons.hpp"

namespace {
constexpr int kUploadIcon = 24;
}  // namespace

FirmwareChoiceBar::FirmwareChoiceBar(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("firmwareChoiceBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  auto* row = new QHBoxLayout;
  row->setSpacing(ui::kSpaceS);
  upgrade_ = makeButton(QString(), ButtonVariant::filled);
  upgrade_->setObjectName(QStringLiteral("upgradeFirmwareButton"));
  connect(upgrade_, &QPushButton::clicked, this, [this] { callbacks_.upgrade(); });
  list_ = new QComboBox;
  list_->setObjectName(QStringLiteral("firmwareList"));
  // Long entries are cut with an ellipsis rather than widening the row.
  list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list_->setMinimumContentsLength(16);
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (auto* view = qobject_cast<QListView*>(list_->view())) view->setTextElideMode(Qt::ElideRight);
  // Refilling the list moves its current index as well; filling_ holds those signals back. An
  // index of -1 means that no entry is selected and is not reported.
  connect(list_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_ && index >= 0) callbacks_.choose(index);
  });
  upload_ = new IconButton(AppIcon::upload, kUploadIcon);
  upload_->setObjectName(QStringLiteral("uploadFirmwareButton"));
  connect(upload_, &QToolButton::clicked, this, [this] { callbacks_.addFile(); });
  row->addWidget(upgrade_);
  row->addWidget(list_, 1);
  row->addWidget(upload_);
  column->addLayout(row);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("firmwareListError"));
  error_->setWordWrap(true);
  column->addWidget(error_);
}

void FirmwareChoiceBar::show(const View& view) {
  upgrade_->setText(view.upgradeText);
  upgrade_->setEnabled(!view.upgrading && !view.loading && view.selected.has_value());
  upload_->setToolTip(view.uploadTip);
  upload_->setEnabled(!view.loading && !view.upgrading);
  list_->setEnabled(!view.loading && !view.upgrading);
  filling_ = true;
  QStringList shown;
  for (int i = 0; i < list_->count(); ++i) shown << list_->itemText(i);
  // The items are replaced only if their texts differ, so a redraw that changes just the enabled
  // states leaves them in place.
  if (shown != view.entries) {
    list_->clear();
    list_->addItems(view.entries);
  }
  list_->setPlaceholderText(view.hint);
  // Without a selection the index becomes -1, and the combo box shows the placeholder text.
  list_->setCurrentIndex(view.selected.value_or(-1));
  filling_ = false;
  error_->setVisible(view.error.has_value());
  if (view.error) {
    error_->setText(*view.error);
    QPalette palette = error_->palette();
    palette.setColor(QPalette::WindowText, Themes::active().colors.error);
    error_->setPalette(palette);
  }
}
