#pragma once

#include "features/pages/cooking/confirm_cooking_widget.h"

namespace qzx {

// The body of "Xác nhận nấu".
class ConfirmStartWidget : public ConfirmCookingWidget {
  Q_OBJECT
 public:
  ConfirmStartWidget(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources, Confirm confirm,
                     QWidget* parent = nullptr);
};

}  // namespace qzx
