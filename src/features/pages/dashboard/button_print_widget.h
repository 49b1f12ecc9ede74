#pragma once

#include <QAbstractButton>
#include <qcoro/qcorotask.h>

namespace qzx {

class DashboardHost;

// The send button at the foot of the side rail: "IN BILL" under a printer where the restaurant
// prints kitchen tickets, else "Chuyển". It refuses an empty selection and, for tickets, a shell
// without a main bill printer; otherwise it sends the selection and reloads the order data.
class ButtonPrintWidget : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ButtonPrintWidget(const DashboardHost& host, QWidget* parent = nullptr);
  bool ticketMode() const { return ticketMode_; }
  bool isSending() const { return sending_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> send();

  const DashboardHost& host_;
  bool ticketMode_ = false;
  bool sending_ = false;
};

}  // namespace qzx
