/*
 * Gives the shared confirmation body its cooking wording, the title and the notice for an empty
 * selection, and passes the dishes, their lines and the callback through unchanged.
 */
#include "features/pages/cooking/confirm_start_widget.h"

namespace qzx {

ConfirmStartWidget::ConfirmStartWidget(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources,
                                       Confirm confirm, QWidget* parent)
    : ConfirmCookingWidget(QStringLiteral("Xác nhận nấu"), QStringLiteral("Hãy chọn món cần nấu!"), std::move(merged),
                           std::move(sources), std::move(confirm), parent) {
  setObjectName(QStringLiteral("ConfirmStartWidget"));
}

}  // namespace qzx
