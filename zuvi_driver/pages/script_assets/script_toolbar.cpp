/*
 * Builds the row of buttons and check boxes, which work on the program-wide script options and
 * call back to the owner for import and save. The panel buttons only change the shared tool
 * choice; showing the panel is left to whoever watches it. The boxes write their option at each
 * toggle, and Auto Save also switches the save button. The texts are set apart from the
 * construction, so that a language change can renew them in place.
 */
#include "pages/script_assets/script_toolbar.hpp"

#include <QCheckBox>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/script_assets/script_page_options.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icon_button.hpp"

namespace {

constexpr int kToolIconSide = 24;

// A second press of a panel's switch closes the panel.
void toggleTool(ScriptTool tool) {
  StateData<ScriptTool>& tools = ScriptPageOptions::tools();
  // One value stands for all panels, so at most one is chosen: with the recorder chosen, its own
  // button gives none, while the hex view's button goes straight to hexView.
  tools.set(tools.value() == tool ? ScriptTool::none : tool);
}

}  // namespace

ScriptToolbar::ScriptToolbar(bool devMode, std::function<void()> importScript, std::function<void()> save,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scriptToolbar"));
  // In a narrow page the check boxes wrap below the buttons.
  auto* row = new FlowLayout(ui::kSpaceS, this);
  row->setContentsMargins(0, 0, 0, 0);
  if (devMode) {
    hexButton_ = new IconButton(AppIcon::code, kToolIconSide);
    hexButton_->setObjectName(QStringLiteral("hexViewButton"));
    connect(hexButton_, &QAbstractButton::clicked, this, [] { toggleTool(ScriptTool::hexView); });
    row->addWidget(hexButton_);
  }
  recorderButton_ = new IconButton(AppIcon::recorder, kToolIconSide);
  recorderButton_->setObjectName(QStringLiteral("recorderButton"));
  connect(recorderButton_, &QAbstractButton::clicked, this, [] { toggleTool(ScriptTool::recorder); });
  row->addWidget(recorderButton_);
  importButton_ = new IconButton(AppIcon::folderOpen, kToolIconSide);
  importButton_->setObjectName(QStringLiteral("importScript"));
  // Called without a check, here and for save below: the owner must pass callable functions, as an
  // empty std::function throws when called.
  connect(importButton_, &QAbstractButton::clicked, this, [importScript = std::move(importScript)] { importScript(); });
  row->addWidget(importButton_);
  saveButton_ = new IconButton(AppIcon::save, kToolIconSide);
  saveButton_->setObjectName(QStringLiteral("saveScript"));
  // The first state is set by hand, because the box below is ticked before its toggled() is
  // connected.
  saveButton_->setEnabled(!ScriptPageOptions::autoSave);
  connect(saveButton_, &QAbstractButton::clicked, this, [save = std::move(save)] { save(); });
  row->addWidget(saveButton_);

  autoSave_ = new QCheckBox;
  autoSave_->setObjectName(QStringLiteral("autoSave"));
  autoSave_->setChecked(ScriptPageOptions::autoSave);
  connect(autoSave_, &QCheckBox::toggled, this, [this](bool ticked) {
    ScriptPageOptions::autoSave = ticked;
    saveButton_->setEnabled(!ticked);
  });
  row->addWidget(autoSave_);

  jumpLabels_ = new QCheckBox;
  jumpLabels_->setObjectName(QStringLiteral("jumpLabels"));
  jumpLabels_->setChecked(ScriptPageOptions::jumpLabels);
  connect(jumpLabels_, &QCheckBox::toggled, this, [](bool ticked) { ScriptPageOptions::jumpLabels = ticked; });
  row->addWidget(jumpLabels_);

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ScriptToolbar::refreshTexts);
  refreshTexts();
}

QSize ScriptToolbar::sizeHint() const {
  // All in one row: the width the row asks for where there is room.
  QSize row(0, 0);
  for (int i = 0; i < layout()->count(); ++i) {
    const QLayoutItem* tool = layout()->itemAt(i);
    // A hidden tool's item counts as empty, so it adds neither width nor gap.
    if (tool->isEmpty()) continue;
    const QSize hint = tool->sizeHint();
    // The gap comes only before a tool that follows another: widths 24, 24 and 90 give 138 plus
    // two gaps. The height is that of the tallest tool.
    row = QSize(row.width() + (row.width() > 0 ? ui::kSpaceS : 0) + hint.width(), std::max(row.height(), hint.height()));
  }
  return row;
}

void ScriptToolbar::refreshTexts() {
  const AppL10n texts = AppL10n::of();
  recorderButton_->setToolTip(texts.script_recorder());
  importButton_->setToolTip(texts.import_v3_script());
  saveButton_->setToolTip(texts.save_to_device());
  autoSave_->setText(texts.auto_save());
  jumpLabels_->setText(texts.gen_jmp_label());
  // It changes how the next script is turned into text, not the one shown.
  jumpLabels_->setToolTip(texts.need_to_reload());
}
