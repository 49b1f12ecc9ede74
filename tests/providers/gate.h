#pragma once

// A load that completes only when the test opens it, so tests choose the order in which loads end.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <functional>

class Gate : public QObject {
  Q_OBJECT
 public:
  QCoro::Task<> wait() {
    if (!open_) co_await qCoro(this, &Gate::opened);
  }
  void open() {
    open_ = true;
    emit opened();
  }
  bool isOpen() const { return open_; }

 signals:
  void opened();

 private:
  bool open_ = false;
};

// Runs the event loop (posted events and deferred deletes included) until pred holds or time runs out.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 2000) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pred()) return true;
  } while (timer.elapsed() < timeoutMs);
  return pred();
}

// Lets the event loop run a few rounds, for checks that something did not happen.
inline void spinFor(int ms = 30) {
  spinUntil([] { return false; }, ms);
}
