#pragma once

// Pulling a scroll area's content down past its top and letting go reloads, as on a touch screen.
// A spinner shows at the top edge while the pull is far enough to reload on release.

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>

#include <functional>

namespace qzx {

class CircularProgressIndicator;

class PullToRefresh : public QObject {
  Q_OBJECT
 public:
  // How far, in responsive units, the content must be pulled down.
  static constexpr double kThresholdUnits = 56;

  // The area gets drag scrolling that may always overshoot its top; the helper lives with it.
  static PullToRefresh* attach(QAbstractScrollArea* area, std::function<void()> refresh);
  // A plain widget (an empty or error view) inside an area that can always be pulled.
  static QAbstractScrollArea* wrap(QWidget* content, std::function<void()> refresh);
  // The helper of an area, if it has one.
  static PullToRefresh* of(QAbstractScrollArea* area);

  bool isArmed() const { return armed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PullToRefresh(QAbstractScrollArea* area, std::function<void()> refresh);
  void setArmed(bool armed);
  void released();

  QPointer<QAbstractScrollArea> area_;
  std::function<void()> refresh_;
  CircularProgressIndicator* indicator_ = nullptr;
  bool armed_ = false;
  bool dragging_ = false;
};

}  // namespace qzx
