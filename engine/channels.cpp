/*
 * Carries method calls across named channels: `invokeMethod` packs a call into a shared
 * `PendingCall` and queues its delivery, and `deliver` later finds the channel's handler and
 * passes it a `MethodCall` handle. The handler answers through that handle, at once or after
 * keeping it. The first answer is the only one that counts. It releases the arguments, lowers the
 * pending count, and queues the reply callback for a later turn of the event loop. A handle
 * dropped unanswered answers `kNoReply`, and a handler that throws answers `kHandlerFailed`.
 * `invoke` wraps the same path as a coroutine that returns the value or throws `ChannelException`.
 */
#include "engine/channels.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <optional>

namespace qzx::engine {

namespace detail {

// One record per call, shared by the queued delivery, every `MethodCall` handle to it, and nothing
// else; it lives until the last of these lets go.
struct PendingCall {
  QString channel;
  QString method;
  QVariant arguments;
  ReplyCallback onReply;
  QPointer<QObject> context;
  // Tells a call sent without a context apart from one whose context object has since been
  // deleted, because both leave `context` null.
  bool hasContext = false;
  bool answered = false;
  // Set while the handler runs, so a call unwound by the handler's exception is answered with
  // that failure rather than as dropped.
  int unwindingFrom = -1;

  // Only the first answer counts, so the dropped-handle and exception paths can call this
  // unconditionally.
  void answer(ChannelResult result) {
    if (answered) return;
    answered = true;
    // The handler is done with the message: release it now, not when the last handle goes.
    arguments = QVariant();
    // Pairs with the increment in `invokeMethod`; the `answered` flag keeps it to one decrement
    // per call.
    --Messenger::instance().pendingCalls_;
    ReplyCallback reply = std::move(onReply);
    onReply = nullptr;
    if (!reply) return;
    // Queued even when answered at once, so the caller's callback never runs inside the handler's
    // own stack.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [reply = std::move(reply), result = std::move(result), context = context,
         hasContext = hasContext]() {
          // A caller whose context object has gone gets no reply at all; calls sent without a
          // context always get one.
          if (hasContext && !context) return;
          reply(result);
        },
        Qt::QueuedConnection);
  }
};

}  // namespace detail

namespace {

const QVariant& emptyVariant() {
  static const QVariant empty;
  return empty;
}

const QString& emptyText() {
  static const QString empty;
  return empty;
}

}  // namespace

// The `what()` text is the code, a colon, and the message.
ChannelException::ChannelException(ChannelError error)
    : std::runtime_error((error.code + QStringLiteral(": ") + error.message).toStdString()),
      error_(std::move(error)) {}

ChannelResult ChannelResult::success(QVariant value) {
  ChannelResult r;
  r.value_ = std::move(value);
  return r;
}

ChannelResult ChannelResult::failure(ChannelError error) {
  ChannelResult r;
  r.success_ = false;
  r.error_ = std::move(error);
  return r;
}

MethodCall::MethodCall(std::shared_ptr<detail::PendingCall> call) : call_(std::move(call)) {}

MethodCall::MethodCall(MethodCall&& other) noexcept : call_(std::move(other.call_)) {}

// The call being overwritten is answered `kNoReply` first; otherwise its caller would wait
// forever.
MethodCall& MethodCall::operator=(MethodCall&& other) noexcept {
  if (this != &other) {
    if (call_ && !call_->answered) {
      answer(ChannelResult::failure({channel_errors::kNoReply,
                                     QStringLiteral("The handler dropped the call unanswered"),
                                     {}}));
    }
    call_ = std::move(other.call_);
  }
  return *this;
}

MethodCall::~MethodCall() {
  // While the handler's exception unwinds this handle, the count exceeds the one `deliver`
  // recorded, so the catch in `deliver` answers instead of a `kNoReply` here.
  if (call_ && call_->unwindingFrom >= 0 && std::uncaught_exceptions() > call_->unwindingFrom) {
    return;  // deliver() answers with the handler's failure
  }
  if (call_ && !call_->answered) {
    answer(ChannelResult::failure(
        {channel_errors::kNoReply, QStringLiteral("The handler dropped the call unanswered"), {}}));
  }
}

const QString& MethodCall::channel() const { return call_ ? call_->channel : emptyText(); }
const QString& MethodCall::method() const { return call_ ? call_->method : emptyText(); }
const QVariant& MethodCall::arguments() const { return call_ ? call_->arguments : emptyVariant(); }

// Arguments that are not a `QVariantMap` give an empty `QVariant` for every key.
QVariant MethodCall::argument(const QString& key) const {
  const QVariant& args = arguments();
  if (args.typeId() != QMetaType::QVariantMap) return {};
  return args.toMap().value(key);
}

// A moved-from handle reports itself answered, so it never triggers a second answer.
bool MethodCall::isAnswered() const { return !call_ || call_->answered; }

void MethodCall::answer(ChannelResult result) {
  if (call_) call_->answer(std::move(result));
}

void MethodCall::success(const QVariant& value) { answer(ChannelResult::success(value)); }

void MethodCall::error(const QString& code, const QString& message, const QVariant& details) {
  answer(ChannelResult::failure({code, message, details}));
}

void MethodCall::notImplemented() {
  answer(ChannelResult::failure({channel_errors::kNotImplemented,
                                 QStringLiteral("Method '%1' is not implemented on channel '%2'")
                                     .arg(method(), channel()),
                                 {}}));
}

Messenger& Messenger::instance() {
  static Messenger messenger;
  return messenger;
}

// A null handler removes the channel's entry whatever its owner; otherwise a later handler
// replaces the earlier one, also whatever its owner.
void Messenger::setMethodHandler(const QString& channel, MethodHandler handler, const void* owner) {
  if (!handler) {
    handlers_.remove(channel);
    return;
  }
  handlers_.insert(channel, Entry{std::move(handler), owner});
}

// Removes only the owner's own entry, so a handler that replaced it stays.
void Messenger::removeMethodHandler(const QString& channel, const void* owner) {
  const auto it = handlers_.find(channel);
  if (it != handlers_.end() && it->owner == owner) handlers_.erase(it);
}

bool Messenger::hasHandler(const QString& channel) const { return handlers_.contains(channel); }

void Messenger::invokeMethod(const QString& channel, const QString& method,
                             const QVariant& arguments, ReplyCallback onReply, QObject* context) {
  auto call = std::make_shared<detail::PendingCall>();
  call->channel = channel;
  call->method = method;
  call->arguments = arguments;
  call->onReply = std::move(onReply);
  call->context = context;
  call->hasContext = context != nullptr;
  ++pendingCalls_;
  // Delivery happens on a later turn, so this returns before any handler runs, even when it is
  // called from inside a handler.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this, call]() { deliver(call); }, Qt::QueuedConnection);
}

void Messenger::deliver(const std::shared_ptr<detail::PendingCall>& call) {
  // Looked up at delivery, so a handler installed after the send but before this turn answers.
  const auto it = handlers_.constFind(call->channel);
  if (it == handlers_.constEnd()) {
    call->answer(ChannelResult::failure(
        {channel_errors::kNoHandler,
         QStringLiteral("No handler is registered for channel '%1'").arg(call->channel),
         {}}));
    return;
  }
  // A copy: the handler may replace or remove itself while it runs.
  const MethodHandler handler = it->handler;
  // Records the number of exceptions already in flight, so the handle's destructor can tell this
  // handler's throw apart from an outer one.
  call->unwindingFrom = std::uncaught_exceptions();
  try {
    // A temporary handle: if the handler neither answers nor keeps it, its destructor answers
    // `kNoReply` at the end of this statement.
    handler(MethodCall(call));
    call->unwindingFrom = -1;
  } catch (const std::exception& e) {
    call->unwindingFrom = -1;
    call->answer(ChannelResult::failure(
        {channel_errors::kHandlerFailed, QString::fromUtf8(e.what()), {}}));
  } catch (...) {
    call->unwindingFrom = -1;
    call->answer(ChannelResult::failure(
        {channel_errors::kHandlerFailed, QStringLiteral("The handler failed"), {}}));
  }
}

namespace {

// Kept as a named local of the coroutine: GCC 12 mishandles brace-initialised awaiter
// temporaries inside a co_await expression (their members are destroyed twice).
class ReplyAwaiter {
 public:
  ReplyAwaiter(Messenger* messenger, QString channel, QString method, QVariant arguments)
      : messenger_(messenger),
        channel_(std::move(channel)),
        method_(std::move(method)),
        arguments_(std::move(arguments)),
        result_(std::make_shared<std::optional<ChannelResult>>()) {}

  bool await_ready() const noexcept { return false; }
  // The reply arrives through a queued callback, so the coroutine resumes from the event loop and
  // never inside this call.
  void await_suspend(std::coroutine_handle<> waiting) {
    messenger_->invokeMethod(channel_, method_, arguments_,
                             [result = result_, waiting](const ChannelResult& reply) {
                               *result = reply;
                               waiting.resume();
                             });
  }
  // The callback writes the result before it resumes, so the optional is always filled here.
  ChannelResult await_resume() { return std::move(**result_); }

 private:
  Messenger* messenger_;
  QString channel_;
  QString method_;
  QVariant arguments_;
  std::shared_ptr<std::optional<ChannelResult>> result_;
};

}  // namespace

// Failures become a thrown `ChannelException` carrying the failure's code, message and details.
QCoro::Task<QVariant> Messenger::invoke(QString channel, QString method, QVariant arguments) {
  // A named awaiter: g++ 12 destroys a temporary aggregate awaited in place twice.
  ReplyAwaiter awaiter{this, std::move(channel), std::move(method), std::move(arguments)};
  const ChannelResult reply = co_await awaiter;
  if (!reply.isSuccess()) throw ChannelException(reply.error());
  co_return reply.value();
}

}  // namespace qzx::engine
