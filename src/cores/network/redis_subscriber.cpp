#include "cores/network/redis_subscriber.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <hiredis/read.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>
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

// What the reply under way has used of its bounds; the reader's callbacks count into it.
struct RedisReplyUse {
  qint64 elements = 0;  // announced by its arrays
  qint64 bytes = 0;     // of its strings
  QString refused;      // why the bounds stopped the reader
};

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

constexpr qint64 kReplyLevels = RedisSubscriber::kReplyLevels;
constexpr qint64 kReplyElements = RedisSubscriber::kReplyElements;
constexpr qint64 kReplyBytes = RedisSubscriber::kReplyBytes;
// A length line's digits and the line ends around a bulk string's bytes.
constexpr qint64 kLineRoom = 64;

// Stops the reader: a missing object is the callbacks' one way to refuse a reply.
void* refuse(RedisReplyUse* use, QString why) {
  if (use && use->refused.isEmpty()) use->refused = std::move(why);
  return nullptr;
}

void* newReply(const redisReadTask* task, int type, QByteArray text = {}, qint64 elements = 0) {
  auto* use = static_cast<RedisReplyUse*>(task->privdata);
  auto* parent = task->parent ? static_cast<Reply*>(task->parent->obj) : nullptr;
  const int level = parent ? parent->level + 1 : 1;
  if (level > kReplyLevels) return refuse(use, QStringLiteral("reply nested deeper than %1 levels").arg(kReplyLevels));
  if (use) {
    if (elements > kReplyElements - use->elements)
      return refuse(use, QStringLiteral("reply of more than %1 elements").arg(kReplyElements));
    if (text.size() > kReplyBytes - use->bytes)
      return refuse(use, QStringLiteral("reply of more than %1 bytes").arg(kReplyBytes));
    use->elements += elements;
    use->bytes += text.size();
  }
  auto* reply = new Reply{type, std::move(text), {}, level};
  if (parent) parent->elements.emplace_back(reply);
  return reply;
}

redisReplyObjectFunctions kReplyFunctions = {
    .createString = [](const redisReadTask* task, char* text, size_t length) {
      return newReply(task, task->type, QByteArray(text, static_cast<qsizetype>(length)));
    },
    // The element count is an int in hiredis 0.14 and a size_t from 1.0 on; either is at least 0.
    .createArray = [](const redisReadTask* task, auto count) {
      const auto n = std::min<unsigned long long>(static_cast<unsigned long long>(count), kReplyElements + 1);
      return newReply(task, REDIS_REPLY_ARRAY, {}, static_cast<qint64>(n));
    },
    .createInteger = [](const redisReadTask* task, long long value) {
      return newReply(task, REDIS_REPLY_INTEGER, QByteArray::number(static_cast<qint64>(value)));
    },
    .createNil = [](const redisReadTask* task) { return newReply(task, REDIS_REPLY_NIL); },
    .freeObject = [](void* reply) { delete static_cast<Reply*>(reply); },
};

// The item the reader waits for the rest of, if any: a fixed stack in hiredis 0.14, a grown one
// from 1.0 on.
template <typename Reader>
const redisReadTask* pendingTask(const Reader& reader) {
  if (reader.ridx < 0) return nullptr;
  if constexpr (requires { reader.rstack[0]; })
    return &reader.rstack[reader.ridx];
  else
    return reader.task[reader.ridx];
}

// Why the reply the reader holds part of is past the bytes it may still take, or nothing. hiredis
// creates a bulk string only once its bytes are all in, and a line once its end is, so this looks
// at what it holds: a bulk string's length as soon as its length line is whole (the reader has
// taken the '$' and checked the line), and the bytes held for the item under way.
QString pendingPastBounds(const redisReader& reader, const RedisReplyUse& use) {
  const qint64 left = kReplyBytes - use.bytes;
  const std::string_view held(reader.buf + reader.pos, reader.len - reader.pos);
  const redisReadTask* task = pendingTask(reader);
  if (task && task->type == REDIS_REPLY_STRING) {
    const auto end = held.find("\r\n");
    qint64 length = 0;
    if (end != std::string_view::npos &&
        (std::from_chars(held.data(), held.data() + end, length).ec != std::errc() || length > left))
      return QStringLiteral("reply of more than %1 bytes").arg(kReplyBytes);
  }
  if (static_cast<qint64>(held.size()) > left + kLineRoom)
    return QStringLiteral("reply of more than %1 bytes").arg(kReplyBytes);
  return {};
}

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

RedisSubscriber::RedisSubscriber(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), replyUse_(std::make_unique<RedisReplyUse>()) {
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
  *replyUse_ = {};
  mostBytesHeld_ = 0;
  if (reader_) reader_->privdata = replyUse_.get();  // the library's own setter casts to int
  socket_ = new QTcpSocket(this);
  socket_->setReadBufferSize(kReadPiece);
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
  QPointer<RedisSubscriber> self(this);
  // A piece at a time, each read through before the next is taken: the reader never holds more
  // than a reply's bound and one piece.
  while (self && socket_ && reader_ && socket_->bytesAvailable() > 0) {
    const QByteArray data = socket_->read(kReadPiece);
    if (phase_ != Phase::subscribing && phase_ != Phase::subscribed) return;
    if (redisReaderFeed(reader_, data.constData(), static_cast<size_t>(data.size())) != REDIS_OK) {
      finish(QString::fromUtf8(reader_->errstr), false);
      return;
    }
    mostBytesHeld_ = std::max(mostBytesHeld_, static_cast<qint64>(reader_->len));
    if (!readReplies()) return;
  }
}

bool RedisSubscriber::readReplies() {
  QPointer<RedisSubscriber> self(this);
  while (self && reader_ && (phase_ == Phase::subscribing || phase_ == Phase::subscribed)) {
    void* raw = nullptr;
    if (redisReaderGetReply(reader_, &raw) != REDIS_OK) {
      finish(QStringLiteral("Protocol error: ") +
                 (replyUse_->refused.isEmpty() ? QString::fromUtf8(reader_->errstr) : replyUse_->refused),
             false);
      return false;
    }
    if (!raw) {
      // Wait for more bytes, unless those held already are past the bounds.
      const QString past = pendingPastBounds(*reader_, *replyUse_);
      if (past.isEmpty()) return true;
      finish(QStringLiteral("Protocol error: ") + past, false);
      return false;
    }
    std::unique_ptr<Reply> reply(static_cast<Reply*>(raw));
    *replyUse_ = {};  // the next reply has its bounds whole
    if (reply->type == REDIS_REPLY_ERROR) {
      finish(QString::fromUtf8(reply->text), false);
      return false;
    }
    if (reply->type != REDIS_REPLY_ARRAY) {
      // Only arrays are pushed to a subscriber; anything else before the confirmation means no Redis here.
      if (phase_ == Phase::subscribing) {
        finish(QStringLiteral("unexpected reply to SUBSCRIBE"), false);
        return false;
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
        return false;
      }
      phase_ = Phase::subscribed;
      attemptTimer_.stop();
      pingTimer_.start(limits_.pingInterval);
      emit subscribed();
    } else {
      emit message(elements);
    }
  }
  return false;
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
