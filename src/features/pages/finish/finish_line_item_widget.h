#pragma once

// The line row of the return page's by-table and by-dish views: how many of the line's portions
// the kitchen stock can give it now ("1/2"), the dish or the table, the note, and a tap that
// selects the line or says it is short.

#include "models/order_time_model.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

namespace qzx {

class BoxTimeDelayWidget;
class ProviderContainer;

// What every line row reads and follows: the kitchen stock, the selection and its colour. The
// rows repaint on `changed` instead of being built again.
class FinishLineContext : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void setStock(QList<KitchenDoneModel> stock);
  void setSelected(QList<LineItemModel> selected);
  void setSelectColor(QColor color);

  const QList<KitchenDoneModel>& stock() const { return stock_; }
  const QList<LineItemModel>& selected() const { return selected_; }
  QColor selectColor() const { return selectColor_; }
  // Equal by value to a selected line.
  bool isSelected(const LineItemModel& line) const { return selected_.contains(line); }

 signals:
  void changed();

 private:
  QList<KitchenDoneModel> stock_;
  QList<LineItemModel> selected_;
  QColor selectColor_;
};

class FinishLineItemWidget : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Mode { byTable, byDish };

  FinishLineItemWidget(ProviderContainer& container, FinishLineContext* context, LineItemModel line, Mode mode,
                       QWidget* parent = nullptr);

  const LineItemModel& line() const { return line_; }
  // The availability rule against the context's stock and selection.
  qint64 available() const;
  qint64 need() const { return line_.quantityFinal(); }
  bool isShort() const { return available() < need(); }
  bool isLineSelected() const;
  // "available/need", as the row leads with it.
  QString leadingText() const;
  QColor availableColor() const;
  BoxTimeDelayWidget* timeChip() const { return timeChip_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onTap();
  QRect textBox(int width) const;
  int leadingWidth() const;

  ProviderContainer& container_;
  QPointer<FinishLineContext> context_;
  LineItemModel line_;
  Mode mode_;
  BoxTimeDelayWidget* timeChip_ = nullptr;
};

}  // namespace qzx
