#pragma once

#include <QAbstractButton>
#include <qcoro/qcorotask.h>

namespace qzx {

class ProviderContainer;

// The order-type card ("Hình thức hoạt động"): the stored order type in capitals; a tap switches
// it and loads the menu of the other type.
class DishControlChangeTypeOrderWidget : public QAbstractButton {
  Q_OBJECT
 public:
  explicit DishControlChangeTypeOrderWidget(ProviderContainer& container, QWidget* parent = nullptr);
  // The label shown, in capitals.
  QString label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> change(ProviderContainer* container);

  QString label_;
};

}  // namespace qzx
