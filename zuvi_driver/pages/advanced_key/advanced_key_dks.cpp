/*
 * Edits one dynamic keystroke record that the editor, its depth labels and its grid share. Drops
 * on the boxes and picks from the palette write into the record's binding, and label drags write
 * its depths; after each such write the boxes or labels are read anew from the record, so it stays
 * the one source of what they show. Done hands that same record to the caller, and Delete hands
 * over null. The constructor measures the binding caption first, because the panel's width and the
 * places of boxes and graph follow from it.
 */
#include "pages/advanced_key/advanced_key_dks.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "l10n/l10n_wrap.hpp"
#include "pages/advanced_key/dks_grid_controller.hpp"
#include "pages/advanced_key/editor_functions.hpp"
#include "pages/advanced_key/key_drag_target.hpp"
#include "pages/advanced_key/key_options_with_button.hpp"
#include "pages/advanced_key/kinds.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/common/widget_container.hpp"

namespace {

constexpr int kDksPanelWidth = 300;
constexpr int kDksPanelHeight = 410;
constexpr QSize kDksBox(38, 38);
constexpr int kDksBoxLeft = 18;
constexpr int kDksBoxTop = 163;
// With boxes 38 high this leaves 15 pixels between them. Their tops lie at 163, 216, 269 and 322,
// so the last ends at 360, inside the panel's 410.
constexpr int kDksBoxStep = 53;
constexpr QPoint kGraphAt(70, 63);
constexpr QSize kGraphSize(210, 326);
constexpr QPoint kGridAt(0, 81);
constexpr int kDepthLabelTop = 53;
constexpr int kDepthLabelWidth = 46;
constexpr int kCaptionFont = 13;
constexpr int kCaptionTop = 143;
constexpr int kCaptionWidth = 64;
// The binding caption's least gap to the panel's edge and to the graph.
constexpr int kCaptionGap = 5;
// The graph's two columns, and the caption at the top of each: as wide as
// its text on one line, at least kColumnCaption, at most the column's width
// less kColumnCaptionInset on either side, where it breaks between words.
constexpr int kColumnWidth = 100;
// Two columns of 100 and this gap add up to the 210 of kGraphSize's width; the three must change
// together.
constexpr int kColumnGap = 10;
constexpr QSize kColumnCaption(75, 20);
constexpr int kColumnCaptionTop = 8;
constexpr int kColumnCaptionInset = 4;
constexpr int kColumnCaptionPadding = 4;
constexpr int kColumnCaptionFont = 11;

// Where the caption of the column starting at `left` stands, for `text`.
QRect columnCaption(const QFontMetrics& metrics, const QString& text, int left) {
  const int line = textLineWidth(text, metrics) + 2 * kColumnCaptionPadding;
  // A text 60 pixels wide makes a line of 68 and gets the minimum of 75; one of 120 makes 128 and
  // is held to 92, where it has to wrap.
  const int width = std::clamp(line, kColumnCaption.width(), kColumnWidth - 2 * kColumnCaptionInset);
  // Measures with the flags the text is later drawn with, but 8 pixels narrower than its box, so
  // the drawing needs no more lines than were measured. The huge height leaves the number of lines
  // open.
  const QRect lines = metrics.boundingRect(QRect(0, 0, width - 2 * kColumnCaptionPadding, QWIDGETSIZE_MAX),
                                           Qt::AlignCenter | Qt::TextWordWrap, text);
  const int height = std::max(kColumnCaption.height(), lines.height() + kColumnCaptionPadding);
  // The added 1 rounds an odd remainder up: a caption of 75 starts 13 pixels into its column.
  return {left + (kColumnWidth - width + 1) / 2, kColumnCaptionTop, width, height};
}

// The graph of the keystroke: the press and release columns with their
// captions; its children are the depth labels and the grid.
class DksGraph final : public QWidget {
 public:
  DksGraph() {
    setObjectName(QStringLiteral("dksGraph"));
    setFixedSize(kGraphSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    const AppL10n l10n = AppL10n::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, kColumnWidth, height()), colors.primaryContainer);
    p.fillRect(QRect(kColumnWidth + kColumnGap, 0, kColumnWidth, height()), colors.tertiaryContainer);
    QFont font = this->font();
    font.setPixelSize(kColumnCaptionFont);
    // Must be set before the captions are drawn, because columnCaption() measures with the
    // painter's current font.
    p.setFont(font);
    const auto caption = [&](int left, const QColor& fill, const QColor& ink, const QString& text) {
      const QRect box = columnCaption(p.fontMetrics(), text, left);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(box, ui::kRadiusS, ui::kRadiusS);
      p.setPen(ink);
      p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    };
    caption(0, colors.primary, colors.onPrimary, l10n.key_press());
    caption(kColumnWidth + kColumnGap, colors.tertiary, colors.onTertiary, l10n.key_release());
  }
};

}  // namespace

DepthLabel::DepthLabel(std::shared_ptr<DynamicKeystroke> info, bool second, std::function<void()> changed,
                       QWidget* parent)
    : QLabel(parent), info_(std::move(info)), second_(second), changed_(std::move(changed)) {
  setCursor(Qt::SizeHorCursor);
  QFont font = this->font();
  font.setPixelSize(ui::kTypeCaption);
  font.setWeight(QFont::DemiBold);
  setFont(font);
  // The width stays fixed while the number changes, so the label keeps its place over the stage's
  // line during a drag.
  setFixedWidth(kDepthLabelWidth);
  setAlignment(Qt::AlignCenter);
  showDepth();
}

void DepthLabel::showDepth() {
  const double depth = second_ ? info_->deepth1() : info_->deepth0();
  setText(QString::number(depth, 'f', 1) + QStringLiteral("mm"));
}

void DepthLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Keeps the depth and the screen position at the press as the drag's starting point. While drag_
  // is empty mouseMoveEvent() does nothing, so moves after a press of another button change no
  // depth.
  drag_ = dks::DepthDrag{second_, second_ ? info_->deepth1() : info_->deepth0(), event->globalPosition().x()};
}

void DepthLabel::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  const auto depth =
      drag_->move(event->globalPosition().x(), {info_->deepth0(), info_->deepth1(), info_->stroke});
  // Without a value there is nothing to store, and neither the record nor the labels are touched.
  if (!depth) return;
  logDebug(QStringLiteral("New Deepth: %1").arg(*depth));
  if (second_) info_->setDeepth1(*depth);
  else info_->setDeepth0(*depth);
  // Each depth is shown by two labels, so the one being dragged cannot just update itself; the
  // editor's callback refreshes all four.
  changed_();
}

void DepthLabel::mouseReleaseEvent(QMouseEvent*) { drag_.reset(); }

AdvancedKeyDKS::AdvancedKeyDKS(DeviceConfiguration& config, std::shared_ptr<DynamicKeystroke> info,
                               std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult, QWidget* parent)
    : QWidget(parent), info_(std::move(info)) {
  setObjectName(QStringLiteral("dksEditor"));
  const AppL10n l10n = AppL10n::of();
  auto* caption = new QLabel(l10n.key_binding());
  caption->setObjectName(QStringLiteral("bindingCaption"));
  caption->setTextFormat(Qt::PlainText);
  caption->setAlignment(Qt::AlignCenter);
  QFont captionFont = caption->font();
  captionFont.setPixelSize(kCaptionFont);
  captionFont.setWeight(QFont::DemiBold);
  caption->setFont(captionFont);
  // The caption stands whole, centred over the boxes: a longer one widens
  // their column on either side, and the panel with it.
  const int captionWidth = std::max(kCaptionWidth, textLineWidth(caption->text(), caption->fontMetrics()));
  caption->setFixedWidth(captionWidth);
  const int middle = kDksBoxLeft + kDksBox.width() / 2;
  // Half the caption, rounded up, plus the gap: the room needed on either side of the boxes'
  // middle, which lies at 37. A caption of 100 needs 55.
  const int reach = (captionWidth + 1) / 2 + kCaptionGap;
  // Room is short by what reach exceeds the 37 pixels on the left and the 33 up to the graph on
  // the right. For a caption of 100 that is 18 and 22, so the panel grows by 40; even the minimum
  // caption of 64 needs 37 and adds 4 on the right.
  const int widerLeft = std::max(0, reach - middle);
  const int wider = widerLeft + std::max(0, reach - (kGraphAt.x() - middle));
  auto* panel = new WidgetContainer({}, kDksPanelWidth + wider, kDksPanelHeight);
  panel->setObjectName(QStringLiteral("editorPanel"));
  WidgetContainer::buildHeader(panel, QPoint(32, 17),
                               QStringLiteral("DKS: ") + l10n.dks(), l10n.dks_intro());
  // In the example of 100 the caption starts at 37 + 18 - 50 = 5, exactly the gap from the panel's
  // edge.
  panel->place(caption, QPoint(middle + widerLeft - captionWidth / 2, kCaptionTop));
  for (std::size_t r = 0; r < 4; ++r) {
    // The box only reports the row it was given. The binding is written here and the boxes are
    // then set from it, so the box index r must stay equal to the function's index.
    auto* box = new KeyDragTarget(dragging_, std::nullopt,
                                  [this, r](const std::optional<KeyLayout>& row) {
                                    advanced_key::writeFunction(info_->binding, r, row);
                                    refreshBoxes();
                                  },
                                  kDksBox);
    box->setObjectName(QStringLiteral("functionBox%1").arg(r));
    panel->place(box, QPoint(kDksBoxLeft + widerLeft, kDksBoxTop + kDksBoxStep * int(r)));
    boxes_.push_back(box);
  }

  auto* graph = new DksGraph;
  for (int stage = 0; stage < dks::kStages; ++stage) {
    // Stages 1 and 2 show the second depth, 0 and 3 the first.
    auto* label = new DepthLabel(info_, stage == 1 || stage == 2, [this] { refreshDepths(); }, graph);
    label->setObjectName(QStringLiteral("depthLabel%1").arg(stage));
    // Centred over its stage's line.
    label->move(int(dks::grid2pos({0, stage}).x()) - kDepthLabelWidth / 2, kDepthLabelTop);
    depthLabels_.push_back(label);
  }
  grid_ = new DksGridController(info_, graph);
  grid_->move(kGridAt);
  // Moves by the whole widening, left and right parts together, while the boxes move only by the
  // left one.
  panel->place(graph, kGraphAt + QPoint(wider, 0));

  auto* palette = new KeyOptionsWithButton(
      config, dragging_,
      {.onDone = [this, onResult] { onResult(info_); },
       .onDelete = [onResult] { onResult(nullptr); },
       .onKeyPicked = [this](const KeyLayout& row) { picked(row); }});
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceM);
  row->addWidget(panel, 0, Qt::AlignTop);
  row->addWidget(palette, 1, Qt::AlignTop);
  // Shows the functions the record already holds when the editor opens.
  refreshBoxes();
}

// A tapped row fills the first empty box; with none empty it is ignored.
void AdvancedKeyDKS::picked(const KeyLayout& row) {
  for (std::size_t r = 0; r < boxes_.size(); ++r) {
    // With functions 0 and 2 bound, a tap fills 1; the return below keeps the same tap from
    // filling 3 as well.
    if (!advanced_key::isEmptyFunction(info_->binding, r)) continue;
    advanced_key::writeFunction(info_->binding, r, row);
    refreshBoxes();
    return;
  }
}

void AdvancedKeyDKS::refreshBoxes() {
  for (std::size_t r = 0; r < boxes_.size(); ++r) boxes_[r]->setBound(advanced_key::functionRow(info_->binding, r));
}

void AdvancedKeyDKS::refreshDepths() {
  for (DepthLabel* label : depthLabels_) label->showDepth();
}
