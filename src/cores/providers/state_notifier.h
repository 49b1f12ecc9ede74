#pragma once

// A state holder: a QObject that owns one immutable state record and replaces it whole.
// Once disposed it never publishes again; a coroutine of the holder checks alive() after
// each co_await, since the holder may have been disposed (and deleted) meanwhile.

#include <QObject>
#include <QPointer>

#include <utility>

namespace qzx {

class StateNotifierBase : public QObject {
  Q_OBJECT
 public:
  explicit StateNotifierBase(QObject* parent = nullptr) : QObject(parent) {}

  bool isDisposed() const { return disposed_; }

  // Ends the holder: no state is published afterwards. The data source layer calls this and
  // then deletes the holder on the event loop; onDispose lets a holder stop timers and connections.
  void dispose();

  // Checked by a holder's coroutine after each co_await: false once the holder is disposed or deleted.
  class Guard {
   public:
    explicit Guard(const StateNotifierBase* holder) : holder_(holder) {}
    explicit operator bool() const { return holder_ && !holder_->isDisposed(); }

   private:
    QPointer<const StateNotifierBase> holder_;
  };
  Guard alive() const { return Guard(this); }

 signals:
  void stateChanged();
  void disposed();

 protected:
  virtual void onDispose() {}

 private:
  bool disposed_ = false;
};

template <class S>
class StateNotifier : public StateNotifierBase {
 public:
  using State = S;

  explicit StateNotifier(S initial, QObject* parent = nullptr) : StateNotifierBase(parent), state_(std::move(initial)) {}

  const S& state() const { return state_; }

 protected:
  // Replaces the state and tells the watchers; does nothing once disposed.
  void setState(S next) {
    if (isDisposed()) return;
    state_ = std::move(next);
    emit stateChanged();
  }
  // Replaces the state with the current one changed by `change`.
  template <class F>
  void update(F&& change) {
    S next = state_;
    change(next);
    setState(std::move(next));
  }

 private:
  S state_;
};

}  // namespace qzx
