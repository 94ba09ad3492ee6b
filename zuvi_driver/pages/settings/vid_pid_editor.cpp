/*
 * Edits AppSettings::vidPids in place and shows it as a two-level tree of vendors and products. An
 * add, from the button or the Enter key, and a click on a row's delete button both change that
 * list through settings_model and then meet in filterChanged, which stores it, requests the device
 * with the new filter and queues a rebuild of the tree. The tree is no second copy to keep in
 * step: refresh builds it anew from AppSettings::vidPids. A refused add ends before filterChanged
 * and shows the message instead.
 */
#include "pages/settings/vid_pid_editor.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "logic/numbers/dec_or_hex.hpp"
#include "pages/settings/settings_model.hpp"
#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/text_input_filter.hpp"
#include "zuvi/api/hid/hid_api.hpp"

namespace {
constexpr int kInputWidth = 100;
constexpr int kListHeight = 400;

QLineEdit* idInput(const QString& hint, const char* name) {
  auto* input = new QLineEdit;
  input->setObjectName(QString::fromLatin1(name));
  input->setPlaceholderText(hint);
  input->setFixedWidth(kInputWidth);
  // An edit that leaves no 16-bit number is refused.
  installFilters(input, {acceptWhen([](const QString& text) {
                   return tryParseDecOrHexU16(text).has_value();
                 })});
  return input;
}
}  // namespace

VidPidEditor::VidPidEditor(QWidget* parent) : SettingsBox(parent) {
  setObjectName(QStringLiteral("vidPidEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Request device VID PID List"));
  header->addWidget(title, 1);
  vid_ = idInput(QStringLiteral("VID"), "vidInput");
  pid_ = idInput(QStringLiteral("PID"), "pidInput");
  header->addWidget(new OutlinedField(QString(), vid_));
  header->addSpacing(ui::kSpaceS);
  header->addWidget(new OutlinedField(QString(), pid_));
  header->addSpacing(ui::kSpaceS);
  add_ = makeButton(QStringLiteral("Add"));
  add_->setObjectName(QStringLiteral("addFilter"));
  header->addWidget(add_);
  column->addLayout(header);

  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("filterMessage"));
  message_->setAlignment(Qt::AlignRight);
  QPalette palette = message_->palette();
  palette.setColor(QPalette::WindowText, Themes::active().colors.error);
  message_->setPalette(palette);
  message_->hide();
  column->addWidget(message_);

  list_ = new QTreeWidget;
  list_->setObjectName(QStringLiteral("filterList"));
  list_->setHeaderHidden(true);
  list_->setColumnCount(2);
  list_->setFixedHeight(kListHeight);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformRowHeights(true);
  // The list lies on the box's own surface.
  list_->viewport()->setAutoFillBackground(false);
  // Otherwise the header would stretch the last column, which holds the delete buttons; the text
  // column takes the spare width instead.
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  list_->header()->resizeSection(1, ui::kControlHeight + ui::kSpaceS);
  column->addWidget(list_);

  connect(add_, &QPushButton::clicked, this, &VidPidEditor::add);
  for (QLineEdit* input : {vid_, pid_}) {
    connect(input, &QLineEdit::returnPressed, this, &VidPidEditor::add);
    // textEdited reports the user's typing and not setText, so a refusal stays on screen until one
    // of the inputs is edited or an add succeeds.
    connect(input, &QLineEdit::textEdited, message_, &QLabel::hide);
  }
  refresh();
}

void VidPidEditor::refresh() {
  list_->clear();
  const auto display = settings_model::filterDisplay(AppSettings::vidPids);
  for (const auto& [vid, products] : display.groups) {
    // Created with the list as parent, the item is in the tree at once, which setItemWidget and
    // setExpanded below need.
    auto* group = new QTreeWidgetItem(list_, {settings_model::vendorTitle(vid)});
    group->setSizeHint(0, QSize(0, ui::kControlHeight));
    for (quint16 pid : products) {
      auto* row = new QTreeWidgetItem(group, {settings_model::productRow(pid)});
      row->setSizeHint(0, QSize(0, ui::kControlHeight));
      if (!display.isRemovable(vid, pid)) continue;
      auto* remove = new IconButton(AppIcon::remove, 20);
      remove->setObjectName(QStringLiteral("removeFilter_%1_%2").arg(vid, 4, 16, QLatin1Char('0')).arg(pid, 4, 16, QLatin1Char('0')));
      // The ids are copied into the handler, as the display is gone by the time of a click. The
      // this-> is needed because the local button hides the method of the same name.
      connect(remove, &QToolButton::clicked, this, [this, vid = vid, pid] { this->remove(vid, pid); });
      list_->setItemWidget(row, 1, remove);
    }
    group->setExpanded(true);
  }
}

void VidPidEditor::add() {
  // The texts go in unparsed; when no refusal comes back, the list already holds the new entry.
  if (const auto refused = settings_model::addFilterEntry(AppSettings::vidPids, vid_->text(), pid_->text())) {
    const AppL10n texts = AppL10n::of();
    message_->setText(*refused == settings_model::RefusedId::vendor ? texts.invalid_vid() : texts.invalid_pid());
    message_->show();
    return;
  }
  message_->hide();
  logDebug(QStringLiteral("vidPidsStr json: ") + AppSettings::vidPidsJson());
  filterChanged();
}

void VidPidEditor::remove(quint16 vid, quint16 pid) {
  settings_model::removeFilterEntry(AppSettings::vidPids, vid, pid);
  filterChanged();
}

// Expects AppSettings::vidPids to hold the change already, as both the stored text and the request
// are made from it.
void VidPidEditor::filterChanged() {
  QSettings& store = AppSettings::asyncPrefs();
  store.setValue(QStringLiteral("vidPids"), AppSettings::vidPidsJson());
  // Writes the change out now instead of leaving it to a later automatic sync of QSettings.
  store.sync();
  // After a delete, the clicked button is itself among the rows refresh clears, hence the queued
  // call below. That call is dropped if the editor is destroyed first.
  zuvi::api::hid::hid_api::request_device(AppSettings::requestVidPids());
  // The list is rebuilt after the click that led here has been handled.
  QMetaObject::invokeMethod(this, &VidPidEditor::refresh, Qt::QueuedConnection);
}
