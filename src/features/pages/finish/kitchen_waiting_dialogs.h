#pragma once

// The two dialogs of the kitchen-waiting view that cancel several cooked portions at once: all
// the surplus portions of every dish, or portions of one dish. Both open with every portion
// chosen; the user unticks what stays, and "Xác nhận" asks once more before cancelling.

#include "features/dialogs/app_dialogs.h"
#include "features/widgets/line_column.h"
#include "models/order_time_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QSet>

class QCheckBox;
class QLabel;

namespace qzx {

class ProviderContainer;

class KitchenDoneChoiceDialog : public DialogCard {
  Q_OBJECT
 public:
  // The chosen portions, in the order they were chosen (those chosen at the start in list order).
  const QList<KitchenDoneDataModel>& chosen() const { return chosen_; }
  // The check box of each portion built now (a long list builds those in view), in list order.
  QList<QCheckBox*> checks() const;
  // "chosen / all", as the header tile reads.
  QString counterText() const;

 protected:
  KitchenDoneChoiceDialog(ProviderContainer& container, QList<KitchenDoneDataModel> records, QWidget* place);
  void addDishName(const QString& name);
  void addRecordRow(const KitchenDoneDataModel& record);
  void finishRows();
  // "Xác nhận": the checks of the kind, then the question, then the cancellation.
  virtual QCoro::Task<> confirm() = 0;
  // Asks before cancelling; on "Đồng ý" closes the dialog and cancels the chosen portions.
  QCoro::Task<> cancelChosen();

  ProviderContainer& container_;
  QList<KitchenDoneDataModel> records_;
  QList<KitchenDoneDataModel> chosen_;

 private:
  void choose(const KitchenDoneDataModel& record, bool chosen);

  QLabel* counter_ = nullptr;
  LineColumn* list_ = nullptr;
  QList<LineColumn::Row> rows_;  // until finishRows() gives them to the list
  QSet<qint64> chosenIds_;       // of the chosen portions
  qint64 nowUs_ = 0;
};

// Every surplus portion of every dish, one block per dish.
class ConfirmCancelAllKitchenDoneWidget : public KitchenDoneChoiceDialog {
  Q_OBJECT
 public:
  ConfirmCancelAllKitchenDoneWidget(ProviderContainer& container, QList<KitchenDoneDataModel> surplus,
                                    QWidget* place);

 protected:
  QCoro::Task<> confirm() override;
};

// The portions of one dish; no more may go than the dish has beyond what its lines need.
class ConfirmRemoveMultiKitchenDoneWidget : public KitchenDoneChoiceDialog {
  Q_OBJECT
 public:
  ConfirmRemoveMultiKitchenDoneWidget(ProviderContainer& container, QList<KitchenDoneDataModel> records, qint64 need,
                                      QWidget* place);

 protected:
  QCoro::Task<> confirm() override;

 private:
  qint64 need_;
};

// Opens the dialog on the navigator that holds place; a tap outside it closes it.
QCoro::Task<> showKitchenDoneChoice(QWidget* place, KitchenDoneChoiceDialog* dialog);

}  // namespace qzx
