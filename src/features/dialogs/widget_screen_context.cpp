/*
 * Forwards each ScreenContext dialog to the shared dialog functions on the held screen widget.
 * place_ is a QPointer, so once that widget is destroyed, every call returns at once with nothing
 * instead of opening a dialog.
 */
#include "features/dialogs/widget_screen_context.h"

#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/choice_printer_location_dialog.h"

namespace qzx {

WidgetScreenContext::WidgetScreenContext(QWidget* place, ProviderContainer& container, QObject* parent)
    : ScreenContext(parent), place_(place), container_(container) {}

QCoro::Task<> WidgetScreenContext::showMessage(QString message, QString title, QString textAction) {
  if (!place_) co_return;
  co_await qzx::showMessage(place_, message, title, textAction);
}

QCoro::Task<std::optional<bool>> WidgetScreenContext::showConfirmAction(QString message, ConfirmActionOptions options) {
  if (!place_) co_return std::nullopt;
  co_return co_await qzx::showConfirmAction(place_, message, options);
}

QCoro::Task<std::optional<PrinterLocationModel>> WidgetScreenContext::showChoicePrinterLocationDialog() {
  if (!place_) co_return std::nullopt;
  co_return co_await qzx::showChoicePrinterLocationDialog(place_, container_);
}

}  // namespace qzx
