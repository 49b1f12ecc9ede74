#pragma once

// Runs the event loop from a test, for work that ends with signals, timers or deferred deletes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <functional>

namespace qzx {

// Runs the loop (posted events and deferred deletes included) until pred holds or time runs out.
// The default limit only ends a wait for what never comes: a loaded machine may take seconds.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pred()) return true;
  } while (timer.elapsed() < timeoutMs);
  return pred();
}

// Lets the loop run for a while, for checks that something did not happen.
inline void spinFor(int ms = 30) {
  spinUntil([] { return false; }, ms);
}

// A few turns of the loop, for work queued with zero delays.
inline void spinTurns(int turns = 5) {
  for (int i = 0; i < turns; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace qzx
