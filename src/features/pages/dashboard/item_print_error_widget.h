#pragma once

#include "models/order_time_model.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qzx {

class DashboardHost;
class VirtualScrollArea;

// The strip under the views with the stored lines whose kitchen ticket failed to print, two rows
// of cards that scroll sideways, and "Chọn in lại", which opens the dialog that prints them again.
class ItemPrintErrorWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ItemPrintErrorWidget(const DashboardHost& host, QWidget* parent = nullptr);
  const QList<LineItemModel>& lines() const { return lines_; }
  VirtualScrollArea* strip() const { return strip_; }
  // Opens "Xác nhận in lại" with every line of the strip; completes when it closes.
  QCoro::Task<> openReprint();

 private:
  const DashboardHost& host_;
  QList<LineItemModel> lines_;
  VirtualScrollArea* strip_ = nullptr;
};

}  // namespace qzx
