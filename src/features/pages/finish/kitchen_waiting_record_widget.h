#pragma once

// One cooked portion in a box of the kitchen-waiting view: a badge with 1, its age in minutes
// ("12p"), "Món bị huỷ" for a cancelled dish, and a red button that cancels this portion. One
// painted row with one child button, as a kitchen may have hundreds of portions waiting.

#include "models/order_time_model.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace qzx {

class KitchenWaitingRecordWidget : public QWidget {
  Q_OBJECT
 public:
  // divided: a 6-high divider above the row.
  KitchenWaitingRecordWidget(KitchenDoneDataModel record, bool divided,
                             std::function<void(const KitchenDoneDataModel&)> remove, QWidget* parent = nullptr);

  const KitchenDoneDataModel& record() const { return record_; }
  bool divided() const { return divided_; }
  // The age against the reference time, in whole minutes: "61p".
  void setReference(const DateTime& reference);
  QString ageText() const { return age_; }
  // "Món bị huỷ" for a cancelled dish, else empty.
  QString cancelledText() const;
  QAbstractButton* removeButton() const { return remove_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int dividerHeight() const;

  KitchenDoneDataModel record_;
  bool divided_;
  QString age_;
  QAbstractButton* remove_ = nullptr;
};

}  // namespace qzx
