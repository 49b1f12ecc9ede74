#pragma once

// The kitchen page ("Bếp"): the dishes sent to the kitchen and waiting to be cooked fill the upper
// part, the dishes being cooked run along the bottom. Starting and finishing go through the
// kitchen state holder; the page reloads the kitchen data set after each success.

#include "cores/network/responses/responses.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/pull_to_refresh_area.h"

#include <QPointer>
#include <QWidget>

namespace qzx {

class ProviderContainer;

class CookingPage : public QWidget {
  Q_OBJECT
 public:
  // The scaffold's views in this page's words, in the scaffold's order.
  enum class Shows { loading, error, empty, dishes };

  explicit CookingPage(ProviderContainer& container, QWidget* parent = nullptr);

  Shows shows() const { return Shows(body_->shows()); }
  // The two halves while dishes are shown.
  CookStartWidget* startWidget() const { return shows() == Shows::dishes ? start_ : nullptr; }
  CookFinishWidget* finishWidget() const { return shows() == Shows::dishes ? finish_ : nullptr; }
  // Around the dishes or the empty view: pulling it down reloads the kitchen data set.
  PullToRefreshArea* refreshArea() const { return body_->pullArea(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* dishes();
  void showDishes(const OrderTimeResponse& data);
  void openStart(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources);
  void openFinish(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources);

  ProviderContainer& container_;
  AsyncContent* body_ = nullptr;
  QPointer<CookStartWidget> start_;
  QPointer<CookFinishWidget> finish_;
  QColor background_;
  bool fresh_ = false;  // a load of the kitchen data set began since the page was made
};

}  // namespace qzx
