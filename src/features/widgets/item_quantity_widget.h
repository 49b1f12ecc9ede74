#pragma once

#include <QWidget>

namespace qzx {

// The round badge with a quantity; accessibility reads the number as its name.
class ItemQuantityWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ItemQuantityWidget(qint64 quantity, QWidget* parent = nullptr);
  qint64 quantity() const { return quantity_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 quantity_;
};

}  // namespace qzx
