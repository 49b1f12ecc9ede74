#pragma once

#include "models/order_time_model.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace qzx {

class VirtualScrollArea;

// The body of the dialog "Xác nhận in lại": the lines of the print-error strip, all ticked at
// first, the quantities ticked against the total, and the two buttons. "Xác nhận" hands the
// ticked lines on, in the order they were ticked; with none ticked it asks for a choice instead.
class ConfirmPrintAgainWidget : public QWidget {
  Q_OBJECT
 public:
  using Confirm = std::function<void(const QList<LineItemModel>& selected)>;
  ConfirmPrintAgainWidget(QList<LineItemModel> lines, Confirm confirm, QWidget* parent = nullptr);

  QList<LineItemModel> selected() const;
  // Ticks or unticks the line at that position of the dialog.
  void toggle(int index);
  // "4 / 4": the selected quantity and the total.
  QString figures() const;
  VirtualScrollArea* list() const { return list_; }

 private:
  QWidget* makeRow(int index);
  void refresh();

  QList<LineItemModel> lines_;
  QList<int> selection_;  // positions in lines_, in ticking order
  Confirm confirm_;
  QLabel* figures_ = nullptr;
  VirtualScrollArea* list_ = nullptr;
};

}  // namespace qzx
