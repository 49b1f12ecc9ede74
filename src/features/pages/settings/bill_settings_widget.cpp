/*
 * Shows the accented-bill switch above a SwitchBox that holds either BillSettingForNormal or
 * BillSettingForHtml. A click on the switch only writes appPrinterType through the settings
 * notifier. The watched appPrinterType then sets the switch's checked state and replaces the
 * panel, so both follow the stored value.
 */
#include "features/pages/settings/bill_settings_widget.h"

#include "features/pages/settings/bill_setting_for_html.h"
#include "features/pages/settings/bill_setting_for_normal.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

BillSettingsWidget::BillSettingsWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BillSettingsWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 24, 24, 24, 0);
  Responsive::setSpacing(column, 18);

  const QString title = QStringLiteral("Bill Tiếng Việt có dấu");
  // With stretch 1 against 2, the switch and its title take about a third of the row's width.
  auto* third = new QHBoxLayout;
  auto* row = new QHBoxLayout;
  Responsive::setSpacing(row, 14);
  switch_ = new ToggleSwitch(title);
  switch_->setObjectName(QStringLiteral("htmlBillSwitch"));
  row->addWidget(switch_);
  auto* label = new AppLabel(title);
  label->setObjectName(QStringLiteral("htmlBillTitle"));
  AppTextStyle::apply(label, AppTextStyle::medium(std::nullopt, 17));
  row->addWidget(label, 1);
  third->addLayout(row, 1);
  third->addStretch(2);
  column->addLayout(third);

  panel_ = new SwitchBox;
  panel_->setObjectName(QStringLiteral("billPanel"));
  column->addWidget(panel_, 1);

  ProviderContainer* source = &container;
  // clicked carries the switch's new checked state, which selects the printer type to store.
  connect(switch_, &QAbstractButton::clicked, this, [source](bool on) {
    source->notifier(settingsProvider)
        .onChangeSetting({.appPrinterType = on ? AppPrinterSettingType::withHtml : AppPrinterSettingType::normal});
  });
  container.watch(settingsProvider.select([](const SettingsState& s) { return s.appSettings.appPrinterType; }), this,
                  [this, source](AppPrinterSettingType type) {
                    const bool html = type == AppPrinterSettingType::withHtml;
                    // setChecked does not emit clicked, so mirroring the stored value here never
                    // writes a setting back.
                    switch_->setChecked(html);
                    // A panel shown again starts afresh: the HTML panel with no images and a new run.
                    if (html)
                      panel_->setContent(new BillSettingForHtml(*source));
                    else
                      panel_->setContent(new BillSettingForNormal(*source));
                  });
}

QWidget* BillSettingsWidget::panel() const { return panel_->content(); }

}  // namespace qzx
