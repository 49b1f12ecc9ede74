#pragma once

// What a page shows of a data source: the loading view until its answer, the error with its
// "Thử lại", the empty view, or the page's own content, built once when it comes to show and then
// given every new value. Pulling the content (or the empty view) down reloads the source.
//
//   body_ = new AsyncContent({.content = [this] { return buildDishes(); }, .pullToRefresh = true}, this);
//   body_->follow(container, orderTimeForCookingProvider, [this](const OrderTimeResponse& r) { showDishes(r); },
//                 [](const OrderTimeResponse& r) { return r.orderTimes.isEmpty(); });
//
// A page whose content also follows other sources calls redraw() from their watches; with
// Redraw::nextTurn every change until the next turn of the event loop is drawn once.

#include "cores/providers/provider.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

namespace qzx {

class PullToRefreshArea;
class SwitchBox;

namespace async_content_detail {
template <class V>
struct DataOf;
template <class T>
struct DataOf<AsyncValue<T>> {
  using type = T;
};
}  // namespace async_content_detail

class AsyncContent : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, error, empty, content };
  enum class Redraw { now, nextTurn };

  // How the page fills the scaffold; every view but the content has the shared default.
  struct Page {
    std::function<QWidget*()> content;
    // Default: a spinner over "Đang tải dữ liệu".
    std::function<QWidget*()> loading;
    // Default: the message over "Thử lại", which calls retry.
    std::function<QWidget*(const QString& message)> error;
    // Default: the empty image over "Không có dữ liệu".
    std::function<QWidget*()> empty;
    // Default: the source is loaded again.
    std::function<void()> retry;
    // While true the loading view shows whatever the source holds (a retry waits for its answer).
    std::function<bool()> holdLoading;
    // KeepPrevious: a reload keeps what shows until its answer. ShowLoading: each load shows the
    // loading view from its start and each value is drawn afresh.
    OnRefresh onRefresh = OnRefresh::KeepPrevious;
    Redraw redraw = Redraw::now;
    bool pullToRefresh = false;
  };

  explicit AsyncContent(Page page, QWidget* parent = nullptr);

  // Shows `source` from now on: draw gives the content each value, isEmpty picks the empty view.
  template <class P, class T = typename async_content_detail::DataOf<typename P::Value>::type>
  void follow(ProviderContainer& container, const P& source, std::type_identity_t<std::function<void(const T&)>> draw,
              std::type_identity_t<std::function<bool(const T&)>> isEmpty = {}) {
    ProviderContainer* from = &container;
    const P* of = &source;
    reload_ = [from, of] { from->refresh(*of); };
    pass_ = [this, from, of, draw = std::move(draw), isEmpty = std::move(isEmpty)] {
      const typename P::Value value = from->read(*of);
      const std::optional<T>& data = value.valueOrNone();
      present(value.state(page_.onRefresh), value.isLoading(), value.errorText(), data && isEmpty && isEmpty(*data),
              [&] { draw(*data); });
    };
    container.watch(source, this, [this](const typename P::Value& value) {
      // Once something shows, a reload keeps it until its answer arrives.
      if (page_.redraw == Redraw::now && page_.onRefresh == OnRefresh::KeepPrevious && value.isRefreshing() &&
          current())
        return;
      redraw();
    });
  }

  Shows shows() const { return shows_; }
  // The same in a page's own words; the empty view counts as its content.
  template <class E>
  E shownAs(E loading, E error, E content) const {
    return shows_ == Shows::loading ? loading : shows_ == Shows::error ? error : content;
  }
  // The view shown now: the page's content (inside its pull area), or a placeholder.
  QWidget* current() const;
  // The pull area last built around the content or the empty view.
  PullToRefreshArea* pullArea() const;

  // Draws what the source and the page hold now, at once or on the next turn by the page's rule.
  void redraw();
  void redrawNow();
  void retry();
  int redrawCount() const { return redraws_; }
  bool isRedrawPending() const { return pending_; }

 private:
  void present(AsyncState state, bool loading, const QString& error, bool empty, const std::function<void()>& draw);
  QWidget* sharedError(const QString& message);
  void showView(Shows shows, QWidget* view);
  QWidget* pullable(QWidget* view);

  Page page_;
  SwitchBox* box_ = nullptr;
  std::function<void()> reload_;
  std::function<void()> pass_;
  Shows shows_ = Shows::loading;
  QString shownError_;
  QPointer<PullToRefreshArea> pull_;
  bool pending_ = false;
  int redraws_ = 0;
};

}  // namespace qzx
