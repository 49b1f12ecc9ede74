#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qzx {

class CircularProgressIndicator;

// Holds content that a pull downwards reloads: press inside, drag down far enough (while no
// vertical list under the press is scrolled away from its top) and let go. A spinner follows the
// pull and stays, turning, until endRefresh(). The drag does not also count as a tap.
class PullToRefreshArea : public QWidget {
  Q_OBJECT
 public:
  explicit PullToRefreshArea(std::function<void()> onRefresh, QWidget* parent = nullptr);
  ~PullToRefreshArea() override;

  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  // The reload has answered: the spinner goes.
  void endRefresh();
  bool isRefreshing() const { return refreshing_; }
  // How far (in units) a pull must go to reload.
  static constexpr double kThresholdUnits = 90;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool startsPull(QWidget* target) const;
  void placeSpinner(int pulled);

  std::function<void()> onRefresh_;
  QPointer<QWidget> content_;
  CircularProgressIndicator* spinner_ = nullptr;
  QPointer<QWidget> pressTarget_;
  QPoint pressAt_;
  quint64 pressTime_ = 0;
  bool tracking_ = false;
  bool pulling_ = false;
  bool refreshing_ = false;
};

}  // namespace qzx
