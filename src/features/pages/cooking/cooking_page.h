#pragma once

// The kitchen page ("Bếp"): the dishes sent to the kitchen and waiting to be cooked fill the upper
// part, the dishes being cooked run along the bottom. Starting and finishing go through the
// kitchen state holder; the page reloads the kitchen data set after each success.

#include "cores/network/responses/responses.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/widgets/pull_to_refresh_area.h"

#include <QPointer>
#include <QWidget>

namespace qzx {

class ProviderContainer;
class SwitchBox;

class CookingPage : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, error, empty, dishes };

  explicit CookingPage(ProviderContainer& container, QWidget* parent = nullptr);

  Shows shows() const { return shows_; }
  // The two halves while dishes are shown.
  CookStartWidget* startWidget() const { return start_; }
  CookFinishWidget* finishWidget() const { return finish_; }
  // Around the dishes or the empty view: pulling it down reloads the kitchen data set.
  PullToRefreshArea* refreshArea() const { return pull_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showDishes(const OrderTimeResponse& data);
  void showError(const QString& message);
  void showLoading();
  QWidget* pullable(QWidget* content);
  void openStart(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources);
  void openFinish(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources);

  ProviderContainer& container_;
  SwitchBox* box_ = nullptr;
  Shows shows_ = Shows::loading;
  QPointer<CookStartWidget> start_;
  QPointer<CookFinishWidget> finish_;
  QPointer<PullToRefreshArea> pull_;
  QColor background_;
  bool fresh_ = false;  // a load of the kitchen data set began since the page was made
};

}  // namespace qzx
