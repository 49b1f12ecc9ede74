#pragma once

// What the parts of the kitchen page ask the page to do: start lines at once, or open one of the
// two confirmation dialogs for some dishes (merged lines and their source lists, aligned).

#include "models/order_time_model.h"

#include <QList>

#include <functional>

namespace qzx {

struct CookingActions {
  std::function<void(QList<LineItemModel> lines)> start;
  std::function<void(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources)> confirmStart;
  std::function<void(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources)> confirmFinish;
};

}  // namespace qzx
