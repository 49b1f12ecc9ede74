#pragma once

// The body shared by the two kitchen confirmation dialogs: every line of the dishes it is given,
// ticked at first, the selected and total quantities, and "Huỷ" / "Xác nhận". "Xác nhận" with
// nothing ticked only shows a short notice; otherwise the dialog closes and hands on the ticked
// lines in the order they were ticked. The dialog keeps the lines it was given, whatever new
// data arrives meanwhile.

#include "models/order_time_model.h"

#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QSet>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;

namespace qzx {

class LineColumn;

// One line of a dish in the dialog: tick box, table, note and quantity; the whole row is the
// touch target.
class ConfirmCookingLineRow : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ConfirmCookingLineRow(const LineItemModel& line, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ConfirmCookingWidget : public QWidget {
  Q_OBJECT
 public:
  using Confirm = std::function<void(QList<LineItemModel> selected)>;

  const QList<LineItemModel>& merged() const { return merged_; }
  // The ticked lines, in the order they were ticked.
  QList<LineItemModel> selected() const;
  qint64 selectedQuantity() const;
  qint64 totalQuantity() const;
  // "3 / 5"
  QString figures() const;
  // The rows built now (a long list builds those in view), top to bottom.
  QList<ConfirmCookingLineRow*> rows() const;
  QString title() const { return title_; }

  // Opens the dialog over the screen of place; a tap outside closes it without an answer.
  static void open(QWidget* place, ConfirmCookingWidget* body);

 protected:
  ConfirmCookingWidget(QString title, QString emptyNotice, QList<LineItemModel> merged,
                       QList<QList<LineItemModel>> sources, Confirm confirm, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;

 private:
  void toggle(int dish, int line);
  void refresh();
  void confirm();

  QString title_;
  QString emptyNotice_;
  QList<LineItemModel> merged_;
  QList<QList<LineItemModel>> sources_;
  Confirm confirm_;
  QList<std::pair<int, int>> selection_;  // (dish, line) in ticking order
  QSet<std::pair<int, int>> chosen_;      // the same, to look up
  QList<std::pair<int, int>> rowKeys_;    // of each line's row, by its key
  LineColumn* lines_ = nullptr;
  QLabel* figures_ = nullptr;
};

}  // namespace qzx
