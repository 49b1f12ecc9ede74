/*
 * Gives the shared confirmation body its finish wording, the title and the notice for an empty
 * selection, and passes the dishes, their lines and the callback through unchanged.
 */
#include "features/pages/cooking/confirm_finish_widget.h"

namespace qzx {

ConfirmFinishWidget::ConfirmFinishWidget(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources,
                                         Confirm confirm, QWidget* parent)
    : ConfirmCookingWidget(QStringLiteral("Xác nhận hoàn thành"), QStringLiteral("Hãy chọn món cần hoàn thành!"),
                           std::move(merged), std::move(sources), std::move(confirm), parent) {
  setObjectName(QStringLiteral("ConfirmFinishWidget"));
}

}  // namespace qzx
