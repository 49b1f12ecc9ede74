/*
 * Tests the messenger's channels end to end: a handler installed on a channel name receives each
 * call's channel, method and arguments, and its first answer, a value or an error code, reaches
 * the sender. Calls go out through Messenger::instance().invokeMethod with a callback, or through
 * call and callValue, which wait for the answer. Delivery and reply come on later turns of the
 * event loop, so the tests wait with waitUntil or QTest::qWait. Several tests compare pendingCalls
 * before and after, so each test must leave its calls answered or released. Handlers live as long
 * as the ScopedHandler or PluginRegistrar that installed them.
 */
#include "engine/channels.h"
#include "engine/plugin_registrar.h"
#include "engine_test_support.h"

#include <QPointer>

#include <memory>

using namespace qzx;

using namespace engine_test;
using qzx::engine::ChannelResult;
using qzx::engine::PluginRegistrar;

namespace {

// The handler echoes the channel, method and text back and sums the numbers, so the reply shows
// what arrived on the handler's side.
TEST(Channels, HandlerGetsTheMessageAndTheSenderGetsTheReply) {
  ScopedHandler handler(QStringLiteral("test/echo"), [](MethodCall call) {
    const QVariantList numbers = call.argument(QStringLiteral("numbers")).toList();
    qint64 sum = 0;
    // toLongLong keeps the 2^40 entry whole, so the expected sum 1 + 2 + 2^40 shows that a value
    // above 32 bits crossed the channel intact.
    for (const QVariant& n : numbers) sum += n.toLongLong();
    call.success(QVariantMap{{QStringLiteral("channel"), call.channel()},
                             {QStringLiteral("method"), call.method()},
                             {QStringLiteral("text"), call.argument(QStringLiteral("text"))},
                             {QStringLiteral("sum"), sum}});
  });
  // The text holds non-ASCII letters and a '>' so the reply must carry the string unchanged.
  const QVariantMap reply =
      callValue(QStringLiteral("test/echo"), QStringLiteral("add"),
                QVariantMap{{QStringLiteral("text"), QStringLiteral("Bếp > Bắt đầu nấu")},
                            {QStringLiteral("numbers"), QVariantList{1, 2, qint64(1) << 40}}})
          .toMap();
  EXPECT_EQ(reply.value(QStringLiteral("channel")).toString(), QStringLiteral("test/echo"));
  EXPECT_EQ(reply.value(QStringLiteral("method")).toString(), QStringLiteral("add"));
  EXPECT_EQ(reply.value(QStringLiteral("text")).toString(), QStringLiteral("Bếp > Bắt đầu nấu"));
  EXPECT_EQ(reply.value(QStringLiteral("sum")).toLongLong(), 3 + (qint64(1) << 40));
}

TEST(Channels, DeliveryAndReplyHappenOnLaterTurnsOfTheLoop) {
  bool handlerRan = false;
  bool replied = false;
  bool repliedInsideHandler = false;
  ScopedHandler handler(QStringLiteral("test/later"), [&](MethodCall call) {
    handlerRan = true;
    call.success(1);
    // Records whether the sender's callback had already run when success returned; it must not
    // have, since the reply comes on a later turn.
    repliedInsideHandler = replied;
  });
  Messenger::instance().invokeMethod(QStringLiteral("test/later"), QStringLiteral("m"), {},
                                     [&](const ChannelResult&) { replied = true; });
  // invokeMethod returns before the handler runs, so handlerRan is still false here.
  EXPECT_FALSE(handlerRan) << "the handler ran inside the sender's call";
  ASSERT_TRUE(waitUntil([&] { return replied; }));
  EXPECT_TRUE(handlerRan);
  EXPECT_FALSE(repliedInsideHandler) << "the reply ran inside the handler's answer";
}

// One row for each way a call can fail: whether a handler is installed, what it does with the
// call, the error code the sender must get and a piece its message must contain.
struct ErrorCase {
  const char* name;
  bool registered;
  std::function<void(MethodCall)> handler;
  QString code;
  QString messagePart;
};

TEST(Channels, ErrorsReachTheSenderWithTheirCode) {
  const QString channel = QStringLiteral("test/errors");
  const ErrorCase cases[] = {
      {"nothing registered", false, nullptr, QStringLiteral("no-handler"), channel},
      {"unknown method", true, [](MethodCall c) { c.notImplemented(); },
       QStringLiteral("not-implemented"), QStringLiteral("frobnicate")},
      {"handler error", true,
       [](MethodCall c) { c.error(QStringLiteral("busy"), QStringLiteral("Đang bận")); },
       QStringLiteral("busy"), QStringLiteral("Đang bận")},
      {"dropped unanswered", true, [](MethodCall) {}, QStringLiteral("no-reply"), QString()},
      {"handler throws", true, [](MethodCall) { throw std::runtime_error("boom"); },
       QStringLiteral("handler-failed"), QStringLiteral("boom")},
      {"kept, then dropped later", true,
       [](MethodCall c) {
         // The call is moved into a shared pointer held by a timer and dropped 10 ms later,
         // outside the handler and still unanswered; this must also reach the sender as no-reply.
         auto kept = std::make_shared<MethodCall>(std::move(c));
         QTimer::singleShot(10, [kept]() mutable { kept.reset(); });
       },
       QStringLiteral("no-reply"), QString()},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The optional handler is destroyed at the end of each pass, so every case starts with the
    // channel empty, which the first row relies on.
    std::optional<ScopedHandler> handler;
    if (c.registered) handler.emplace(channel, c.handler);
    // Every row calls the method "frobnicate", which the unknown-method row expects to find in the
    // error message.
    const CallOutcome outcome = call(channel, QStringLiteral("frobnicate"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, c.code);
    EXPECT_TRUE(outcome.error->message.contains(c.messagePart))
        << outcome.error->message.toStdString();
  }
}

TEST(Channels, ErrorDetailsTravelWithTheError) {
  ScopedHandler handler(QStringLiteral("test/details"), [](MethodCall c) {
    // The third argument of error carries details, here a map with n = 7, that the sender reads
    // back from ChannelError::details.
    c.error(QStringLiteral("bad"), QStringLiteral("Bad"), QVariantMap{{QStringLiteral("n"), 7}});
  });
  const CallOutcome outcome = call(QStringLiteral("test/details"), QStringLiteral("m"));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->details.toMap().value(QStringLiteral("n")).toInt(), 7);
}

TEST(Channels, OnlyTheFirstAnswerReachesTheSender) {
  ScopedHandler handler(QStringLiteral("test/twice"), [](MethodCall c) {
    // The later error and the second success are ignored, so only the first answer, value 1,
    // reaches the callback.
    c.success(1);
    c.error(QStringLiteral("late"), QStringLiteral("late"));
    c.success(2);
  });
  int replies = 0;
  QVariant value;
  Messenger::instance().invokeMethod(QStringLiteral("test/twice"), QStringLiteral("m"), {},
                                     [&](const ChannelResult& r) {
                                       ++replies;
                                       value = r.isSuccess() ? r.value() : QVariant();
                                     });
  ASSERT_TRUE(waitUntil([&] { return replies > 0; }));
  // The extra 30 ms gives any second reply time to arrive before the count is checked.
  QTest::qWait(30);
  EXPECT_EQ(replies, 1);
  EXPECT_EQ(value.toInt(), 1);
}

// Counts live instances, so the test can tell when the message holding one has been freed.
struct Tracker {
  static inline int alive = 0;
  Tracker() { ++alive; }
  ~Tracker() { --alive; }
  int value = 42;
};

TEST(Channels, TheMessageLivesUntilItIsAnsweredAndIsReleasedThen) {
  const int pendingBefore = Messenger::instance().pendingCalls();
  std::optional<MethodCall> held;
  ScopedHandler handler(QStringLiteral("test/owned"),
                        [&](MethodCall c) { held.emplace(std::move(c)); });
  bool replied = false;
  {
    // The sender's own copies are gone once the call is sent.
    QVariantMap arguments{{QStringLiteral("payload"),
                           QVariant::fromValue(std::make_shared<const Tracker>())}};
    // Once this block closes, arguments is gone, so the Tracker stays alive only through the
    // message itself.
    Messenger::instance().invokeMethod(QStringLiteral("test/owned"), QStringLiteral("m"),
                                       arguments, [&](const ChannelResult&) { replied = true; });
  }
  ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
  // The wait gives any early release time to happen before alive is checked.
  QTest::qWait(20);
  EXPECT_EQ(Tracker::alive, 1) << "the message was released before it was answered";
  // The held but unanswered call counts as one pending call.
  EXPECT_EQ(Messenger::instance().pendingCalls(), pendingBefore + 1);
  const auto payload =
      held->argument(QStringLiteral("payload")).value<std::shared_ptr<const Tracker>>();
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->value, 42);

  // At least two owners: this local and the message still held by the unanswered call.
  EXPECT_GE(payload.use_count(), 2);  // ours and the message's

  // Answering releases the message at once: payload becomes the sole owner, arguments() turns
  // invalid and the pending count drops back.
  held->success();
  EXPECT_EQ(payload.use_count(), 1) << "the answered message was not released";
  EXPECT_FALSE(held->arguments().isValid()) << "an answered call still exposes its message";
  EXPECT_EQ(Messenger::instance().pendingCalls(), pendingBefore);
  ASSERT_TRUE(waitUntil([&] { return replied; }));
}

TEST(Channels, ReplyIsDroppedWhenTheSendersContextIsGone) {
  const int pendingBefore = Messenger::instance().pendingCalls();
  ScopedHandler handler(QStringLiteral("test/context"),
                        [](MethodCall c) { QTimer::singleShot(10, [c = std::make_shared<MethodCall>(std::move(c))] { c->success(1); }); });
  auto* context = new QObject();
  bool replied = false;
  Messenger::instance().invokeMethod(QStringLiteral("test/context"), QStringLiteral("m"), {},
                                     [&](const ChannelResult&) { replied = true; }, context);
  delete context;
  // The pending count returning to its earlier value shows the call was answered; the further 20
  // ms covers a late callback.
  ASSERT_TRUE(waitUntil([&] { return Messenger::instance().pendingCalls() == pendingBefore; }));
  QTest::qWait(20);
  EXPECT_FALSE(replied);
}

TEST(Channels, AHandlerInstalledBeforeDeliveryAnswersAnEarlierSend) {
  // The host registers its plugins after the application's entry may already have sent.
  bool ok = false;
  // This call is sent with no handler on the channel; because delivery waits for a later turn, the
  // handler installed on the next line still receives it and it does not fail with no-handler.
  Messenger::instance().invokeMethod(QStringLiteral("test/late-handler"), QStringLiteral("m"), {},
                                     [&](const ChannelResult& r) { ok = r.isSuccess(); });
  ScopedHandler handler(QStringLiteral("test/late-handler"), [](MethodCall c) { c.success(); });
  ASSERT_TRUE(waitUntil([&] { return ok; }));
}

TEST(Channels, ARegistrarTakesDownOnlyWhatItInstalled) {
  QPointer<QObject> kept;
  std::optional<ScopedHandler> replacement;
  {
    PluginRegistrar registrar(QStringLiteral("TestPlugin"), nullptr, QString());
    registrar.setMethodHandler(QStringLiteral("test/own"), [](MethodCall c) { c.success(1); });
    registrar.setMethodHandler(QStringLiteral("test/shared"), [](MethodCall c) { c.success(1); });
    // keep hands the object to the registrar and returns a pointer to it; the QPointer turns null
    // when the registrar destroys the object.
    kept = registrar.keep(std::make_unique<QObject>());
    EXPECT_EQ(callValue(QStringLiteral("test/own"), QStringLiteral("m")).toInt(), 1);
    // Someone else takes over one channel while the registrar lives.
    replacement.emplace(QStringLiteral("test/shared"), [](MethodCall c) { c.success(2); });
  }
  EXPECT_TRUE(kept.isNull()) << "a kept plugin object outlived its registrar";
  // With the registrar gone its own channel has no handler, yet test/shared, taken over by the
  // ScopedHandler, still answers 2: the registrar removed only what it had installed itself.
  EXPECT_EQ(callErrorCode(QStringLiteral("test/own"), QStringLiteral("m")),
            QStringLiteral("no-handler"));
  EXPECT_EQ(callValue(QStringLiteral("test/shared"), QStringLiteral("m")).toInt(), 2);
}

}  // namespace
