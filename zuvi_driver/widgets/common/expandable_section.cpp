/*
 * Stacks a title row above a body and folds the body through one signal. The row is a checkable
 * button whose checked state is the only record of whether the section is open: the toggled signal
 * sets the body's visibility, and painting reads the same state to turn the chevron.
 */
#include "widgets/common/expandable_section.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/text_width.hpp"

namespace {

constexpr int kTitleIndent = 10;
constexpr int kChevronSide = 24;

// The title row: a checkable button, checked while the body shows.
class SectionHeading final : public QAbstractButton {
 public:
  explicit SectionHeading(const QString& title) {
    setText(title);
    setCheckable(true);
    // Runs before the section connects to toggled, so this first change reaches no slot and the
    // body keeps its own visibility.
    setChecked(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setPixelSize(ui::kTypeBody);
    bold.setWeight(QFont::Bold);
    setFont(bold);
  }

  QSize sizeHint() const override {
    // Adds up the same pieces paintEvent subtracts, so at exactly this width the text box is as
    // wide as the title's line and nothing is cut.
    return {kTitleIndent + textLineWidth(text(), fontMetrics()) + ui::kSpaceS + kChevronSide + ui::kSpaceS,
            ui::kControlHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = Themes::active().colors;
    const QRect chevron(width() - kChevronSide - ui::kSpaceS, (height() - kChevronSide) / 2, kChevronSide,
                        kChevronSide);
    const QRect textBox(kTitleIndent, 0, chevron.left() - ui::kSpaceS - kTitleIndent, height());
    p.setPen(colors.onSurface);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               elidedText(this, fontMetrics(), text(), textBox.width()));
    // The half turn has to happen about the chevron's centre, so the origin moves there and back
    // again. The icon itself points down; turned, it points up.
    p.translate(chevron.center());
    if (isChecked()) p.rotate(180);
    p.translate(-chevron.center());
    appIcon(AppIcon::expandMore, colors.onSurfaceVariant).paint(&p, chevron);
  }
};

}  // namespace

ExpandableSection::ExpandableSection(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), heading_(new SectionHeading(title)), body_(body) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(heading_);
  column->addWidget(body_);
  connect(heading_, &QAbstractButton::toggled, body_, &QWidget::setVisible);
}

void ExpandableSection::setTitle(const QString& title) { heading_->setText(title); }
