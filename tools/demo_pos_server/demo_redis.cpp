/*
 * Runs a private redis-server for the demo and publishes messages to it through hiredis. The
 * constructor fixes the port, asking the system for a free one when given 0. start() launches the
 * process and polls PING until it answers. publish() and start() share one hiredis context, which
 * connect() reuses while it is healthy and replaces when it reports an error. The destructor frees
 * the context before stopping the child, first with SIGTERM and then with SIGKILL.
 */
#include "demo_redis.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>

#include <hiredis/hiredis.h>

#include <signal.h>
#include <sys/prctl.h>

#include <stdexcept>

namespace qzx {

DemoRedis::DemoRedis(QString host, quint16 port) : host_(std::move(host)), port_(port) {
  // The probe server is closed when this block ends, so the port it was given is released for
  // redis-server to bind later in start().
  if (port_ == 0) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress(host_), 0)) throw std::runtime_error("no free port for redis-server");
    port_ = probe.serverPort();
  }
}

// Stopping takes at most two 3-second waits: one after terminate() and one after kill().
DemoRedis::~DemoRedis() {
  if (context_) redisFree(context_);
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(3000)) process_->kill();
    process_->waitForFinished(3000);
  }
}

bool DemoRedis::connect() {
  // A context whose err is set cannot be used again, so it is dropped and a new connection is
  // made.
  if (context_ && !context_->err) return true;
  if (context_) redisFree(context_);
  const timeval limit{1, 0};
  context_ = redisConnectWithTimeout(host_.toLatin1().constData(), port_, limit);
  if (!context_ || context_->err) {
    if (context_) redisFree(context_);
    context_ = nullptr;
    return false;
  }
  // The same 1-second limit then applies to each command, so a PUBLISH to a stalled server fails
  // instead of hanging.
  redisSetTimeout(context_, limit);
  return true;
}

void DemoRedis::start() {
  process_ = std::make_unique<QProcess>();
  process_->setWorkingDirectory(dir_.path());
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardOutputFile(dir_.filePath(QStringLiteral("redis.log")));
  // The server goes when the demo goes, however the demo ends.
  process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // An empty --save and appendonly off mean the server never writes data to disk, and its files
  // stay in the temporary directory.
  process_->start(QStringLiteral("redis-server"),
                  {QStringLiteral("--port"), QString::number(port_), QStringLiteral("--bind"), host_,
                   QStringLiteral("--save"), QString(), QStringLiteral("--appendonly"), QStringLiteral("no"),
                   QStringLiteral("--dir"), dir_.path()});
  if (!process_->waitForStarted(5000)) throw std::runtime_error("redis-server did not start (is it installed?)");
  QDeadlineTimer deadline(5000);
  // The loop polls every 20 ms for up to 5 seconds. It stops early if the child exits, for example
  // when the port is already in use.
  while (!deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
    if (connect()) {
      auto* reply = static_cast<redisReply*>(redisCommand(context_, "PING"));
      const bool pong = reply && reply->type == REDIS_REPLY_STATUS;
      if (reply) freeReplyObject(reply);
      if (pong) return;
    }
    QThread::msleep(20);
  }
  throw std::runtime_error("redis-server did not answer on " + host_.toStdString() + ":" + std::to_string(port_) +
                           " (is the port taken?)");
}

// %b sends channel and message as raw bytes with explicit lengths, so any bytes in them, quotes
// and NULs included, pass through unchanged.
qint64 DemoRedis::publish(const QByteArray& channel, const QByteArray& message) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!connect()) return -1;
    auto* reply = static_cast<redisReply*>(redisCommand(context_, "PUBLISH %b %b", channel.constData(),
                                                        static_cast<size_t>(channel.size()), message.constData(),
                                                        static_cast<size_t>(message.size())));
    if (reply) {
      // A reply that is not an integer, such as an error reply, counts as unreachable (-1) but
      // still uses up no retry.
      const qint64 reached = reply->type == REDIS_REPLY_INTEGER ? reply->integer : -1;
      freeReplyObject(reply);
      return reached;
    }
    redisFree(context_);  // a broken connection: once more on a fresh one
    context_ = nullptr;
  }
  return -1;
}

}  // namespace qzx
