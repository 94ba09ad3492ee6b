/*
 * Builds a switch row above a plot and passes stroke, samples and help text straight to that plot.
 * The on/off state is kept in a static member: the constructor reads it, the switch's toggle
 * writes it, so a record built later starts as the last toggle left it.
 */
#include "pages/analog_key/analog_key_record.hpp"

#include <QBoxLayout>
#include <QLabel>

#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/record_plot.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/switch_button.hpp"

AnalogKeyRecord::AnalogKeyRecord(QWidget* parent)
    : QWidget(parent), switch_(new SwitchButton), switchText_(new QLabel), plot_(new RecordPlot) {
  setObjectName(QStringLiteral("triggerRecord"));
  switch_->setObjectName(QStringLiteral("recordSwitch"));
  switch_->setChecked(recordEnabled);
  // Set by hand, since the toggle handler is not connected yet and setChecked above cannot reach
  // the plot.
  plot_->setRecording(recordEnabled);
  switchText_->setObjectName(QStringLiteral("recordSwitchText"));
  switchText_->setTextFormat(Qt::PlainText);
  switchText_->setWordWrap(true);
  switchText_->setBuddy(switch_);
  connect(switch_, &QAbstractButton::toggled, plot_, [this](bool on) {
    recordEnabled = on;
    plot_->setRecording(on);
  });

  auto* header = new QHBoxLayout;
  header->setSpacing(ui::kSpaceS);
  header->addWidget(switch_);
  header->addWidget(switchText_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceXs);
  // The children were created without a parent; adding the header here, and the plot below, makes
  // this widget own them.
  layout->addLayout(header);
  layout->addWidget(plot_);
  retext();
}

void AnalogKeyRecord::setStrokeUm(int strokeUm) { plot_->setStrokeUm(strokeUm); }

void AnalogKeyRecord::setSamples(std::vector<std::uint16_t> samples, std::size_t start) {
  plot_->setSamples(std::move(samples), start);
}

void AnalogKeyRecord::setHelpText(const QString& text) { plot_->setHelpText(text); }

bool AnalogKeyRecord::recording() const { return switch_->isChecked(); }

// Needs the label, switch and plot to exist, so the constructor calls it last.
void AnalogKeyRecord::retext() {
  const QString text = AppL10n::of().trigger_record();
  switchText_->setText(text);
  switch_->setToolTip(text);
  switch_->setAccessibleName(text);
  // The plot's axis texts are painted in the language shown.
  plot_->updateGeometry();
  plot_->update();
}
