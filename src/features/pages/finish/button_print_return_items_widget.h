#pragma once

// The return button "TRẢ ĐỒ" at the foot of the return page's side rail: returns the selected
// lines and prints their bill on the main bill printer chosen in the title bar.

#include <QAbstractButton>
#include <qcoro/qcorotask.h>

namespace qzx {

class ProviderContainer;
class WidgetScreenContext;

class ButtonPrintReturnItemsWidget : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ButtonPrintReturnItemsWidget(ProviderContainer& container, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> press();

  ProviderContainer& container_;
  WidgetScreenContext* screen_ = nullptr;
};

}  // namespace qzx
