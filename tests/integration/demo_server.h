#pragma once

// The demo POS server tool as a child process, and a look at who listens on its Redis channel.

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <hiredis/hiredis.h>


// PUBSUB NUMSUB item-channel on a Redis server; -1 when it cannot be asked.
inline qint64 subscribers(quint16 port) {
  const timeval limit{1, 0};
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, limit);
  qint64 count = -1;
  if (context && !context->err) {
    auto* reply = static_cast<redisReply*>(redisCommand(context, "PUBSUB NUMSUB item-channel"));
    if (reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 2 &&
        reply->element[1]->type == REDIS_REPLY_INTEGER)
      count = reply->element[1]->integer;
    if (reply) freeReplyObject(reply);
  }
  if (context) redisFree(context);
  return count;
}

class DemoServer {
 public:
  explicit DemoServer(const QString& settingsFolder, QStringList more = {}) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--redis-port"),
                          QStringLiteral("0"), QStringLiteral("--no-printers"), QStringLiteral("--store-api-url"),
                          settingsFolder};
    process_.start(QStringLiteral(QZX_DEMO_PROGRAM), arguments + more);
  }
  ~DemoServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // Waits for its "ready" line: true with the address and the Redis port taken from it.
  bool waitReady() {
    static const QRegularExpression ready(QStringLiteral("^ready (\\S+) redis 127\\.0\\.0\\.1:(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return QTest::qWaitFor(
        [&] {
          const auto match = ready.match(output());
          if (!match.hasMatch()) return false;
          address = match.captured(1);
          redisPort = match.captured(2).toUShort();
          return true;
        },
        10000);
  }
  QString output() {
    log_ += QString::fromUtf8(process_.readAll());
    return log_;
  }
  // Its standard input (--order-from-stdin reads order calls from it).
  void write(const QByteArray& input) { process_.write(input); }
  // Ends it as the run command does, with SIGTERM: its exit code, -1 when it did not end cleanly.
  int stop() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  QString address;
  quint16 redisPort = 0;

 private:
  QProcess process_;
  QString log_;
};

