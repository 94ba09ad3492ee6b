/*
 * Builds the option panel from the selected keys' bindings and writes the user's choices back into
 * them. buildEditors reads the bindings afresh each time, settles which mode to show, finds the
 * argument spec for it and adds an editor for each argument placed. Choices come back through
 * modeChosen, scriptChosen and write, which change the bindings first and then call the change
 * callback. The first selected key supplies the values shown, while an edit goes to the whole
 * selection.
 */
#include "pages/key_config/key_option_list.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/keys/key_mode_args.hpp"
#include "logic/keys/script_key_binding.hpp"
#include "pages/key_config/key_argument_editor.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dropdowns.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using namespace key_option_list;
namespace cmd = zuvi::api::zuvi_device::device::cmd;

// The one drop-down entry that stands for all script modes: a binding in any of them selects this
// entry, and its arguments are used when the script brings no spec of its own.
constexpr int kScriptEntryMode = 64;
// The side margins of the editors under the key index.
constexpr int kEditorIndent = ui::kSpaceL;

QLabel* plainLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The display name of a localised spec: what follows its last "~".
QString displayName(const QString& spec) { return spec.mid(spec.lastIndexOf(QLatin1Char('~')) + 1); }

}  // namespace

KeyOptionList::KeyOptionList(DeviceConfiguration& config, Keys keys, QStringList scriptNames, OnChanged onChanged,
                             QWidget* parent)
    : QWidget(parent),
      config_(config),
      keys_(std::move(keys)),
      scriptNames_(std::move(scriptNames)),
      onChanged_(std::move(onChanged)),
      column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("keyOptionList"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  const AppL10n l10n = AppL10n::of();
  if (keys_.empty()) {
    // Where the chosen key's options will start.
    auto* hint = plainLabel(l10n.no_key());
    hint->setObjectName(QStringLiteral("noKeyHint"));
    hint->setWordWrap(true);
    hint->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
    column_->addWidget(hint);
    column_->addStretch(1);
    // Without keys `editors_` stays null and rebuild is not reached, which matters because the
    // editors read keys_.front().
    return;
  }
  auto* keyId = plainLabel(l10n.key_id() + QLatin1Char(' ') + QString::number(keys_.front().index));
  keyId->setObjectName(QStringLiteral("keyId"));
  keyId->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  column_->addWidget(keyId);
  rebuild();
  column_->addStretch(1);
}

QList<QWidget*> KeyOptionList::editors() const {
  QList<QWidget*> shown;
  if (!editors_) return shown;
  // The list's layout is also among its children; the cast leaves it out.
  for (QObject* child : editors_->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden()) shown.append(widget);
  return shown;
}

// Editors call in from their own signals: the old list goes later.
void KeyOptionList::rebuild() {
  // The new list is built before the old one goes so that it can take the same place in the
  // column. Appending it instead would put it below the stretch that the constructor adds after
  // the first build.
  QWidget* next = buildEditors();
  if (editors_) {
    // The layout hands back the old item, which is ours to delete.
    delete column_->replaceWidget(editors_, next);
    // Replacing the layout item leaves the old list a child of this panel, so it is hidden at
    // once; otherwise it could stay visible over the new one until the deferred deletion runs.
    editors_->hide();
    editors_->deleteLater();
  } else {
    column_->addWidget(next);
  }
  editors_ = next;
}

// Works from the top down and stops where the next step has nothing to go on: an unreadable mode
// gives only a message, a mode of -1 only the mode drop-down, and a spec that does not parse the
// drop-downs and the parser's error.
QWidget* KeyOptionList::buildEditors() {
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("keyEditors"));
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(kEditorIndent, 0, kEditorIndent, 0);
  column->setSpacing(ui::kSpaceS);
  const auto add = [column](QWidget* editor) { column->addWidget(editor); };

  const CommonMode common = commonMode(keys_);
  if (!common.mode) {
    add(plainLabel(QStringLiteral("Can not get key mode")));
    return list;
  }
  const int shown = shownMode(common, config_.hasApi(cmd::kScripts));
  // -1 means there is no single mode to show, so it is ruled out before the script test.
  const bool script = shown >= 0 && ScriptKeyBinding::isScriptMode(shown);
  add(modeDropdown(shown, script));
  if (shown < 0) return list;

  const AppL10n l10n = AppL10n::of();
  std::optional<ParamParseResult> spec;
  // The chosen script's own spec comes first. It stays empty for other modes, for a script without
  // a spec and when there are no script names; the built-in spec for the mode is then parsed
  // instead.
  if (script) {
    if (QWidget* scripts = scriptDropdown(&spec)) add(scripts);
  }
  if (!spec) {
    auto parsed = ParamParser::parse(
        KeyMode2Args::getArgs(l10n, script ? kScriptEntryMode : shown, config_.profileCount()));
    if (!parsed) {
      add(plainLabel(parsed.error()));
      return list;
    }
    spec = std::move(parsed).value();
  }

  const ArgumentPlan plan = planArguments(*spec, shown);
  const KeyValueBytes value = valueOf(keys_.front().binding);
  for (const ArgumentSlot& slot : plan.placed) {
    // The callback outlives this loop and the local plan, so it holds copies of the mode and the
    // offset rather than a reference to the slot.
    QWidget* editor = buildArgumentEditor(config_, slot, value, shown,
                                          [this, shown, offset = slot.place.offset](const std::vector<int>& bytes) {
                                            write(shown, bytes, offset);
                                          });
    if (editor) add(editor);
  }
  if (plan.error) add(plainLabel(*plan.error));
  return list;
}

QWidget* KeyOptionList::modeDropdown(int shown, bool script) {
  const AppL10n l10n = AppL10n::of();
  std::vector<DropdownOption> items;
  for (const auto& [mode, spec] : KeyMode2Args::getAllArgs(l10n, config_.apiList(), config_.profileCount()))
    items.emplace_back(mode, displayName(spec));
  QString title = l10n.key_mode();
  if (shown < 0) title += QStringLiteral("  --");
  // Nothing is selected when the mode is -1, but the full list of modes is still offered, so a
  // choice brings keys with differing modes to a common one.
  std::optional<int> selected;
  if (shown >= 0) selected = script ? kScriptEntryMode : shown;
  auto* dropdown = new DropDownSingleSelection(title, selected, [this](int mode) { modeChosen(mode); },
                                               std::move(items));
  dropdown->setObjectName(QStringLiteral("keyModeDropdown"));
  return dropdown;
}

// A binding whose script has no slot in the names (or a device that gave no
// names) is shown as it is: choosing a key must not rebind it.
QWidget* KeyOptionList::scriptDropdown(std::optional<ParamParseResult>* spec) {
  // Returning early leaves `spec` empty, which sends buildEditors to the script entry's general
  // arguments.
  if (scriptNames_.isEmpty()) return nullptr;
  const AppL10n l10n = AppL10n::of();
  ScriptChoice choice = scriptChoice(scriptNames_, scriptIndexOf(keys_.front().binding), l10n.scripts());
  *spec = std::move(choice.spec);
  auto* dropdown = new DropDownSingleSelection(l10n.scripts(), choice.selected,
                                               [this](int index) { scriptChosen(index); }, std::move(choice.items));
  dropdown->setObjectName(QStringLiteral("scriptDropdown"));
  return dropdown;
}

// The new mode has to be in the bindings before the other two steps: the callback is handed these
// keys, and rebuild derives the editors from them.
void KeyOptionList::modeChosen(int mode) {
  setMode(keys_, mode);
  onChanged_(keys_);
  rebuild();
}

// Rebuilds as a mode change does, because another script may bring another argument spec and so
// other editors.
void KeyOptionList::scriptChosen(int index) {
  setScriptIndex(keys_, index);
  onChanged_(keys_);
  rebuild();
}

// Leaves the editors standing, unlike a mode or script choice: only argument bytes change, so the
// same editors still apply, and the one being used is not replaced in the middle of an edit.
void KeyOptionList::write(int mode, const std::vector<int>& bytes, int offset) {
  QStringList shown;
  for (int byte : bytes) shown.append(QString::number(byte));
  logDebug(QStringLiteral("writeData: [%1], %2").arg(shown.join(QStringLiteral(", "))).arg(offset));
  writeData(keys_, mode, bytes, offset);
  onChanged_(keys_);
}
