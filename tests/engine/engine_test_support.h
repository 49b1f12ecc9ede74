/*
 * Shared helpers for the engine tests: a channel handler tied to an object's lifetime, blocking
 * calls that turn the messenger's answer or thrown ChannelException into a CallOutcome, a
 * temporary data folder holding the fixture library, and a bounded wait on the event loop.
 * callValue and callErrorCode build on call and record a test failure when the outcome is not the
 * one expected.
 */
#pragma once

#include "engine/channels.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <ostream>
#include <optional>

using namespace qzx;

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace engine_test {

using qzx::engine::ChannelError;
using qzx::engine::ChannelException;
using qzx::engine::MethodCall;
using qzx::engine::Messenger;

// A handler installed for the life of the object.
class ScopedHandler {
 public:
  // The handler is registered under this object, and the destructor passes the same object when it
  // removes the handler.
  ScopedHandler(QString channel, qzx::engine::MethodHandler handler) : channel_(std::move(channel)) {
    Messenger::instance().setMethodHandler(channel_, std::move(handler), this);
  }
  ~ScopedHandler() { Messenger::instance().removeMethodHandler(channel_, this); }

 private:
  QString channel_;
};

// Sends a call and waits for its answer: the value, or the error.
struct CallOutcome {
  // call sets value on a normal answer and error when invoke throws ChannelException.
  std::optional<QVariant> value;
  std::optional<ChannelError> error;
};

inline CallOutcome call(const QString& channel, const QString& method, const QVariant& arguments = {}) {
  CallOutcome outcome;
  try {
    // awaitTask waits for the task to end; a failed call's ChannelException lands in the catch,
    // while any other exception propagates to the test.
    outcome.value = test_support::awaitTask(Messenger::instance().invoke(channel, method, arguments));
  } catch (const ChannelException& e) {
    outcome.error = e.error();
  }
  return outcome;
}

// Records a failure naming the channel, method and error code if the call failed, and then returns
// an invalid QVariant.
inline QVariant callValue(const QString& channel, const QString& method, const QVariant& arguments = {}) {
  const CallOutcome outcome = call(channel, method, arguments);
  EXPECT_FALSE(outcome.error) << channel.toStdString() << " " << method.toStdString() << ": "
                              << (outcome.error ? outcome.error->code.toStdString() : "");
  return outcome.value.value_or(QVariant());
}

// The reverse of callValue: records a failure if the call answered, and then returns an empty
// QString.
inline QString callErrorCode(const QString& channel, const QString& method, const QVariant& arguments = {}) {
  const CallOutcome outcome = call(channel, method, arguments);
  EXPECT_TRUE(outcome.error) << channel.toStdString() << " " << method.toStdString()
                             << " answered instead of failing";
  return outcome.error ? outcome.error->code : QString();
}

// A data folder holding the fixture application as app.so.
class FixtureDataFolder {
 public:
  // Creates data/assets in the temporary folder and copies the library from the QZX_FIXTURE_APP
  // path to data/app.so; a failed step is recorded but construction goes on.
  FixtureDataFolder() {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("data/assets")));
    EXPECT_TRUE(QFile::copy(QStringLiteral(QZX_FIXTURE_APP), appPath()));
  }
  QString root() const { return dir_.path(); }
  QString dataPath() const { return dir_.path() + QStringLiteral("/data"); }
  QString appPath() const { return dataPath() + QStringLiteral("/app.so"); }

 private:
  // QTemporaryDir removes the folder and all it holds when the fixture is destroyed.
  QTemporaryDir dir_;
};

// Runs the event loop until condition holds or timeoutMs passes, 5 s by default, and returns
// whether it held.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace engine_test
