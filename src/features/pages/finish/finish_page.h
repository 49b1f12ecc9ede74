#pragma once

// The return page "Trả đồ" of the home shell: the lines that wait for their dish, by table or by
// dish, each against the cooked portions in stock; the lines picked are returned with one button
// and a bill is printed on the main bill printer. A third view lists the cooked portions waiting
// in the kitchen and cancels those nobody needs.

#include "cores/network/responses/responses.h"
#include "features/pages/finish/finish_state.h"
#include "features/widgets/async_content.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace qzx {

class EventPresenter;
class FinishFilterWidget;
class FinishLineContext;
class KitchenWaitingWidget;
class MenuFinishWidget;
class ProviderContainer;
class PullToRefreshArea;
class SwitchBox;

// Loading, error or the content: the side rail, the filter bar and the view of the chosen kind,
// drawn from the shown order calls and the kitchen stock.
class BodyFinishWidget : public QWidget {
  Q_OBJECT
 public:
  using Shows = AsyncContent::Shows;

  explicit BodyFinishWidget(ProviderContainer& container, QWidget* parent = nullptr);

  Shows shows() const { return body_->shows(); }
  MenuFinishWidget* rail() const;
  FinishFilterWidget* filterBar() const;
  PullToRefreshArea* refreshArea() const;
  // The view shown now: FinishViewByTableWidget, FinishViewByDishWidget or KitchenWaitingWidget.
  QWidget* view() const;
  FinishLineContext* lineContext() const { return context_; }

 private:
  QWidget* content();
  void draw(const OrderTimeResponse& data);
  void showView(FinishViewType type);
  void requestApply();
  void applyData();
  void applyLayout();

  ProviderContainer& container_;
  FinishLineContext* context_ = nullptr;
  AsyncContent* body_ = nullptr;

  // What the body is drawn from.
  std::optional<OrderTimeResponse> data_;
  bool showLoading_ = false;
  std::optional<DateTime> clock_;
  std::optional<qint64> timeOfWish_;
  bool applyPending_ = false;

  QPointer<MenuFinishWidget> rail_;
  QPointer<FinishFilterWidget> filter_;
  QPointer<SwitchBox> viewBox_;
  std::optional<FinishViewType> viewType_;
};

class FinishPage : public QWidget {
  Q_OBJECT
 public:
  explicit FinishPage(ProviderContainer& container, QWidget* parent = nullptr);
  BodyFinishWidget* body() const { return body_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BodyFinishWidget* body_ = nullptr;
  QColor background_;
};

}  // namespace qzx
