#pragma once

// Runs the event loop until a task ends and hands back its value or rethrows its error
// (QCoro::waitFor would wait forever on a task that throws). Gives up after a time limit, leaving
// the unfinished task its state so that a late resumption touches nothing freed.

#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace qzx {

namespace test_support {

namespace detail {

template <class T>
struct AwaitState {
  QEventLoop loop;
  QTimer limit;  // the state's own: it goes with the wait, never left for the end
  bool done = false;
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

template <class T>
QCoro::Task<> runInto(std::shared_ptr<AwaitState<T>> state, QCoro::Task<T> task) {
  try {
    if constexpr (std::is_void_v<T>)
      co_await std::move(task);
    else
      state->value = co_await std::move(task);
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
  state->loop.quit();
}

}  // namespace detail

template <class T>
T awaitTask(QCoro::Task<T> task, int limitMs = 30'000) {
  auto state = std::make_shared<detail::AwaitState<T>>();
  auto runner = detail::runInto<T>(state, std::move(task));
  if (!state->done) {
    state->limit.setSingleShot(true);
    QObject::connect(&state->limit, &QTimer::timeout, &state->loop, &QEventLoop::quit);
    state->limit.start(limitMs);
    state->loop.exec();
  }
  if (!state->done) {
    new QCoro::Task<>(std::move(runner));  // kept: the task may still resume
    throw std::runtime_error("task did not end within the test's time limit");
  }
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

}  // namespace test_support

}  // namespace qzx
