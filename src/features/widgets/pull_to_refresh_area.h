#pragma once

// A pull-to-refresh area: pulling the content down by more than threshold() (with the press on
// content that is scrolled to its top) asks for a refresh, and a turning indicator shows at the
// top until the owner ends it. Works with a mouse, a pen or a finger, over any content, also over
// lists that scroll with drags (their overshoot at the top is the pull).

#include <QPointer>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>

class QScrollEvent;

namespace qzx {

class PullToRefreshArea : public QWidget {
  Q_OBJECT
 public:
  explicit PullToRefreshArea(QWidget* parent = nullptr);
  ~PullToRefreshArea() override;

  // Takes the content over; the previous one goes.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  void setOnRefresh(std::function<void()> onRefresh) { onRefresh_ = std::move(onRefresh); }
  // The refresh has ended: the indicator goes.
  void endRefresh();
  bool isRefreshing() const { return refreshing_; }
  // How far (pixels) the content is pulled now; 0 when not.
  int pulled() const { return int(pulled_); }
  static int threshold();

 signals:
  void refreshRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Indicator;
  bool startsAtTop(const QPointF& globalPos) const;
  void press(const QPointF& globalPos);
  void move(const QPointF& globalPos);
  void release();
  void scrolled(QObject* watched, QScrollEvent* scroll);
  void placeIndicator();

  QPointer<QWidget> content_;
  Indicator* indicator_ = nullptr;
  std::function<void()> onRefresh_;
  bool tracking_ = false;
  bool pulling_ = false;
  bool refreshing_ = false;
  QPointF start_;
  qreal pulled_ = 0;
  // The last mouse event seen, so one that reaches both the window and a widget counts once.
  quint64 lastTimestamp_ = 0;
  int lastType_ = 0;
  QPointF lastGlobal_;
};

}  // namespace qzx
