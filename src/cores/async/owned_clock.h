#pragma once

// A single-shot clock that belongs to an object: it goes with its owner. QTimer::singleShot leaves
// its timer with the event dispatcher until it fires, however long ago its receiver went, so a
// clock of a minute and a half stays behind at the end of the run. Timed as QTimer::singleShot
// times it: precise under two seconds, coarse from there.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <utility>

namespace qzx {

template <class F>
QTimer* startOwnedClock(QObject* owner, std::chrono::milliseconds delay, F onTimeout) {
  using namespace std::chrono_literals;
  auto* clock = new QTimer(owner);
  clock->setSingleShot(true);
  clock->setTimerType(delay >= 2s ? Qt::CoarseTimer : Qt::PreciseTimer);
  QObject::connect(clock, &QTimer::timeout, owner, std::move(onTimeout));
  clock->start(std::max(delay, 0ms));
  return clock;
}

}  // namespace qzx
