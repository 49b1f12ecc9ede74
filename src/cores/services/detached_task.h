#pragma once

// Starting work that nobody awaits (a sound, a dialog, a reload): the task runs on by itself, and
// an exception it ends with is recorded through the diagnostic sink instead of being lost.
//
//   startTask(AudioService::instance().playKitchenDone(), "Âm thanh bếp xong");

#include <QString>
#include <qcoro/qcorotask.h>

#include <exception>

namespace qzx {

// Records the failure of a started task (action, the exception's text) with the diagnostic sink.
void recordTaskFailure(const QString& action, const std::exception_ptr& failure);

namespace detail {
template <class T>
QCoro::Task<> runStarted(QCoro::Task<T> task, QString action) {
  try {
    co_await task;
  } catch (...) {
    recordTaskFailure(action, std::current_exception());
  }
}
}  // namespace detail

template <class T>
void startTask(QCoro::Task<T>&& task, const char* action) {
  auto running = detail::runStarted(std::move(task), QString::fromUtf8(action));
}

}  // namespace qzx
