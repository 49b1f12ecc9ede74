#pragma once

#include "features/dialogs/screen_context.h"

#include <QPointer>
#include <QWidget>

namespace qzx {

class ProviderContainer;

// The screen context of a real screen: the shared dialogs, opened on the navigator that holds it.
// A dialog asked for after the screen has gone answers at once with nothing.
class WidgetScreenContext : public ScreenContext {
  Q_OBJECT
 public:
  WidgetScreenContext(QWidget* place, ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<> showMessage(QString message, QString title = QStringLiteral("Thông báo"),
                            QString textAction = QStringLiteral("Xác nhận")) override;
  QCoro::Task<std::optional<bool>> showConfirmAction(QString message, ConfirmActionOptions options = {}) override;
  QCoro::Task<std::optional<PrinterLocationModel>> showChoicePrinterLocationDialog() override;

 private:
  QPointer<QWidget> place_;
  ProviderContainer& container_;
};

}  // namespace qzx
