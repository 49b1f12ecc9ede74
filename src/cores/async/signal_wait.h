#pragma once

// Awaits one emission of a signal, or a time-out. QCoro 0.8's qCoro(object, &signal, timeout)
// queues its resume per emission; a signal that fires twice in one turn of the loop resumes a
// coroutine through an awaiter that is already gone. Here every late call is ignored.

#include "cores/async/owned_clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <memory>

namespace qzx {

template <class Sender, class Signal>
class SignalWait {
 public:
  SignalWait(Sender* sender, Signal signal, std::chrono::milliseconds timeout)
      : sender_(sender),
        signal_(signal),
        timeout_(timeout),
        state_(std::make_shared<State>()),
        guard_(std::make_shared<Guard>(state_)) {}

  bool await_ready() const noexcept { return !sender_; }

  void await_suspend(std::coroutine_handle<> handle) {
    state_->handle = handle;
    QObject* context = guard_->context = new QObject;
    const auto state = state_;
    const auto finish = [state](bool fired) {
      if (state->done) return;
      state->done = true;
      state->fired = fired;
      state->handle.resume();
    };
    QObject::connect(sender_, signal_, context, [finish] { finish(true); }, Qt::QueuedConnection);
    QObject::connect(sender_, &QObject::destroyed, context, [finish] { finish(false); }, Qt::QueuedConnection);
    startOwnedClock(context, timeout_, [finish] { finish(false); });  // goes with the wait
  }

  // True when the signal came, false on time-out or when the sender went away.
  bool await_resume() const noexcept { return state_->fired; }

 private:
  // What the connections see; late calls find it done.
  struct State {
    bool done = false;
    bool fired = false;
    std::coroutine_handle<> handle;
  };
  // Owned by the awaiter (and the copies the compiler may make of it): ends the wait.
  struct Guard {
    explicit Guard(std::shared_ptr<State> s) : state(std::move(s)) {}
    ~Guard() {
      state->done = true;
      if (context) context->deleteLater();  // may run inside the context's own event
    }
    std::shared_ptr<State> state;
    QObject* context = nullptr;
  };

  QPointer<Sender> sender_;
  Signal signal_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<State> state_;
  std::shared_ptr<Guard> guard_;
};

template <class Sender, class Signal>
SignalWait<Sender, Signal> signalOrTimeout(Sender* sender, Signal signal, std::chrono::milliseconds timeout) {
  return SignalWait<Sender, Signal>(sender, signal, timeout);
}

}  // namespace qzx
