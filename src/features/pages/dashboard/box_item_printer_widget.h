#pragma once

#include "models/order_time_model.h"

#include <QWidget>

namespace qzx {

// One card of the print-error strip: the dish and its remaining quantity. It takes no taps.
class BoxItemPrinterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit BoxItemPrinterWidget(const LineItemModel& line, QWidget* parent = nullptr);
  // The width the card of this line takes, known before it is built.
  static int widthFor(const LineItemModel& line);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qzx
