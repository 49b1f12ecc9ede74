#pragma once

#include "engine/export.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

// Named channels between the application and the native plugins: an asynchronous method call by
// channel name and method name, with arguments (any QVariant, usually a QVariantMap) and one reply.
// Everything runs on the UI thread. A call is delivered to its handler on a later turn of the
// event loop, never inside the sender's own call, and the reply reaches the sender on a later turn
// as well. The message stays owned by the sender's pending call until the handler answers; then
// it is released.
namespace qzx::engine {

// Error codes that the engine itself produces.
namespace channel_errors {
inline constexpr char kNoHandler[] = "no-handler";            // nothing registered on the channel
inline constexpr char kNotImplemented[] = "not-implemented";  // the handler does not know the method
inline constexpr char kNoReply[] = "no-reply";                // the handler dropped the call unanswered
inline constexpr char kHandlerFailed[] = "handler-failed";    // the handler threw
inline constexpr char kInvalidArgument[] = "invalid-argument";
}  // namespace channel_errors

struct ChannelError {
  QString code;
  QString message;
  QVariant details;
};

// Thrown by Messenger::invoke when the reply is an error.
class QZX_ENGINE_API ChannelException : public std::runtime_error {
 public:
  explicit ChannelException(ChannelError error);
  const ChannelError& error() const { return error_; }
  const QString& code() const { return error_.code; }

 private:
  ChannelError error_;
};

// The one answer to a call: a value or an error.
class QZX_ENGINE_API ChannelResult {
 public:
  static ChannelResult success(QVariant value = {});
  static ChannelResult failure(ChannelError error);

  bool isSuccess() const { return success_; }
  const QVariant& value() const { return value_; }
  const ChannelError& error() const { return error_; }

 private:
  bool success_ = true;
  QVariant value_;
  ChannelError error_;
};

using ReplyCallback = std::function<void(const ChannelResult&)>;

namespace detail {
struct PendingCall;
}

// A call as its handler sees it; move-only, one live handle per call. The handler may answer at
// once or keep the object and answer later. Dropping it unanswered answers kNoReply, so a sender
// is never left waiting by a handler that forgot it. Only the first answer counts. The arguments
// belong to the sender's message: readable until the call is answered, released afterwards.
class QZX_ENGINE_API MethodCall {
 public:
  MethodCall(MethodCall&& other) noexcept;
  MethodCall& operator=(MethodCall&& other) noexcept;
  MethodCall(const MethodCall&) = delete;
  MethodCall& operator=(const MethodCall&) = delete;
  ~MethodCall();

  const QString& channel() const;
  const QString& method() const;
  const QVariant& arguments() const;
  // One entry of a map argument; an invalid QVariant when absent or when the arguments are no map.
  QVariant argument(const QString& key) const;

  bool isAnswered() const;
  void success(const QVariant& value = {});
  void error(const QString& code, const QString& message, const QVariant& details = {});
  void notImplemented();

 private:
  friend class Messenger;
  explicit MethodCall(std::shared_ptr<detail::PendingCall> call);
  void answer(ChannelResult result);

  std::shared_ptr<detail::PendingCall> call_;
};

using MethodHandler = std::function<void(MethodCall call)>;

// The process-wide channel registry, shared by the host, the plugins and the application library
// because all of them link this one shared library.
class QZX_ENGINE_API Messenger {
 public:
  static Messenger& instance();

  // Installs the handler of a channel, replacing any earlier one. The owner tag lets a plugin
  // registrar remove exactly the handlers it installed.
  void setMethodHandler(const QString& channel, MethodHandler handler, const void* owner = nullptr);
  // Removes the channel's handler if `owner` installed it.
  void removeMethodHandler(const QString& channel, const void* owner = nullptr);
  bool hasHandler(const QString& channel) const;

  // Sends a call; `onReply` runs once with the answer. With a context, the reply is dropped when
  // the context is destroyed before it arrives.
  void invokeMethod(const QString& channel, const QString& method, const QVariant& arguments,
                    ReplyCallback onReply, QObject* context = nullptr);

  // The same as a task: the reply's value, or a ChannelException with the reply's error.
  QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant arguments = {});

  // Calls sent and not yet answered (their messages are still held).
  int pendingCalls() const { return pendingCalls_; }

 private:
  friend struct detail::PendingCall;
  Messenger() = default;
  void deliver(const std::shared_ptr<detail::PendingCall>& call);

  struct Entry {
    MethodHandler handler;
    const void* owner = nullptr;
  };
  QHash<QString, Entry> handlers_;
  int pendingCalls_ = 0;
};

}  // namespace qzx::engine
