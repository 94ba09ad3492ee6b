/*
 * Keeps the slot records, the rows that show them and the device in step. load reads the records
 * and builds the rows from them; after that an edit goes through fieldChanged and a drag through
 * moveSlot, and both end in slotChanged, which hands the write to the slot's writer and renews the
 * counter. The record at index n belongs to the row at position n, so the callbacks hold on to the
 * row and ask slotOf for its present slot. Derived pages supply the reading, the field and the
 * rule for what a slot accepts.
 */
#include "widgets/text_slots/text_slots_page.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/text_input_filter.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "widgets/text_slots/text_slot_list.hpp"

namespace {

// Long enough to be read: the move has changed what key bindings type.
constexpr int kMoveWarningMs = 6000;

}  // namespace

TextSlotsPage::TextSlotsPage(DeviceConfiguration& config, ConfigPage page, std::uint8_t command,
                             SlotWrite writeSlot, QWidget* parent)
    : DevicePage(config, page, Reload::never, parent), command_(command), writeSlot_(writeSlot) {
  auto* scroll = newPageScrollArea();
  scroll->setObjectName(QStringLiteral("slotScroll"));
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, ui::kSpaceS, ui::kPageMargin);
  // The list starts empty, since load makes the rows. A drag changes nothing by itself: the list
  // reports it here, and moveSlot moves both the record and the row.
  list_ = new TextSlotList([this](int from, int to) { moveSlot(from, to); });
  list_->setObjectName(QStringLiteral("slotList"));
  layout->addWidget(list_);
  layout->addStretch();
  scroll->setWidget(column);
  setContent(scroll);
}

TextSlotsPage::~TextSlotsPage() {
  // A field that loses the focus while the page goes would report an edit
  // to a page that is no longer whole; whatever closes the page has handed
  // the focused field's edit on before (handOnFocusedEdit).
  for (QLineEdit* text : findChildren<QLineEdit*>()) text->disconnect(this);
}

// Finds the field by the object name buildRow gives it, so the two names must stay equal. The slot
// must be a valid row position; it is not checked here.
QLineEdit* TextSlotsPage::field(int slot) const {
  return list_->row(slot)->findChild<QLineEdit*>(QStringLiteral("slotText"));
}

QLabel* TextSlotsPage::counter(int slot) const {
  return list_->row(slot)->findChild<QLabel*>(QStringLiteral("slotCounter"));
}

UiFlow TextSlotsPage::load(int generation) {
  // The key page's copy may be older than what this page is about to show.
  forgetKeyPageCopy();
  const auto device = config().device();
  auto read = wholeList(device, command_, readSlots());
  auto records = co_await onUi(std::move(read), this);
  // Another load may have begun during the wait. Its result counts, so an outdated one must leave
  // before it touches slots_ or the rows.
  if (!isCurrent(generation)) co_return;
  if (!records) co_return showFailure();
  // The records come first: buildRow reads each row's text and counter from slots_.
  slots_ = std::move(*records);
  rebuildRows();
  showContent();
}

void TextSlotsPage::rebuildRows() {
  std::vector<QWidget*> rows;
  for (int slot = 0; slot < int(slots_.size()); ++slot) rows.push_back(buildRow(slot));
  list_->setRows(rows);
}

QWidget* TextSlotsPage::buildRow(int slot) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(ui::kSpaceM);

  QLineEdit* text = makeField();
  text->setObjectName(QStringLiteral("slotText"));
  text->setText(text_slots::textOf(slots_[std::size_t(slot)]));
  installFilters(text,
                 {acceptWhen([this, row](const QString& edited) {
                   // The slot is looked up at each edit because a drag changes it: a row built for
                   // slot 2 and dragged to 0 must be checked against slots_[0].
                   const int at = slotOf(row);
                   return at >= 0 && accepts(slots_[std::size_t(at)], edited);
                 })},
                 [this] { return refusedNote(); });
  // Qt sends textEdited for the user's typing only, not for setText, so refreshRow does not come
  // back here as an edit. With writing on commit, typing just updates the counter, and
  // editingFinished (Enter or lost focus) stores the text.
  if (writesOnCommit()) {
    connect(text, &QLineEdit::editingFinished, this, [this, row, text] { fieldChanged(row, text->text()); });
    connect(text, &QLineEdit::textEdited, this, [this, row](const QString& edited) { countTyped(row, edited); });
  } else {
    connect(text, &QLineEdit::textEdited, this, [this, row](const QString& edited) { fieldChanged(row, edited); });
  }
  line->addWidget(new OutlinedField(QString(), text), 1);

  auto* used = new QLabel(text_slots::counter(slots_[std::size_t(slot)]));
  used->setObjectName(QStringLiteral("slotCounter"));
  used->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for four digits on each side keeps the fields equally wide while the counts change.
  used->setMinimumWidth(used->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")));
  line->addWidget(used);
  if (QWidget* extra = rowExtra(row, slot)) line->addWidget(extra);
  return row;
}

int TextSlotsPage::slotOf(const QWidget* row) const {
  for (int slot = 0; slot < list_->rowCount(); ++slot)
    if (list_->row(slot) == row) return slot;
  return -1;
}

void TextSlotsPage::fieldChanged(QWidget* row, const QString& text) {
  const int slot = slotOf(row);
  if (slot < 0) return;
  StringContent& record = slots_[std::size_t(slot)];
  // A field that lost the focus unchanged writes nothing.
  if (text == text_slots::textOf(record)) return;
  // A text the record does not take is not written; the row goes back to what the record holds.
  if (!text_slots::store(record, text)) {
    logWarning("Failed to set string content");
    return refreshRow(slot);
  }
  slotChanged(slot);
}

// Works on a clone. Were the typed text stored in the record itself, fieldChanged would later find
// no difference and never write it.
void TextSlotsPage::countTyped(QWidget* row, const QString& text) {
  const int slot = slotOf(row);
  QLabel* used = slot < 0 ? nullptr : counter(slot);
  if (!used) return;
  // The field's text is not the slot's until the edit is done.
  StringContent typed = slots_[std::size_t(slot)].deep_clone();
  if (text_slots::store(typed, text)) used->setText(text_slots::counter(typed));
}

void TextSlotsPage::slotChanged(int slot) {
  config().configChanged();
  forgetKeyPageCopy();
  // The job captures values and its own copy of the record, not the page, so later edits or moves
  // cannot change a write that is still waiting.
  writerOf(slot).write([write = writeSlot_, device = config().device(), index = std::uint8_t(slot),
                        copy = slots_[std::size_t(slot)].deep_clone()] {
    return answered(write(device, index, copy));
  });
  if (QLabel* used = counter(slot)) used->setText(text_slots::counter(slots_[std::size_t(slot)]));
}

void TextSlotsPage::refreshRow(int slot) {
  const StringContent& record = slots_[std::size_t(slot)];
  // Setting an equal text would still move the cursor to the end and clear the undo history.
  if (QLineEdit* text = field(slot); text && text->text() != text_slots::textOf(record))
    text->setText(text_slots::textOf(record));
  if (QLabel* used = counter(slot)) used->setText(text_slots::counter(record));
}

// Positions out of range and moves to the same place are ignored. Records and rows both move
// before slotChanged runs, because it takes the record and the counter by position. Moving 1 to 3
// writes slots 1, 2 and 3, as the records between shift too.
void TextSlotsPage::moveSlot(int from, int to) {
  const int count = int(slots_.size());
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
  text_slots::moveSlot(slots_, from, to);
  list_->moveRow(from, to);
  for (int slot : text_slots::slotsMoved(from, to)) slotChanged(slot);
  showShortMessage(this, AppL10n::of().slots_moved_warning(), kMoveWarningMs);
}

LatestWinsWriter& TextSlotsPage::writerOf(int slot) {
  // A reference into the map: a slot's first use inserts a null pointer, which the new writer then
  // replaces. The key is the slot number, not the row, so writes to one device slot keep sharing a
  // writer after a move.
  LatestWinsWriter*& writer = writers_[slot];
  if (!writer)
    writer = new LatestWinsWriter(this, config().device(), {}, [this](bool ok) {
      if (!ok) writeFailed();
    });
  return *writer;
}
