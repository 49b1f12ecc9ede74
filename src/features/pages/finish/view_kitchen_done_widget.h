#pragma once

// The cooked-dishes panel under the by-table view: a collapsible band "Món đã nấu xong" with one
// card per dish of the kitchen stock (its portions and name), in two rows that scroll sideways.

#include "models/order_time_model.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QScrollArea;

namespace qzx {

class ProviderContainer;
class SwitchBox;

class ViewKitchenDoneWidget : public QWidget {
  Q_OBJECT
 public:
  ViewKitchenDoneWidget(ProviderContainer& container, QList<KitchenDoneModel> stock, QWidget* parent = nullptr);

  void setStock(QList<KitchenDoneModel> stock);
  bool isExpanded() const { return expanded_; }
  QAbstractButton* tile() const { return tile_; }
  // The cards' texts, "3 Phở bò tái", in order; empty while the panel shows no card.
  QStringList cardTexts() const;

 private:
  void setExpanded(bool expanded);
  void build();

  ProviderContainer& container_;
  QList<KitchenDoneModel> stock_;
  bool expanded_ = false;
  QAbstractButton* tile_ = nullptr;
  SwitchBox* band_ = nullptr;
};

}  // namespace qzx
