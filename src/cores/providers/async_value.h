#pragma once

// The value of a future or stream data source: loading, data or error. A reload keeps what the
// source held before (marked refreshing), so a watcher may keep showing it until the new answer.

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qzx {

enum class AsyncState { Loading, Data, Error };

// How a watcher reads a source that is loading again: the previous data or error, or the loading state.
enum class OnRefresh { KeepPrevious, ShowLoading };

// Text of a caught error: the exception's own text (an AppException's is its message).
QString asyncErrorText(const std::exception_ptr& error);

template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(std::nullopt, nullptr, true); }
  static AsyncValue data(T value) { return AsyncValue(std::move(value), nullptr, false); }
  static AsyncValue error(std::exception_ptr error) { return AsyncValue(std::nullopt, std::move(error), false); }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return static_cast<bool>(error_); }
  // Loading again while still holding the previous data or error.
  bool isRefreshing() const { return loading_ && (hasValue() || hasError()); }

  // The data last delivered, also while refreshing or after a later failure; none before the first data.
  const std::optional<T>& valueOrNone() const { return value_; }
  // The data; throws the error when the source failed, std::logic_error when it has not delivered yet.
  const T& value() const {
    if (error_) std::rethrow_exception(error_);
    if (!value_) throw std::logic_error("AsyncValue has no value yet");
    return *value_;
  }
  const std::exception_ptr& error() const { return error_; }
  QString errorText() const { return error_ ? asyncErrorText(error_) : QString(); }

  // What a watcher shows. A failure wins over data kept from before it.
  AsyncState state(OnRefresh mode = OnRefresh::KeepPrevious) const {
    if (loading_ && (mode == OnRefresh::ShowLoading || !isRefreshing())) return AsyncState::Loading;
    if (error_) return AsyncState::Error;
    if (value_) return AsyncState::Data;
    return AsyncState::Loading;
  }

  // Calls onData(const T&), onError(const QString& message) or onLoading() by state(mode).
  template <class OnData, class OnError, class OnLoading>
  auto when(OnData&& onData, OnError&& onError, OnLoading&& onLoading,
            OnRefresh mode = OnRefresh::KeepPrevious) const {
    switch (state(mode)) {
      case AsyncState::Data: return onData(*value_);
      case AsyncState::Error: return onError(errorText());
      case AsyncState::Loading: break;
    }
    return onLoading();
  }

  // Loading again, keeping what is held now.
  AsyncValue refreshing() const { return AsyncValue(value_, error_, true); }
  // Failed, keeping the last data (a watcher still sees the error state).
  AsyncValue failed(std::exception_ptr error) const { return AsyncValue(value_, std::move(error), false); }

 private:
  AsyncValue(std::optional<T> value, std::exception_ptr error, bool loading)
      : value_(std::move(value)), error_(std::move(error)), loading_(loading) {}

  std::optional<T> value_;
  std::exception_ptr error_;
  bool loading_ = true;
};

}  // namespace qzx
