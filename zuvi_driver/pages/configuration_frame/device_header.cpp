/*
 * Draws the header row from what the device context holds at the moment. The constructor builds
 * all the widgets once and wires the pencil and the two id texts to the caller's callbacks;
 * refresh then only changes texts and visibility. Nothing here listens to the context, so the
 * owner has to call refresh after a change of device data or layout. The context is kept by
 * reference and must outlive the header.
 */
#include "pages/configuration_frame/device_header.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/device_edit_model.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/text_width.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

constexpr int kEditIcon = 20;
constexpr int kIdsGap = 12;

// A label whose full text is its size hint, shown cut with an ellipsis when
// it gets less room.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel() {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Cuts the text at once as well, because a new text of similar length may leave the width
  // unchanged and bring no resize event.
  void setFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    updateGeometry();
    elide();
  }
  const QString& fullText() const { return full_; }
  // Measured from the full text, not the cut one. Otherwise a label once shortened would ask only
  // for its shortened width and never grow back.
  QSize sizeHint() const override { return {textLineWidth(full_, fontMetrics()), fontMetrics().height()}; }
  // Room for one wide letter and the ellipsis, so a long name does not keep the layout from
  // shrinking.
  QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("W…")), fontMetrics().height()}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    elide();
  }

 private:
  void elide() { setText(elidedText(this, fontMetrics(), full_, width())); }
  QString full_;
};

}  // namespace

TextButton::TextButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  QFont small = font();
  small.setPixelSize(ui::kTypeBody);
  setFont(small);
}

// Follows the text in the current font, with no button frame or padding around it.
QSize TextButton::sizeHint() const { return {textLineWidth(text(), fontMetrics()), fontMetrics().height()}; }

void TextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(underMouse() ? Themes::active().colors.primary : Themes::active().colors.onSurface);
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// Also guards refresh, which dereferences both ids without a test of its own; dropping either id
// check here would break that.
bool headerShowsIds(const DeviceConfiguration& config, bool narrow) {
  return !narrow && config.devMode() && config.hasApi(zuvi::api::zuvi_device::device::cmd::kSystemInfo) &&
         config.usbVendorId() && config.usbProductId();
}

DeviceHeader::DeviceHeader(DeviceConfiguration& config, std::function<void()> onEdit,
                           std::function<void()> onVendorId, std::function<void()> onProductId, QWidget* parent)
    : QWidget(parent), config_(config) {
  setObjectName(QStringLiteral("deviceHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceXs);
  auto* name = new ElidedLabel;
  name->setObjectName(QStringLiteral("deviceName"));
  QFont title = name->font();
  title.setPixelSize(ui::kTypeTitle);
  title.setWeight(QFont::Medium);
  name->setFont(title);
  // Kept as a plain QLabel because ElidedLabel is known in this file only; refresh casts it back.
  name_ = name;
  row->addWidget(name_);
  edit_ = new IconButton(AppIcon::edit, kEditIcon);
  edit_->setObjectName(QStringLiteral("editName"));
  edit_->setFocusPolicy(Qt::NoFocus);
  connect(edit_, &QAbstractButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
  row->addWidget(edit_);

  ids_ = new QWidget;
  auto* column = new QVBoxLayout(ids_);
  // The row's spacing already puts kSpaceXs before this column, so the margin adds only the rest
  // and the gap comes to 12.
  column->setContentsMargins(kIdsGap - ui::kSpaceXs, 0, 0, 0);
  column->setSpacing(0);
  vid_ = new TextButton;
  vid_->setObjectName(QStringLiteral("vendorId"));
  connect(vid_, &QAbstractButton::clicked, this, [onVendorId = std::move(onVendorId)] { onVendorId(); });
  pid_ = new TextButton;
  pid_->setObjectName(QStringLiteral("productId"));
  connect(pid_, &QAbstractButton::clicked, this, [onProductId = std::move(onProductId)] { onProductId(); });
  // The equal stretches above and below keep the two id lines centred in the row's height.
  column->addStretch(1);
  column->addWidget(vid_);
  column->addWidget(pid_);
  column->addStretch(1);
  row->addWidget(ids_);
  // Has to come last, since it uses every widget made above. It assumes the wide layout until the
  // owner calls refresh with the real one.
  refresh(false);
}

void DeviceHeader::refresh(bool narrow) {
  const auto& name = config_.deviceName();
  // The cast holds because the constructor stores nothing but an ElidedLabel in name_.
  static_cast<ElidedLabel*>(name_)->setFullText(name ? *name : AppL10n::of().loading());
  // Hidden while the name is unknown, and for a device whose name length is 0, which has nowhere
  // to store a new name.
  edit_->setVisible(name && config_.deviceNameLength() != 0);
  // The ids wait for the name too, so "Loading..." stands alone.
  const bool ids = name && headerShowsIds(config_, narrow);
  ids_->setVisible(ids);
  if (ids) {
    vid_->setText(device_edit::vendorIdLabel(*config_.usbVendorId()));
    pid_->setText(device_edit::productIdLabel(*config_.usbProductId()));
  }
}
