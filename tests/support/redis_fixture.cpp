/*
 * Runs a private redis-server on a free loopback port inside a temporary folder, and drives it for
 * tests. start() waits until the server answers PING. publish() and the subscriber counts share
 * one lazily opened hiredis connection. subscriberIds() opens its own connection. freeze() and
 * thaw() pause and resume the process with SIGSTOP and SIGCONT. stop() and kill() end it. Whenever
 * the server is frozen or ended, the shared connection is dropped, so no command waits on a server
 * that cannot reply.
 */
#include "support/redis_fixture.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <QRegularExpression>

#include <hiredis/hiredis.h>
#include <signal.h>

#include <sys/types.h>

#include <stdexcept>
#include <vector>

namespace qzx {

namespace {

struct ContextDeleter {
  void operator()(redisContext* c) const { redisFree(c); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

Context connectTo(quint16 port) {
  // The one-second limit applies both to connecting and, through redisSetTimeout, to each later
  // command.
  const timeval limit{1, 0};
  Context context(redisConnectWithTimeout("127.0.0.1", port, limit));
  // Both a failed allocation and a connection error give null.
  if (!context || context->err) return nullptr;
  redisSetTimeout(context.get(), limit);
  return context;
}

}  // namespace

struct RedisFixture::Client {
  Context context;
};

RedisFixture::RedisFixture() : port_(freePort()) {}

RedisFixture::~RedisFixture() { stop(); }

quint16 RedisFixture::freePort() {
  QTcpServer probe;
  // Port 0 lets the system choose a free port. The probe closes when it returns, leaving that port
  // for redis-server.
  if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free loopback port");
  return probe.serverPort();
}

void RedisFixture::start() {
  if (isRunning()) return;
  process_ = std::make_unique<QProcess>();
  process_->setWorkingDirectory(dir_.path());
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardOutputFile(QProcess::nullDevice());
  // The server writes only into the temporary folder and keeps no append-only file.
  process_->start(QStringLiteral("redis-server"),
                  {QStringLiteral("--port"), QString::number(port_), QStringLiteral("--bind"), host(),
                   QStringLiteral("--save"), QString(), QStringLiteral("--appendonly"), QStringLiteral("no"),
                   QStringLiteral("--dir"), dir_.path()});
  if (!process_->waitForStarted(5000)) throw std::runtime_error("redis-server did not start (is it installed?)");
  QDeadlineTimer deadline(5000);
  // PING is polled every 10 ms for up to five seconds. The loop gives up early if the process has
  // exited.
  while (!deadline.hasExpired()) {
    if (Context c = connectTo(port_)) {
      auto* reply = static_cast<redisReply*>(redisCommand(c.get(), "PING"));
      const bool pong = reply && reply->type == REDIS_REPLY_STATUS;
      if (reply) freeReplyObject(reply);
      if (pong) return;
    }
    if (process_->state() == QProcess::NotRunning) break;
    QThread::msleep(10);
  }
  // Cleans up the half-started process before reporting the failure.
  stop();
  throw std::runtime_error("redis-server did not answer on port " + std::to_string(port_));
}

void RedisFixture::stop() {
  client_.reset();
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    // A frozen process is sent SIGKILL straight away. A running one first gets SIGTERM and up to
    // five seconds to finish.
    if (frozen_)
      process_->kill();  // a frozen server takes no SIGTERM before SIGCONT
    else
      process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  process_.reset();
  frozen_ = false;
}

void RedisFixture::kill() {
  client_.reset();
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();  // SIGKILL reaches a frozen server too
    process_->waitForFinished(5000);
  }
  process_.reset();
  frozen_ = false;
}

QList<qint64> RedisFixture::subscriberIds() const {
  QList<qint64> ids;
  // Opens a fresh connection and returns no ids while the server is stopped or frozen.
  Context c = isRunning() && !frozen_ ? connectTo(port_) : nullptr;
  if (!c) return ids;
  auto* reply = static_cast<redisReply*>(redisCommand(c.get(), "CLIENT LIST TYPE pubsub"));
  if (reply && reply->type == REDIS_REPLY_STRING) {
    // CLIENT LIST returns one line per client. Each id is read from the start of a line.
    static const QRegularExpression id(QStringLiteral("(?:^|\\n)id=(\\d+)"));
    const QString text = QString::fromUtf8(reply->str, static_cast<qsizetype>(reply->len));
    for (auto it = id.globalMatch(text); it.hasNext();) ids << it.next().captured(1).toLongLong();
  }
  if (reply) freeReplyObject(reply);
  return ids;
}

// A process that is still starting does not count as running.
bool RedisFixture::isRunning() const { return process_ && process_->state() == QProcess::Running; }

void RedisFixture::freeze() {
  if (!isRunning() || frozen_) return;
  client_.reset();  // its next command would wait for the frozen server
  // If the signal fails, frozen_ stays false.
  if (::kill(static_cast<pid_t>(process_->processId()), SIGSTOP) != 0)
    throw std::runtime_error("redis-server could not be stopped");
  frozen_ = true;
}

void RedisFixture::thaw() {
  if (!frozen_) return;
  ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
  frozen_ = false;
}

// Returns -1 when the server is stopped or frozen, when no connection can be made, when the
// connection fails, or when the reply holds no integer. So -1 also means "unknown".
qint64 RedisFixture::integerCommand(const QList<QByteArray>& parts) const {
  if (!isRunning() || frozen_) return -1;
  if (!client_) {
    Context c = connectTo(port_);
    if (!c) return -1;
    client_ = std::make_unique<Client>(Client{std::move(c)});
  }
  // Passing each part with its own length sends the bytes exactly as given.
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& part : parts) {
    argv.push_back(part.constData());
    lengths.push_back(static_cast<size_t>(part.size()));
  }
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(client_->context.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
  if (!reply) {
    client_.reset();  // the connection broke: the next command opens a new one
    return -1;
  }
  qint64 value = -1;
  if (reply->type == REDIS_REPLY_INTEGER) {
    value = reply->integer;
  } else if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 2 &&
             reply->element[1]->type == REDIS_REPLY_INTEGER) {
    value = reply->element[1]->integer;  // PUBSUB NUMSUB: [channel, count]
  }
  freeReplyObject(reply);
  return value;
}

qint64 RedisFixture::publish(const QByteArray& channel, const QByteArray& message) const {
  // The result is the number of subscribers that received the message.
  return integerCommand({QByteArrayLiteral("PUBLISH"), channel, message});
}

qint64 RedisFixture::subscriberCount(const QByteArray& channel) const {
  return integerCommand({QByteArrayLiteral("PUBSUB"), QByteArrayLiteral("NUMSUB"), channel});
}

bool RedisFixture::waitForSubscribers(const QByteArray& channel, qint64 count, int timeoutMs) const {
  // Re-queries until the count matches, processing events between checks. While the server is
  // frozen the count is -1, so a count of zero or more is never met.
  return QTest::qWaitFor([&] { return subscriberCount(channel) == count; }, timeoutMs);
}

}  // namespace qzx
