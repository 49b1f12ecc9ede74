/*
 * Shows the main bill printer control, switching a SwitchBox between a loading line, a
 * not-connected row with a connect button, and a chooser. The chooser has a reload button and a
 * combo box. Each homeProvider publish goes through the watch into show. show picks the mode from
 * the state and rebuilds only when the mode or the printer list changed; a change of selection
 * alone is applied to the existing combo. The connect and reload buttons both start getPrinterMain
 * through startTask, and picking an entry passes its printer to changePrinter. printers_ keeps the
 * list the combo was built from, so the pick handler can map an index back to a model.
 */
#include "features/pages/home/chose_printer_bill_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/pages/home/home_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_loading_line_widget.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/switch_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace qzx {

namespace {
constexpr QRgb kOrange = AppColors::orange;
}  // namespace

ChosePrinterBillWidget::ChosePrinterBillWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("ChosePrinterBillWidget"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  box_ = new SwitchBox;
  layout->addWidget(box_);
  // Loading takes priority. Then an empty list or no selection both give the not-connected row.
  // For example, printers listed but printerMainSelect unset still show the connect button rather
  // than the chooser.
  container.watch(homeProvider, this, [this](const HomeState& state) {
    Shows next = Shows::chooser;
    if (state.isLoadingPrinterMain)
      next = Shows::loading;
    else if (state.printers.isEmpty() || !state.printerMainSelect)
      next = Shows::notConnected;
    show(next, state.printers, state.printerMainSelect);
  });
}

// Returns null unless the chooser is what is built; otherwise it is the first combo box found in
// the chooser's row.
QComboBox* ChosePrinterBillWidget::printerList() const {
  return shows_ == Shows::chooser && box_->content() ? box_->content()->findChild<QComboBox*>() : nullptr;
}

void ChosePrinterBillWidget::show(Shows shows, const QList<PrinterModel>& printers,
                                  const std::optional<PrinterModel>& selected) {
  // The holder publishes every 5 seconds; an open drop-down is kept unless its content changes.
  if (built_ && shows == shows_ && printers == printers_) {
    // Only the selection changed, so the combo keeps its items and any open drop-down, and just
    // moves its current entry.
    if (selected != selected_) {
      selected_ = selected;
      if (QComboBox* list = printerList()) {
        // Blocks the combo's signals, so the index change coming from the state emits nothing.
        const QSignalBlocker quiet(list);
        // indexOf gives -1 when the selected printer is not in the list, and the combo then shows
        // no entry, the same as for no selection.
        list->setCurrentIndex(selected ? int(printers.indexOf(*selected)) : -1);
      }
    }
    return;
  }
  // built_ makes the first call always build, even when the state matches the default mode and the
  // empty list.
  built_ = true;
  shows_ = shows;
  printers_ = printers;
  selected_ = selected;
  switch (shows) {
    case Shows::loading:
      box_->setContent(new AppLoadingLineWidget(QStringLiteral("Đang tải máy in tổng")));
      break;
    case Shows::notConnected: {
      auto* row = new QWidget;
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      auto* icon = new AppLabel;
      AppIcons::setPixmap(icon, AppIcon::warning, QColor::fromRgba(kOrange), 20);
      layout->addWidget(icon);
      auto* text = new AppLabel(QStringLiteral(" Máy in bill tổng chưa được kết nối "));
      text->setObjectName(QStringLiteral("printerMissing"));
      AppTextStyle::apply(text, AppTextStyle::medium(Qt::white));
      layout->addWidget(text);
      auto* connectButton = new FilledButton(QStringLiteral("Bấm để kết nối"), QColor::fromRgba(kOrange), Qt::white);
      connectButton->setAction(
          [this] { startTask(container_.notifier(homeProvider).getPrinterMain(), "Máy in chính"); });
      layout->addWidget(connectButton);
      box_->setContent(row);
      break;
    }
    case Shows::chooser:
      box_->setContent(chooser(printers, selected));
      break;
  }
}

QWidget* ChosePrinterBillWidget::chooser(const QList<PrinterModel>& printers,
                                         const std::optional<PrinterModel>& selected) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(layout, 4);
  auto* reload = new IconButton(AppIcon::refresh, Qt::white, QStringLiteral("Nhấn để tải lại"), 22);
  reload->setObjectName(QStringLiteral("reloadPrinters"));
  setPlainToolTip(reload, QStringLiteral("Nhấn để tải lại"));
  connect(reload, &QToolButton::clicked, this,
          [this] { startTask(container_.notifier(homeProvider).getPrinterMain(), "Máy in chính"); });
  layout->addWidget(reload);
  auto* list = new QComboBox;
  list->setObjectName(QStringLiteral("printerMainList"));
  list->setAccessibleName(QStringLiteral("Máy in chính"));
  Responsive::setFixedWidth(list, 298);
  AppTextStyle::apply(list, AppTextStyle::regular());
  // Each entry reads as the printer's name with its ip in brackets, in the order of the list.
  for (const PrinterModel& printer : printers)
    list->addItem(printer.name + QStringLiteral(" (") + printer.ip + QStringLiteral(")"));
  // Same rule as the in-place update: no selection, or a printer not in the list, leaves the combo
  // on no entry.
  list->setCurrentIndex(selected ? int(printers.indexOf(*selected)) : -1);
  // activated fires only when the user picks an entry, not on setCurrentIndex. The bounds check
  // guards the index against printers_, which this combo was built from.
  connect(list, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < printers_.size()) container_.notifier(homeProvider).changePrinter(printers_.at(index));
  });
  layout->addWidget(list);
  return row;
}

}  // namespace qzx
