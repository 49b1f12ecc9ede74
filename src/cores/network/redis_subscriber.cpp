#include "cores/network/redis_subscriber.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <hiredis/read.h>

#include <memory>
#include <vector>

#if defined(Q_OS_UNIX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#elif defined(Q_OS_WIN)
#include <winsock2.h>
#include <mstcpip.h>
#endif

namespace qzx {

namespace {

// A reply as the reader builds it, with our own objects: hiredis' own (redisReply) live in the
// part of the library with its network code, which the Windows build leaves out. A scalar keeps
// its text (an integer as digits), an array its elements; the root owns the whole tree, and frees
// it recursively.
struct Reply {
  int type = REDIS_REPLY_NIL;
  QByteArray text;
  std::vector<std::unique_ptr<Reply>> elements;
  int level = 1;  // the root's
};

// What a subscriber is sent nests two levels (a message and its texts). The reader's own bound
// differs between hiredis versions, so the tree is bounded here: a reply past this is a protocol
// error, which the reader is told by a missing object.
constexpr int kReplyLevels = 4;

void* newReply(const redisReadTask* task, int type, QByteArray text = {}) {
  auto* parent = task->parent ? static_cast<Reply*>(task->parent->obj) : nullptr;
  const int level = parent ? parent->level + 1 : 1;
  if (level > kReplyLevels) {
    if (task->privdata) *static_cast<bool*>(task->privdata) = true;
    return nullptr;
  }
  auto* reply = new Reply{type, std::move(text), {}, level};
  if (parent) parent->elements.emplace_back(reply);
  return reply;
}

redisReplyObjectFunctions kReplyFunctions = {
    .createString = [](const redisReadTask* task, char* text, size_t length) {
      return newReply(task, task->type, QByteArray(text, static_cast<qsizetype>(length)));
    },
    // The element count is an int in hiredis 0.14 and a size_t from 1.0 on.
    .createArray = [](const redisReadTask* task, auto) { return newReply(task, REDIS_REPLY_ARRAY); },
    .createInteger = [](const redisReadTask* task, long long value) {
      return newReply(task, REDIS_REPLY_INTEGER, QByteArray::number(static_cast<qint64>(value)));
    },
    .createNil = [](const redisReadTask* task) { return newReply(task, REDIS_REPLY_NIL); },
    .freeObject = [](void* reply) { delete static_cast<Reply*>(reply); },
};

QList<QByteArray> arrayElements(const Reply& reply) {
  QList<QByteArray> out;
  out.reserve(static_cast<qsizetype>(reply.elements.size()));
  for (const auto& element : reply.elements) out << element->text;
  return out;
}

// The system's keepalive starts after two idle hours; a dead peer should be found in seconds.
constexpr int kKeepAliveIdleSeconds = 10;
constexpr int kKeepAliveIntervalSeconds = 5;
constexpr int kKeepAliveProbes = 2;

void enableKeepAlive(QTcpSocket* socket) {
  socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(Q_OS_UNIX)
  const auto fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0) return;
  auto set = [fd](int option, int value) { ::setsockopt(fd, IPPROTO_TCP, option, &value, sizeof value); };
#if defined(TCP_KEEPIDLE)
  set(TCP_KEEPIDLE, kKeepAliveIdleSeconds);
#elif defined(TCP_KEEPALIVE)
  set(TCP_KEEPALIVE, kKeepAliveIdleSeconds);
#endif
#if defined(TCP_KEEPINTVL)
  set(TCP_KEEPINTVL, kKeepAliveIntervalSeconds);
#endif
#if defined(TCP_KEEPCNT)
  set(TCP_KEEPCNT, kKeepAliveProbes);
#endif
#elif defined(Q_OS_WIN)
  // Every Windows version takes idle time and interval this way; the probe count is the system's.
  const auto s = static_cast<SOCKET>(socket->socketDescriptor());
  if (s == INVALID_SOCKET) return;
  tcp_keepalive values{1, kKeepAliveIdleSeconds * 1000, kKeepAliveIntervalSeconds * 1000};
  DWORD returned = 0;
  ::WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr);
#endif
}

QString inMilliseconds(std::chrono::milliseconds limit) { return QString::number(limit.count()) + " ms"; }

}  // namespace

RedisSubscriber::RedisSubscriber(QObject* parent) : RedisSubscriber(Limits{}, parent) {}

RedisSubscriber::RedisSubscriber(Limits limits, QObject* parent) : QObject(parent), limits_(limits) {
  attemptTimer_.setSingleShot(true);
  connect(&attemptTimer_, &QTimer::timeout, this, &RedisSubscriber::onAttemptLimit);
  connect(&pingTimer_, &QTimer::timeout, this, &RedisSubscriber::sendPing);
  answerTimer_.setSingleShot(true);
  connect(&answerTimer_, &QTimer::timeout, this, &RedisSubscriber::onSilent);
}

RedisSubscriber::~RedisSubscriber() { release(); }

QByteArray RedisSubscriber::command(const QList<QByteArray>& parts) {
  QByteArray out = '*' + QByteArray::number(parts.size()) + "\r\n";
  for (const auto& part : parts) out += '$' + QByteArray::number(part.size()) + "\r\n" + part + "\r\n";
  return out;
}

void RedisSubscriber::open(const QString& host, qint64 port, const QByteArray& channel) {
  if (phase_ != Phase::idle) return;
  phase_ = Phase::connecting;
  channel_ = channel;
  if (port < 1 || port > 65535) {
    // Failed like any other attempt: later, never inside open().
    QTimer::singleShot(0, this, [this, port] { finish(QStringLiteral("invalid port %1").arg(port), false); });
    return;
  }
  attemptTimer_.start(limits_.attempt);
  reader_ = redisReaderCreateWithFunctions(&kReplyFunctions);
  replyTooDeep_ = false;
  if (reader_) reader_->privdata = &replyTooDeep_;  // the library's own setter casts to int
  socket_ = new QTcpSocket(this);
  connect(socket_, &QTcpSocket::connected, this, &RedisSubscriber::onConnected);
  connect(socket_, &QTcpSocket::readyRead, this, &RedisSubscriber::onReadyRead);
  connect(socket_, &QTcpSocket::errorOccurred, this, &RedisSubscriber::onSocketError);
  connect(socket_, &QTcpSocket::disconnected, this, &RedisSubscriber::onDisconnected);
  socket_->connectToHost(host, static_cast<quint16>(port));
}

void RedisSubscriber::close() {
  if (phase_ == Phase::idle || phase_ == Phase::finished) {
    phase_ = Phase::finished;
    return;
  }
  if (phase_ == Phase::subscribed && socket_) {
    socket_->write(command({QByteArrayLiteral("UNSUBSCRIBE"), channel_}));
    socket_->flush();
  }
  phase_ = Phase::finished;
  release();
}

void RedisSubscriber::onConnected() {
  if (phase_ != Phase::connecting) return;
  phase_ = Phase::subscribing;
  enableKeepAlive(socket_);
  socket_->write(command({QByteArrayLiteral("SUBSCRIBE"), channel_}));
}

void RedisSubscriber::onReadyRead() {
  if (!socket_ || !reader_) return;
  const QByteArray data = socket_->readAll();
  if (phase_ != Phase::subscribing && phase_ != Phase::subscribed) return;
  // Bytes still arriving are no silence, even when the answer is behind a long message.
  if (answerTimer_.isActive() && !data.isEmpty()) answerTimer_.start();
  if (redisReaderFeed(reader_, data.constData(), static_cast<size_t>(data.size())) != REDIS_OK) {
    finish(QString::fromUtf8(reader_->errstr), false);
    return;
  }
  QPointer<RedisSubscriber> self(this);
  while (self && reader_ && (phase_ == Phase::subscribing || phase_ == Phase::subscribed)) {
    void* raw = nullptr;
    if (redisReaderGetReply(reader_, &raw) != REDIS_OK) {
      finish(QStringLiteral("Protocol error: ") +
                 (replyTooDeep_ ? QStringLiteral("reply nested deeper than %1 levels").arg(kReplyLevels)
                                : QString::fromUtf8(reader_->errstr)),
             false);
      return;
    }
    if (!raw) return;  // wait for more bytes
    std::unique_ptr<Reply> reply(static_cast<Reply*>(raw));
    if (reply->type == REDIS_REPLY_ERROR) {
      finish(QString::fromUtf8(reply->text), false);
      return;
    }
    if (reply->type != REDIS_REPLY_ARRAY) {
      // Only arrays are pushed to a subscriber; anything else before the confirmation means no Redis here.
      if (phase_ == Phase::subscribing) {
        finish(QStringLiteral("unexpected reply to SUBSCRIBE"), false);
        return;
      }
      if (reply->text.toLower() == "pong") answerTimer_.stop();
      continue;
    }
    QList<QByteArray> elements = arrayElements(*reply);
    reply.reset();
    if (phase_ == Phase::subscribed && !elements.isEmpty() && elements[0].toLower() == "pong") {
      answerTimer_.stop();  // the answer to our own PING
      continue;
    }
    if (phase_ == Phase::subscribing) {
      if (elements.size() < 2 || elements[0].toLower() != "subscribe" || elements[1] != channel_) {
        finish(QStringLiteral("unexpected reply to SUBSCRIBE"), false);
        return;
      }
      phase_ = Phase::subscribed;
      attemptTimer_.stop();
      pingTimer_.start(limits_.pingInterval);
      emit subscribed();
    } else {
      emit message(elements);
    }
  }
}

void RedisSubscriber::onSocketError() {
  if (!socket_) return;
  if (phase_ == Phase::subscribed && socket_->error() == QAbstractSocket::RemoteHostClosedError) {
    finish({}, true);
    return;
  }
  finish(socket_->errorString(), false);
}

void RedisSubscriber::onDisconnected() {
  if (phase_ == Phase::subscribed)
    finish({}, true);
  else
    finish(QStringLiteral("connection closed before the subscription was confirmed"), false);
}

void RedisSubscriber::onAttemptLimit() {
  if (phase_ == Phase::connecting)
    finish(QStringLiteral("no connection within ") + inMilliseconds(limits_.attempt), false);
  else if (phase_ == Phase::subscribing)
    finish(QStringLiteral("the subscription was not confirmed within ") + inMilliseconds(limits_.attempt), false);
}

void RedisSubscriber::sendPing() {
  if (phase_ != Phase::subscribed || !socket_ || answerTimer_.isActive()) return;
  socket_->write(command({QByteArrayLiteral("PING")}));
  answerTimer_.start(limits_.answer);
}

void RedisSubscriber::onSilent() {
  if (phase_ != Phase::subscribed) return;
  finish(QStringLiteral("the channel went silent: no answer to PING within ") + inMilliseconds(limits_.answer), false);
}

void RedisSubscriber::finish(const QString& error, bool ended) {
  if (phase_ == Phase::idle || phase_ == Phase::finished) return;
  const bool wasSubscribed = phase_ == Phase::subscribed;
  phase_ = Phase::finished;
  release();
  if (!wasSubscribed)
    emit failed(error);
  else if (ended)
    emit streamEnded();
  else
    emit streamError(error);
}

void RedisSubscriber::release() {
  attemptTimer_.stop();
  pingTimer_.stop();
  answerTimer_.stop();
  if (socket_) {
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();  // may be inside one of its own signals
  }
  if (reader_) {
    redisReaderFree(std::exchange(reader_, nullptr));
  }
}

}  // namespace qzx
