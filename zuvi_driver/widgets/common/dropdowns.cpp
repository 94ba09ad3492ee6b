/*
 * Builds two labelled drop-downs on one combo box class that paints itself. The single choice
 * keeps its options beside the combo box, index for index, so a row leads back to its value
 * whatever label is shown. The multiple choice holds the ticked values in selected_, shows their
 * summary as the combo box's one item and opens a list of its own. There a click on a row goes
 * through toggle(), which changes selected_, has refresh() bring the field and the open list into
 * line, and then calls the callback.
 */
#include "widgets/common/dropdowns.hpp"

#include <QAbstractItemView>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/text_width.hpp"

namespace {

// The tallest an open list grows before it scrolls.
constexpr int kListMaxHeight = 500;

bool contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

QVBoxLayout* bareLayout(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// The closed drop-down inside its field's outline: the chosen label and an
// arrow, nothing else. A label too long for one line breaks between words:
// the field is as tall as its longest label needs, whichever is chosen, so
// that a choice moves nothing below it. Only a word longer than the field
// (a name of the user's) is cut, with an ellipsis.
class FieldComboBox : public QComboBox {
 public:
  FieldComboBox() {
    // Any change of the items can change which label is longest. The signals come from the model,
    // so they still arrive while a QSignalBlocker silences the combo box itself. They belong to
    // the present model: after setModel() they would have to be connected again.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &FieldComboBox::fitLabels);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &FieldComboBox::fitLabels);
    connect(model(), &QAbstractItemModel::dataChanged, this, &FieldComboBox::fitLabels);
    connect(model(), &QAbstractItemModel::modelReset, this, &FieldComboBox::fitLabels);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = Themes::active().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? c.onSurface : withOpacity(c.onSurface, 0.38);
    const QRect text = textRoom();
    p.setPen(ink);
    const QString label = currentText();
    const QSize lines = linesSize(label);
    // Wraps only when the label is too wide for one line and its wrapped lines fit the room both
    // ways; otherwise it is drawn on one line, shortened where needed.
    if (textLineWidth(label, fontMetrics()) > text.width() && lines.width() <= text.width() &&
        lines.height() <= text.height()) {
      p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, label);
      paintsWholeText(this);
    } else {
      p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, elidedText(this, fontMetrics(), label, text.width()));
    }
    // The arrow points down, centred in the room kept at the right. In a field 200 by 40 the tip
    // is at (184, 23) and the upper corners at (179, 18) and (189, 18).
    const QPointF tip(width() - kArrowRoom / 2.0, height() / 2.0 + 3);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? c.onSurfaceVariant : ink);
    p.drawPolygon(QPolygonF{tip, tip + QPointF(-5, -5), tip + QPointF(5, -5)});
  }

  void resizeEvent(QResizeEvent* event) override {
    QComboBox::resizeEvent(event);
    // A new width breaks the labels differently, so the height has to be worked out again.
    fitLabels();
  }

 private:
  static constexpr int kTextInset = ui::kSpaceM - 4;
  static constexpr int kArrowRoom = 32;

  QRect textRoom() const { return rect().adjusted(kTextInset, 0, -kArrowRoom, 0); }

  // The size of `label`'s lines in the room the field gives it: wider than
  // the room where a word is.
  QSize linesSize(const QString& label) const {
    // A field narrower than its insets would give a width of zero or less; at least 1 is used.
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(textRoom().width(), 1), QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::TextWordWrap,
                      label)
        .size();
  }

  // As tall as the longest label's lines need, with the room one line has
  // around it. A field not yet laid out has no width of its own yet: it
  // starts with one line.
  void fitLabels() {
    const int oneLine = linesSize(QStringLiteral("X")).height();
    int lines = oneLine;
    if (testAttribute(Qt::WA_Resized))
      for (int i = 0; i < count(); ++i) lines = std::max(lines, linesSize(itemText(i)).height());
    // Only the lines beyond the first add height: if one line is 16 high and the tallest label
    // needs 48, the field is 32 taller than a plain control.
    const int height = ui::kControlHeight + lines - oneLine;
    // A new minimum height can cause a resize, which leads back here; the comparison ends that
    // loop once the height has settled.
    if (minimumHeight() != height) setMinimumHeight(height);
  }
};

}  // namespace

std::vector<QString> dropdownDisplayLabels(const std::vector<DropdownOption>& options) {
  std::vector<QString> shown;
  shown.reserve(options.size());
  for (const auto& [value, label] : options) {
    // Compares with the labels as shown, not as given: for "A", "A" and "A " the third meets the
    // space the second one gained, and gets another.
    const bool taken = std::find(shown.begin(), shown.end(), label) != shown.end();
    shown.push_back(taken ? label + QLatin1Char(' ') : label);
  }
  return shown;
}

// ---- DropDownSingleSelection ----

DropDownSingleSelection::DropDownSingleSelection(const QString& label, std::optional<int> value,
                                                 OnSelected onSelected, std::vector<DropdownOption> options,
                                                 QWidget* parent)
    : QWidget(parent), combo_(new FieldComboBox), onSelected_(std::move(onSelected)) {
  // The division rounds down, so the rows counted stay within the limit: with entries 48 high, 500
  // / 48 gives 10.
  combo_->setMaxVisibleItems(kListMaxHeight / ui::kMenuEntryHeight);
  // The preferred width comes from the six characters set below, not from the longest label, so a
  // long name cannot widen the page.
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo_->setMinimumContentsLength(6);
  combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  field_ = new OutlinedField(label, combo_);
  bareLayout(this)->addWidget(field_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusProxy(combo_);
  // `activated` comes from the user's choices only.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= int(options_.size())) return;
    const int picked = options_[std::size_t(index)].first;
    if (picked == shown_) return;
    // Set before the callback, which may itself call setValue() or setOptions(); the value it
    // shows then stands.
    shown_ = picked;
    if (onSelected_) onSelected_(picked);
  });
  setOptions(std::move(options), value);
}

void DropDownSingleSelection::setOptions(std::vector<DropdownOption> options, std::optional<int> value) {
  options_ = std::move(options);
  const QSignalBlocker quiet(combo_);
  combo_->clear();
  for (const QString& shown : dropdownDisplayLabels(options_)) combo_->addItem(shown);
  // Adding the first item to an empty combo box makes it the current one, so the wanted entry, or
  // none, has to be set after filling.
  setValue(value);
}

void DropDownSingleSelection::setValue(std::optional<int> value) {
  int index = -1;
  if (value) {
    // Where two options share a value, the first one is shown.
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [&](const DropdownOption& option) { return option.first == *value; });
    if (found != options_.end()) index = int(found - options_.begin());
  }
  shown_ = index < 0 ? std::nullopt : std::optional<int>(options_[std::size_t(index)].first);
  // Within setOptions() the signals are blocked already; this blocker puts back that state when it
  // ends, not the unblocked one.
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(index);
}

std::optional<int> DropDownSingleSelection::value() const {
  const int index = combo_->currentIndex();
  if (index < 0 || index >= int(options_.size())) return std::nullopt;
  return options_[std::size_t(index)].first;
}

void DropDownSingleSelection::setLabel(const QString& label) { field_->setLabel(label); }

QString DropDownSingleSelection::description() const {
  const int index = combo_->currentIndex();
  // Takes the label from options_, so a space added to tell equal labels apart does not appear
  // here.
  const QString chosen =
      index < 0 || index >= int(options_.size()) ? QStringLiteral("Unknown") : options_[std::size_t(index)].second;
  return field_->label() + QStringLiteral(": ") + chosen;
}

// ---- DropdownMultiSelection ----

namespace {

// The closed field: a combo box that shows the summary as its one item and
// opens the tick list instead of its own.
class MultiSelectionField final : public FieldComboBox {
 public:
  explicit MultiSelectionField(DropdownMultiSelection* owner) : owner_(owner) {}
  void showPopup() override { owner_->openList(); }
  // The combo box's own list is never opened, so there is nothing to hide; the tick list closes by
  // itself as a popup window.
  void hidePopup() override {}

 private:
  DropdownMultiSelection* owner_;
};

}  // namespace

DropdownMultiSelection::DropdownMultiSelection(const QString& label, std::vector<DropdownOption> options,
                                               const std::vector<int>& selected, OnChanged onChanged,
                                               QWidget* parent)
    : QWidget(parent), box_(new MultiSelectionField(this)), onChanged_(std::move(onChanged)) {
  for (auto& [value, text] : options) items_.push_back({value, std::move(text)});
  // Going through the items puts the start values in option order and drops unknown and repeated
  // ones: options 1, 2, 3 with {3, 9, 1, 3} selected give {1, 3}.
  for (const auto& item : items_)
    if (contains(selected, item.value) && !contains(selected_, item.value)) selected_.push_back(item.value);
  box_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box_->setMinimumContentsLength(6);
  // The one row that refresh() writes the summary into; it must exist before the first refresh().
  box_->addItem(QString());
  field_ = new OutlinedField(label, box_);
  bareLayout(this)->addWidget(field_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusProxy(box_);
  refresh();
  // "None" is said in the language of the moment.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] { refresh(); });
}

QString DropdownMultiSelection::summary() const {
  if (selected_.empty()) return AppL10n::of().none();
  if (selected_.size() > 3) return QString::number(selected_.size()) + QStringLiteral(" selected");
  QStringList labels;
  for (int value : selected_)
    for (const auto& item : items_)
      if (item.value == value) {
        labels << item.label;
        break;
      }
  return labels.join(QStringLiteral(", "));
}

QString DropdownMultiSelection::description() const {
  QStringList entries;
  for (int value : selected_)
    for (const auto& item : items_)
      if (item.value == value) {
        // The label goes in last, so that a "%1" within it is not taken for a place to fill.
        entries << QStringLiteral("(%1, %2)").arg(item.value).arg(item.label);
        break;
      }
  return field_->label() + QStringLiteral(": ") + entries.join(QLatin1Char('+'));
}

void DropdownMultiSelection::toggle(int value) {
  // Each value is in selected_ at most once, so one erase unticks it. Ticked again it goes to the
  // end: {1, 3} becomes {3}, then {3, 1}.
  if (const auto found = std::find(selected_.begin(), selected_.end(), value); found != selected_.end())
    selected_.erase(found);
  else
    selected_.push_back(value);
  refresh();
  if (onChanged_) onChanged_(selected_);
}

void DropdownMultiSelection::refresh() {
  // Changing the item's text also makes the field fit its height to the new summary.
  box_->setItemText(0, summary());
  if (auto* open = list()) {
    const QSignalBlocker quiet(open);
    for (int row = 0; row < open->count(); ++row)
      open->item(row)->setCheckState(contains(selected_, items_[std::size_t(row)].value) ? Qt::Checked
                                                                                          : Qt::Unchecked);
  }
}

QListWidget* DropdownMultiSelection::list() const {
  return popup_ ? popup_->findChild<QListWidget*>() : nullptr;
}

void DropdownMultiSelection::openList() {
  if (popup_) return;
  popup_ = new QFrame(this, Qt::Popup);
  popup_->setAttribute(Qt::WA_DeleteOnClose);
  // A window does not take its parent's font and palette by default; this passes them on to the
  // popup.
  popup_->setAttribute(Qt::WA_WindowPropagation);
  popup_->setObjectName(QStringLiteral("multiSelectionList"));
  auto* entries = new QListWidget(popup_);
  QFont font = entries->font();
  font.setPixelSize(ui::kTypeEntry);
  entries->setFont(font);
  for (const auto& item : items_) {
    auto* entry = new QListWidgetItem(item.label, entries);
    // Ticked by a click anywhere on the row, not only on the box.
    entry->setFlags(Qt::ItemIsEnabled);
    // An entry shows its tick box only once it has a check state; refresh() sets the real one
    // below.
    entry->setCheckState(Qt::Unchecked);
  }
  auto toggleRow = [this, entries](QListWidgetItem* entry) {
    // The list is filled from items_ in order, so the row number is the index of the item.
    toggle(items_[std::size_t(entries->row(entry))].value);
  };
  connect(entries, &QListWidget::itemClicked, this, toggleRow);
  connect(entries, &QListWidget::itemActivated, this, toggleRow);
  bareLayout(popup_)->addWidget(entries);
  refresh();
  // Without options the popup is still one row high.
  const int rows = std::max(1, int(items_.size()));
  // With rows 40 high and a frame of 1, three options give 122, while twenty would need 802 and
  // are held to 500, where the list scrolls.
  const int height = std::min(kListMaxHeight, rows * ui::kControlHeight + 2 * entries->frameWidth());
  popup_->resize(box_->width(), height);
  // The popup is a window of its own, so the field's lower left corner is turned into screen
  // coordinates.
  popup_->move(box_->mapToGlobal(QPoint(0, box_->height())));
  popup_->show();
  entries->setFocus();
}
