#pragma once

// A point-of-sale server on loopback for tests and the demo: answers scripted per method and path
// (fixed, queued once, or computed by a handler), with a chosen status, body, content type,
// delay or no answer at all, and a log of every request exactly as it arrived.

#include "models/record/json_value.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace qzx {

struct FakeRequest {
  QString method;   // "GET", "POST", ...
  QString path;     // "/v1/order-time"
  QString rawQuery; // as sent, percent-encoding kept: "status=%5B1,%202%5D&restaurant_id=7"
  QList<QPair<QByteArray, QByteArray>> headers;  // names as sent; the parser trims blanks around values
  QByteArray body;

  // The first header of that name, compared without regard to case.
  std::optional<QString> header(const QByteArray& name) const;
  // A query parameter, percent-decoded.
  std::optional<QString> queryValue(const QString& key) const;
  QString bodyText() const { return QString::fromUtf8(body); }
  Json json() const { return rec::parseJson(body.toStdString()); }
};

struct FakeAnswer {
  int status = 200;
  QByteArray body;
  std::optional<QByteArray> contentType = QByteArrayLiteral("application/json; charset=utf-8");  // none: no header
  QList<QPair<QByteArray, QByteArray>> headers;  // further headers
  std::chrono::milliseconds delay{0};
  bool neverAnswer = false;  // held until answerHeld() or the server goes
  bool dropConnection = false;  // no answer: the connection is reset (after the delay)
  // A body of this many bytes, made as it is sent and never held whole: {"data":"aaa...a"}, sent
  // with its Content-Length or chunked without one, on a connection closed after it.
  struct Stream {
    qint64 size = 0;
    bool chunked = false;
  };
  std::optional<Stream> stream;

  static FakeAnswer json(const Json& value, int status = 200);
  static FakeAnswer streamed(qint64 size, bool chunked);
  static FakeAnswer raw(QByteArray body, int status = 200, std::optional<QByteArray> contentType = std::nullopt);
  static FakeAnswer never();
  static FakeAnswer dropped();
  FakeAnswer after(std::chrono::milliseconds wait) const;
};

// What became of a streamed answer.
struct StreamOutcome {
  qint64 size = 0;              // the body's length
  qint64 sent = 0;              // body bytes the connection took before it ended
  bool closedByClient = false;  // the client closed the connection before the whole body was sent
  bool ended = false;           // all sent, or the connection closed
};

class FakePosServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<FakeAnswer(const FakeRequest&)>;

  // Listens at once; port 0 picks a free one. Throws std::runtime_error when it cannot listen.
  explicit FakePosServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0,
                         QObject* parent = nullptr);
  ~FakePosServer() override;

  QHostAddress address() const { return address_; }
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>", the server address the app stores.
  QString baseUrl() const;

  // Precedence for a request: a queued answer, then a handler, then the fixed answer, then the
  // default handler, then the default answer (404).
  void setAnswer(const QString& method, const QString& path, FakeAnswer answer);
  void queueAnswer(const QString& method, const QString& path, FakeAnswer answer);
  void setHandler(const QString& method, const QString& path, Handler handler);
  void setDefaultHandler(Handler handler) { defaultHandler_ = std::move(handler); }
  void setDefaultAnswer(FakeAnswer answer) { defaultAnswer_ = std::move(answer); }
  void clearScripts();

  QList<FakeRequest> requests() const { return requests_; }
  QList<FakeRequest> requestsTo(const QString& method, const QString& path) const;
  void clearRequests() { requests_.clear(); }

  // Requests kept without an answer.
  qsizetype heldCount() const;
  // Answers every held request with this answer (its delay and no-answer flag are ignored).
  void answerHeld(const FakeAnswer& answer);

  // The streamed answers so far, in the order they started.
  QList<StreamOutcome> streams() const;

 signals:
  void requestReceived();
  void streamEnded();

 private:
  struct Held;
  struct Streaming;
  void startStream(std::shared_ptr<Held> held, FakeAnswer::Stream stream, int status);
  void onRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
  FakeAnswer answerFor(const FakeRequest& request);

  QHostAddress address_;
  quint16 port_ = 0;
  std::unique_ptr<QHttpServer> server_;
  std::map<QString, std::deque<FakeAnswer>> queued_;
  std::map<QString, Handler> handlers_;
  std::map<QString, FakeAnswer> fixed_;
  Handler defaultHandler_;
  FakeAnswer defaultAnswer_;
  QList<FakeRequest> requests_;
  std::vector<std::shared_ptr<Held>> held_;
  std::vector<std::shared_ptr<Streaming>> streams_;
};

}  // namespace qzx
