/*
 * Serves scripted HTTP answers to the code under test and logs every request. No route is
 * registered: each request reaches the missing handler, onRequest records it, and answerFor picks
 * an answer from queued answers first, then a handler, a fixed answer, the default handler and
 * finally the default 404. The answer is written at once, or kept in a Held (the responder with a
 * guard on its socket) to be answered after a delay or only through answerHeld. Streamed answers
 * bypass the responder and write raw HTTP through a Streaming record whose outcome tests read
 * back.
 */
#include "support/fake_pos_server.h"

#include "cores/async/owned_clock.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

namespace qzx {

namespace {

QString methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    default: return QStringLiteral("OTHER");
  }
}

// The method is upper-cased, so "get" and "GET" share a route; the path must match exactly, and
// the query plays no part.
QString routeKey(const QString& method, const QString& path) { return method.toUpper() + QLatin1Char(' ') + path; }

void write(QHttpServerResponder& responder, const FakeAnswer& answer) {
  responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
  if (answer.contentType) responder.writeHeader(QByteArrayLiteral("Content-Type"), *answer.contentType);
  for (const auto& [name, value] : answer.headers) responder.writeHeader(name, value);
  // Content-Length is always the size of the body actually written, whatever headers the answer
  // carries.
  responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(answer.body.size()));
  responder.writeBody(answer.body);
}

}  // namespace

std::optional<QString> FakeRequest::header(const QByteArray& name) const {
  // Header names compare case-insensitively, and the first match wins.
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(value);
  return std::nullopt;
}

std::optional<QString> FakeRequest::queryValue(const QString& key) const {
  const QUrlQuery query(rawQuery);
  // An absent key gives no value, unlike a key present with an empty value.
  if (!query.hasQueryItem(key)) return std::nullopt;
  return query.queryItemValue(key, QUrl::FullyDecoded);
}

FakeAnswer FakeAnswer::json(const Json& value, int status) {
  FakeAnswer answer;
  answer.status = status;
  answer.body = QByteArray::fromStdString(value.dump());
  return answer;
}

FakeAnswer FakeAnswer::raw(QByteArray body, int status, std::optional<QByteArray> contentType) {
  FakeAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.contentType = std::move(contentType);
  return answer;
}

FakeAnswer FakeAnswer::streamed(qint64 size, bool chunked) {
  FakeAnswer answer;
  answer.stream = Stream{size, chunked};
  return answer;
}

FakeAnswer FakeAnswer::never() {
  FakeAnswer answer;
  answer.neverAnswer = true;
  return answer;
}

FakeAnswer FakeAnswer::dropped() {
  FakeAnswer answer;
  answer.dropConnection = true;
  return answer;
}

FakeAnswer FakeAnswer::after(std::chrono::milliseconds wait) const {
  // Returns a delayed copy and leaves this answer unchanged.
  FakeAnswer answer = *this;
  answer.delay = wait;
  return answer;
}

// A responder kept for later, with a guard on its connection: the client may have gone meanwhile.
struct FakePosServer::Held {
  QHttpServerResponder responder;
  QPointer<QTcpSocket> socket;
  // socket is read from the responder after the responder has been moved in; responder is declared
  // first, so it is built first.
  explicit Held(QHttpServerResponder&& r) : responder(std::move(r)), socket(responder.socket()) {}
  void answer(const FakeAnswer& a) {
    // Nothing is written when the client has left or the connection is no longer connected.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (a.dropConnection)
      socket->abort();
    else
      write(responder, a);
  }
};

// A streamed answer on its way: the body is made piece by piece as the connection takes it, a
// little ahead of what it has taken.
struct FakePosServer::Streaming {
  // Pieces of 64 KiB are made only while less than 256 KiB waits unwritten, so at most about 320
  // KiB of a large body is queued at once.
  static constexpr qint64 kPiece = 64 * 1024;
  static constexpr qint64 kAhead = 4 * kPiece;

  std::shared_ptr<Held> held;  // keeps the responder, and with it the connection
  StreamOutcome outcome;
  bool chunked = false;
  bool done = false;  // the whole body is with the connection

  // Bytes [at, at + n) of {"data":"aaa...a"}.
  QByteArray piece(qint64 at, qint64 n) const {
    static const QByteArray head = QByteArrayLiteral("{\"data\":\"");
    static const QByteArray tail = QByteArrayLiteral("\"}");
    QByteArray bytes(n, 'a');
    // With size 20, the head fills bytes 0 to 8, 'a' fills bytes 9 to 17, and the tail fills bytes
    // 18 and 19 (tailAt = 18). A piece starting past the head skips the first loop, and one ending
    // before tailAt skips the second.
    for (qint64 i = at; i < std::min<qint64>(at + n, head.size()); ++i) bytes[i - at] = head[i];
    const qint64 tailAt = outcome.size - tail.size();
    for (qint64 i = std::max(at, tailAt); i < at + n; ++i) bytes[i - at] = tail[i - tailAt];
    return bytes;
  }
};

void FakePosServer::startStream(std::shared_ptr<Held> held, FakeAnswer::Stream stream, int status) {
  // A socket that is already gone leaves the stream unrecorded.
  QTcpSocket* socket = held->socket;
  if (!socket) return;
  auto streaming = std::make_shared<Streaming>();
  streaming->held = std::move(held);
  streaming->outcome.size = stream.size;
  streaming->chunked = stream.chunked;
  // streams_ keeps the record alive, so the raw pointer s captured by the lambdas stays valid
  // until the destructor.
  streams_.push_back(streaming);
  Streaming* s = streaming.get();
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(status) + " OK\r\nContent-Type: application/json; charset=utf-8\r\n";
  head += stream.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                         : "Content-Length: " + QByteArray::number(stream.size) + "\r\n";
  socket->write(head + "Connection: close\r\n\r\n");
  // end acts once: only the first call sets the outcome and emits streamEnded.
  const auto end = [this, s](bool closedByClient) {
    if (s->outcome.ended) return;
    s->outcome.ended = true;
    s->outcome.closedByClient = closedByClient;
    emit streamEnded();
  };
  const auto feed = [s, socket] {
    // Writing stops at the kAhead mark; each bytesWritten calls feed again to top the buffer up,
    // so the body follows the client's pace.
    while (!s->done && socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < Streaming::kAhead) {
      const qint64 n = std::min(Streaming::kPiece, s->outcome.size - s->outcome.sent);
      if (n > 0) {
        const QByteArray bytes = s->piece(s->outcome.sent, n);
        // A chunk carries its length in hex: a 65536-byte piece is sent after "10000\r\n".
        socket->write(s->chunked ? QByteArray::number(n, 16) + "\r\n" + bytes + "\r\n" : bytes);
        s->outcome.sent += n;
      }
      // A size of 0 writes no piece and finishes on the first call.
      if (s->outcome.sent == s->outcome.size) {
        if (s->chunked) socket->write("0\r\n\r\n");
        s->done = true;
        socket->disconnectFromHost();  // once what is queued is written
      }
    }
  };
  connect(socket, &QTcpSocket::bytesWritten, this, feed);
  // A disconnect before done counts as closed by the client; after done, it is the server's own
  // close.
  connect(socket, &QAbstractSocket::disconnected, this, [s, end] { end(!s->done); });
  feed();
}

FakePosServer::FakePosServer(const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent), address_(address), server_(std::make_unique<QHttpServer>()) {
  defaultAnswer_ = FakeAnswer::json(Json{{"message", "Not Found"}}, 404);
  server_->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    onRequest(request, std::move(responder));
  });
  port_ = server_->listen(address, port);
  // listen returns 0 when it fails, so a test learns at once that the address cannot be used.
  if (port_ == 0) throw std::runtime_error("FakePosServer cannot listen on " + address.toString().toStdString());
}

FakePosServer::~FakePosServer() {
  held_.clear();  // before the server and its connections go
  // Stream sockets may outlive this object, so their signals are cut from the lambdas that point
  // into the records about to be freed.
  for (const auto& stream : streams_)
    if (stream->held->socket) stream->held->socket->disconnect(this);
  streams_.clear();
  server_.reset();
}

QString FakePosServer::baseUrl() const {
  return QStringLiteral("http://%1:%2").arg(address_.toString()).arg(port_);
}

void FakePosServer::setAnswer(const QString& method, const QString& path, FakeAnswer answer) {
  fixed_[routeKey(method, path)] = std::move(answer);
}

void FakePosServer::queueAnswer(const QString& method, const QString& path, FakeAnswer answer) {
  queued_[routeKey(method, path)].push_back(std::move(answer));
}

void FakePosServer::setHandler(const QString& method, const QString& path, Handler handler) {
  handlers_[routeKey(method, path)] = std::move(handler);
}

void FakePosServer::clearScripts() {
  queued_.clear();
  handlers_.clear();
  fixed_.clear();
  defaultHandler_ = nullptr;
}

QList<FakeRequest> FakePosServer::requestsTo(const QString& method, const QString& path) const {
  QList<FakeRequest> out;
  for (const auto& request : requests_)
    if (request.method == method.toUpper() && request.path == path) out.append(request);
  return out;
}

qsizetype FakePosServer::heldCount() const {
  qsizetype count = 0;
  // Held requests whose connection has gone are not counted.
  for (const auto& held : held_)
    if (held->socket) ++count;
  return count;
}

void FakePosServer::answerHeld(const FakeAnswer& answer) {
  // The list is taken out before answering, so each held request gets exactly one answer and
  // requests held later are untouched.
  auto held = std::move(held_);
  held_.clear();
  for (const auto& h : held) h->answer(answer);
}

QList<StreamOutcome> FakePosServer::streams() const {
  QList<StreamOutcome> out;
  for (const auto& stream : streams_) out.append(stream->outcome);
  return out;
}

FakeAnswer FakePosServer::answerFor(const FakeRequest& request) {
  const QString key = routeKey(request.method, request.path);
  // Queued answers are used once each, first in, first out; when a route's queue runs dry, the
  // lookup falls through to the handler, the fixed answer and the defaults.
  if (auto it = queued_.find(key); it != queued_.end() && !it->second.empty()) {
    FakeAnswer answer = std::move(it->second.front());
    it->second.pop_front();
    return answer;
  }
  if (auto it = handlers_.find(key); it != handlers_.end()) return it->second(request);
  if (auto it = fixed_.find(key); it != fixed_.end()) return it->second;
  if (defaultHandler_) return defaultHandler_(request);
  return defaultAnswer_;
}

void FakePosServer::onRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  FakeRequest logged;
  logged.method = methodName(request.method());
  logged.path = request.url().path(QUrl::FullyEncoded);
  logged.rawQuery = request.url().query(QUrl::FullyEncoded);
  logged.headers = request.headers();
  logged.body = request.body();
  // The request is logged before its answer is chosen, so even requests that are never answered
  // show in requestsTo.
  requests_.append(logged);

  const FakeAnswer answer = answerFor(logged);
  // Emitted after answerFor, so any handler has already run.
  emit requestReceived();

  // A streamed answer ignores the delay, drop and never settings.
  if (answer.stream) {
    startStream(std::make_shared<Held>(std::move(responder)), *answer.stream, answer.status);
    return;
  }
  if (!answer.neverAnswer && !answer.dropConnection && answer.delay.count() <= 0) {
    write(responder, answer);
    return;
  }
  auto held = std::make_shared<Held>(std::move(responder));
  if (answer.neverAnswer) {
    held_.push_back(std::move(held));
    return;
  }
  // A drop waits a turn at least: the server is still reading the request from that socket. The
  // clock is the server's, and goes with it.
  QTimer* clock = startOwnedClock(this, answer.delay, [held, answer] { held->answer(answer); });
  // Each delayed answer's timer deletes itself once it has fired.
  connect(clock, &QTimer::timeout, clock, &QObject::deleteLater);
}

}  // namespace qzx
