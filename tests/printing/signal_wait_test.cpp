/*
 * Tests signalOrTimeout, which a coroutine awaits to resume with true when the signal fires, or
 * with false when the timeout passes first or the sender is destroyed.
 */
#include "cores/async/signal_wait.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace qzx;

using namespace std::chrono_literals;

namespace {

// The first wait allows 2000 ms and the second only 200 ms. Each resume bumps the caller's counter
// through the pointer.
QCoro::Task<QList<bool>> waitTwice(QObject* sender, int* resumes) {
  QList<bool> got;
  const bool first = co_await signalOrTimeout(sender, &QObject::objectNameChanged, 2000ms);
  ++*resumes;
  got << first;
  const bool second = co_await signalOrTimeout(sender, &QObject::objectNameChanged, 200ms);
  ++*resumes;
  got << second;
  co_return got;
}

}  // namespace

TEST(SignalWait, ABurstOfEmissionsResumesOnceAndLeavesTheNextWaitAlone) {
  QObject sender;
  int resumes = 0;
  // QCoro tasks start eagerly, so the coroutine is already parked on its first wait when the names
  // change below.
  auto task = waitTwice(&sender, &resumes);
  // Three emissions before the loop turns: only the first wait may see them.
  sender.setObjectName(QStringLiteral("a"));
  sender.setObjectName(QStringLiteral("b"));
  sender.setObjectName(QStringLiteral("c"));
  const QList<bool> got = QCoro::waitFor(std::move(task));
  // true then false means the burst resumed the first wait once. The later emissions did not reach
  // the second wait, which timed out, and a count of 2 shows no extra resume.
  EXPECT_EQ(got, (QList<bool>{true, false})) << "the second wait times out";
  EXPECT_EQ(resumes, 2);
}

TEST(SignalWait, EndsWhenTheSenderGoes) {
  auto* sender = new QObject;
  auto task = [](QObject* s) -> QCoro::Task<bool> {
    const bool fired = co_await signalOrTimeout(s, &QObject::objectNameChanged, 5000ms);
    co_return fired;
  }(sender);
  // Deleting the sender while the wait is pending must end it with false rather than leave it
  // hanging.
  delete sender;
  EXPECT_FALSE(QCoro::waitFor(std::move(task)));
}
