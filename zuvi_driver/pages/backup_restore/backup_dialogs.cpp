#include "pages/backup_restore/backup_dialogs.hpp"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/dialog_window_fit.hpp"
#include "widgets/common/side_by_side.hpp"
#include "widgets/common/text_width.hpp"

namespace {

constexpr int kDialogWidth = 400;
// The least gap between the title and Select All beside it.
constexpr int kTitleGap = 100;
// What the list keeps when the window has no room for all its entries.
constexpr int kListLeastHeight = 3 * ui::kControlHeight;

QLabel* plainLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// A check box drawn from the colour scheme: an outlined square, filled with
// the primary colour and its tick when ticked; the whole row takes clicks.
class SchemeCheckBox : public QCheckBox {
 public:
  explicit SchemeCheckBox(const QString& text) : QCheckBox(text) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  QSize sizeHint() const override {
    return {kHalo + kBox + ui::kSpaceM + textLineWidth(text(), fontMetrics()), ui::kControlHeight - ui::kSpaceS};
  }

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = Themes::active().colors;
    const QRectF box(kHalo + 0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    if (underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(colors.primary, hasFocus() ? 0.16 : 0.08));
      p.drawRoundedRect(box.adjusted(-kHalo, -kHalo, kHalo, kHalo), ui::kRadiusS, ui::kRadiusS);
    }
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(colors.primary);
      p.drawRoundedRect(box, 2, 2);
      QPen tick(colors.onPrimary, 2);
      tick.setCapStyle(Qt::RoundCap);
      tick.setJoinStyle(Qt::RoundJoin);
      p.setPen(tick);
      const QPointF o = box.topLeft();
      const double w = box.width();
      p.drawPolyline(QPolygonF{o + QPointF(w * 0.22, w * 0.52), o + QPointF(w * 0.42, w * 0.72),
                               o + QPointF(w * 0.80, w * 0.30)});
    } else {
      p.setPen(QPen(colors.onSurfaceVariant, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    p.setPen(colors.onSurface);
    p.drawText(rect().adjusted(kHalo + kBox + ui::kSpaceM, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  }

 private:
  static constexpr int kBox = 18;
  static constexpr int kHalo = 5;  // the hover and focus layer around the box
};

}  // namespace

QDialog* popupSelection(QWidget* parent, const QString& title, std::vector<SelectionEntry> offered,
                        std::function<void(std::vector<std::uint8_t>)> onConfirm,
                        std::function<QString(const std::vector<std::uint8_t>&)> noteFor) {
  const AppL10n l10n = AppL10n::of();
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("popupSelection"));
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(kDialogWidth);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);

  auto* heading = plainLabel(title);
  heading->setObjectName(QStringLiteral("selectionTitle"));
  QFont font = heading->font();
  font.setPixelSize(ui::kTypeHeadline);
  heading->setFont(font);
  auto* selectAll = makeButton(l10n.select_all(), ButtonVariant::raised);
  selectAll->setObjectName(QStringLiteral("selectAll"));
  // Select All beside the title where the title keeps its one line there,
  // else under it.
  auto* titleRow = new SideBySide(
      heading, selectAll, ui::kSpaceM, nullptr,
      [heading] { return textLineWidth(heading->text(), heading->fontMetrics()) + kTitleGap - ui::kSpaceM; },
      Qt::AlignLeft);
  column->addWidget(titleRow);

  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("selectionList"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(ui::kSpaceS);
  auto chosen = std::make_shared<std::vector<std::uint8_t>>();
  std::vector<QCheckBox*> boxes;
  for (const SelectionEntry& entry : offered) {
    auto* box = new SchemeCheckBox(entry.label);
    box->setObjectName(QStringLiteral("entry_%1").arg(entry.id));
    rows->addWidget(box);
    boxes.push_back(box);
  }
  rows->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("selectionScroll"));
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  list->setAutoFillBackground(false);
  column->addWidget(scroll, 1);

  // The note stands left of Confirm, whose row keeps its room from the
  // start, as high as the note with every entry ticked: a tick that brings
  // or takes the note moves neither the list nor Confirm, and no empty band
  // waits for it under the list.
  std::vector<std::uint8_t> everyId;
  for (const SelectionEntry& entry : offered) everyId.push_back(entry.id);
  auto* note = plainLabel(noteFor ? noteFor(everyId) : QString());
  note->setObjectName(QStringLiteral("selectionNote"));
  QPalette notePalette = note->palette();
  notePalette.setColor(QPalette::WindowText, Themes::active().colors.error);
  note->setPalette(notePalette);
  QSizePolicy keepRoom = note->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(!note->text().isEmpty());
  note->setSizePolicy(keepRoom);
  note->hide();

  auto showNote = [note, chosen, noteFor] {
    const QString text = noteFor ? noteFor(*chosen) : QString();
    if (!text.isEmpty()) note->setText(text);
    note->setVisible(!text.isEmpty());
  };
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::uint8_t id = offered[i].id;
    QObject::connect(boxes[i], &QCheckBox::toggled, dialog, [chosen, id, showNote](bool ticked) {
      std::erase(*chosen, id);
      if (ticked) chosen->push_back(id);
      showNote();
    });
  }
  QObject::connect(selectAll, &QPushButton::clicked, dialog, [chosen, boxes, offered, showNote] {
    const bool tickAll = chosen->empty();
    chosen->clear();
    if (tickAll)
      for (const SelectionEntry& entry : offered) chosen->push_back(entry.id);
    for (QCheckBox* box : boxes) {
      const QSignalBlocker quiet(box);
      box->setChecked(tickAll);
    }
    showNote();
  });

  auto* confirm = makeButton(l10n.confirm(), ButtonVariant::text);
  confirm->setObjectName(QStringLiteral("confirm"));
  auto* actions = new QHBoxLayout;
  actions->addWidget(note, 1);
  actions->addWidget(confirm, 0, Qt::AlignBottom);
  column->addLayout(actions);
  QObject::connect(confirm, &QPushButton::clicked, dialog,
                   [dialog, chosen, onConfirm = std::move(onConfirm)] {
                     const std::vector<std::uint8_t> ids = *chosen;
                     dialog->accept();
                     if (onConfirm) onConfirm(ids);
                   });
  // The dialog asks for the height its parts and the note's wrapped lines
  // take with every entry in view (the size a window takes by itself may
  // leave them out). Within a window too low for that it is made lower
  // (prepareDialog), and the list, which takes what the rest leaves, scrolls.
  column->activate();
  // Wide enough for the title beside Select All where the window has room.
  const QMargins margins = column->contentsMargins();
  const int room = parent ? parent->window()->width() - 2 * dialog_window_fit::kWindowMargin : QWIDGETSIZE_MAX;
  const int width = std::max({dialog->sizeHint().width(), kDialogWidth,
                              std::min(titleRow->besideWidth() + margins.left() + margins.right(), room)});
  scroll->setFixedHeight(list->sizeHint().height());
  const int asked = column->totalHeightForWidth(width);
  scroll->setMinimumHeight(kListLeastHeight);
  scroll->setMaximumHeight(QWIDGETSIZE_MAX);
  dialog->resize(width, asked);
  dialog->open();
  return dialog;
}

QDialog* showComfirmDialog(QWidget* parent, const QString& text, std::function<void(bool)> answer) {
  return showConfirmation(parent, {.name = "showComfirmDialog", .title = QStringLiteral("⚠"), .text = text},
                          std::move(answer));
}
