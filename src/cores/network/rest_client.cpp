/*
 * Sends HTTP GET and POST requests and hands each answer back as a coroutine result. send builds
 * the request with manual redirects, raw headers and a one-pass body for POST, takes a network
 * manager with spare capacity from a pool, and connects the reply's finished signal. That handler
 * reads the answer, records the call with HttpCallRecorder and settles a shared Exchange, which
 * the coroutine awaits. Two clocks run on each reply: the first settles the Exchange with a
 * made-up 408 after timeLimit_, and the second aborts the reply after the larger of hardLimit_ and
 * timeLimit_. Bodies are decoded by the Content-Type charset, with Latin-1 as the fallback.
 */
#include "cores/network/rest_client.h"

#include "configs/app_config.h"
#include "cores/async/owned_clock.h"
#include "cores/network/answer_bound.h"
#include "cores/services/run_scope.h"
#include "cores/storage/local_storage.h"
#include "models/record/json_value.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace qzx {

namespace qzx_rest {

// The outcome of one exchange: an answer or the client's error.
struct Outcome {
  // readReply and the time limit each fill exactly one of the two; send throws the error when it
  // is set and otherwise takes the response.
  std::optional<HttpResponse> response;
  std::optional<HttpClientError> error;
};

// Shared between the awaiting request and the reply: whichever of the answer and the time limit
// comes first settles it, exactly once.
class Exchange : public QObject {
  Q_OBJECT
 public:
  // Once true, later settle calls do nothing; the finished handler also reads it to tell whether
  // its answer came after the limit.
  bool settled = false;
  Outcome outcome;

  // The first caller wins. If the limit fires first, the waiter gets the 408, and the real answer
  // that finishes later reaches only the recorder.
  void settle(Outcome result) {
    if (settled) return;
    settled = true;
    outcome = std::move(result);
    // Emitted after the outcome is stored, so the resumed coroutine reads the final value.
    emit done();
  }

 signals:
  void done();
};

// A request body read once, front to back. Should the connection drop before the answer, the
// platform client cannot send the POST again by itself: the server may have applied it already.
class OnceBody : public QIODevice {
  Q_OBJECT
 public:
  // Opened at construction so the network manager can read it as soon as the POST is issued.
  OnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) {
    open(QIODevice::ReadOnly);
  }
  // Sequential, so Qt reads it through once and does not seek.
  bool isSequential() const override { return true; }
  // Counts the unread bytes plus anything QIODevice holds in its own buffer.
  qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
  // Refusing to rewind is what stops Qt from sending the body a second time; Qt reports that case
  // as ContentReSendError.
  bool reset() override { return false; }

 protected:
  // Copies up to maxSize bytes from position at_. A 10-byte body read 4 at a time gives 4, 4, 2,
  // then 0 at the end.
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, bytes_.size() - at_);
    std::memcpy(data, bytes_.constData() + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }
  // Writing is refused; the device is read-only.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 at_ = 0;
};

}  // namespace qzx_rest

namespace {

using qzx_rest::Exchange;
using qzx_rest::Outcome;

// Header names are compared without regard to case, as HTTP treats them.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Removes every entry whose name matches in any case before inserting, so a caller's
// "content-type" and the default "Content-Type" never both go out.
void setHeader(HttpHeaders& headers, const QString& name, const QString& value) {
  for (auto it = headers.begin(); it != headers.end();) {
    if (sameName(it.key(), name))
      it = headers.erase(it);
    else
      ++it;
  }
  headers.insert(name, value);
}

// Qt reports HTTP error statuses as reply errors; those replies are answers, not failures.
bool isStatusError(QNetworkReply::NetworkError code) {
  // Qt's content errors (201–299), server errors (401–499) and ProtocolInvalidOperationError are
  // what it reports for HTTP error statuses; such replies still carry a status code and are
  // treated as answers.
  const int c = static_cast<int>(code);
  return (c >= 201 && c <= 299) || code == QNetworkReply::ProtocolInvalidOperationError || (c >= 401 && c <= 499);
}

// What Qt reports for an answer that breaks off or is not HTTP: the connection closed under it.
// An answer refused for its size, or one that cannot be held in memory, fails the same way, so
// the screens show what they show for any broken answer.
HttpClientError brokenAnswer() {
  // A single error code for every broken answer, so callers see one message.
  const auto code = QNetworkReply::RemoteHostClosedError;
  return HttpClientError(code, HttpClientError::describe(code, QStringLiteral("Connection closed")));
}

Outcome readReply(QNetworkReply* reply, AnswerBound& bound) {
  // Read before the body: an invalid status means no HTTP answer arrived.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const auto code = reply->error();
  try {
    // When the bound reports its limit exceeded, the answer counts as broken whatever its status.
    QByteArray body = bound.takeBody();
    if (bound.exceeded()) return Outcome{std::nullopt, brokenAnswer()};
    // A transport error, or a reply with no status, becomes the client's error; the HTTP error
    // statuses pass on as answers.
    if (!status.isValid() || (code != QNetworkReply::NoError && !isStatusError(code)))
      return Outcome{std::nullopt, HttpClientError(code, HttpClientError::describe(code, reply->errorString()))};

    HttpResponse response;
    response.statusCode = status.toInt();
    // Names are lowercased, and repeated headers are joined: "Vary: a" and "Vary: b" become "vary"
    // → "a, b".
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
      const QString key = QString::fromLatin1(name).toLower();
      const QString text = QString::fromLatin1(value);
      auto it = response.headers.find(key);
      if (it == response.headers.end())
        response.headers.insert(key, text);
      else
        it.value() += QStringLiteral(", ") + text;
    }
    response.bodyBytes = std::move(body);
    response.body = RestClient::decodeBody(response.bodyBytes, response.header(QStringLiteral("content-type")));
    return Outcome{std::move(response), std::nullopt};
  } catch (const std::bad_alloc&) {
    return Outcome{std::nullopt, brokenAnswer()};
  }
}

// Given to the waiter when the time limit passes; repositories then fail it through requireOk like
// any non-200.
HttpResponse timeoutResponse() {
  HttpResponse response;
  response.statusCode = 408;
  response.bodyBytes = QByteArrayLiteral("Connection Timeout");
  response.body = QString::fromLatin1(response.bodyBytes);
  return response;
}

// Letters, digits and the listed marks pass through unchanged; every other byte is
// percent-encoded.
bool isQueryChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
  return allowed.find(c) != std::string_view::npos;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An existing %XX is kept, so a value the caller already encoded is not encoded twice; a lone %
// and non-ASCII bytes are encoded. Example: "a b%2Cc%" becomes "a%20b%2Cc%25", and "é" becomes
// "%C3%A9".
QByteArray encodeQuery(const QString& query) {
  const QByteArray utf8 = query.toUtf8();
  QByteArray out;
  out.reserve(utf8.size());
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (isQueryChar(c) || (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2]))) {
      out += c;
    } else {
      static constexpr char digits[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 0xF];
    }
  }
  return out;
}

// The charset names understood, with their registered aliases.
enum class Charset { Utf8, Latin1, Ascii };

// Matches the trimmed, lowercased name against the names and aliases below; an unknown name gives
// std::nullopt, which decodeBody reads as Latin-1.
std::optional<Charset> charsetByName(QString name) {
  name = name.trimmed().toLower();
  static const std::array<const char*, 2> utf8 = {"utf-8", "csutf8"};
  static const std::array<const char*, 9> latin1 = {"iso_8859-1:1987", "iso-ir-100", "iso_8859-1", "iso-8859-1",
                                                    "latin1",          "l1",         "ibm819",     "cp819",
                                                    "csisolatin1"};
  static const std::array<const char*, 11> ascii = {"iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso_646.irv:1991",
                                                    "iso646-us", "us-ascii",      "us",             "ibm367",
                                                    "cp367",     "csascii",       "ascii"};
  for (const char* n : utf8)
    if (name == QLatin1String(n)) return Charset::Utf8;
  for (const char* n : latin1)
    if (name == QLatin1String(n)) return Charset::Latin1;
  for (const char* n : ascii)
    if (name == QLatin1String(n)) return Charset::Ascii;
  return std::nullopt;
}

// Part 0 is the media type and is skipped. The first parameter named charset, in any case, is
// returned with any enclosing quotes removed: `application/json; Charset="UTF-8"` gives UTF-8.
std::optional<QString> charsetParameter(const QString& contentType) {
  const QStringList parts = contentType.split(QLatin1Char(';'));
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString part = parts[i].trimmed();
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    if (eq < 0 || !sameName(part.left(eq).trimmed(), QStringLiteral("charset"))) continue;
    QString value = part.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

}  // namespace

// Stored names are already lowercase, but the lookup ignores case, so any spelling finds them.
std::optional<QString> HttpResponse::header(const QString& name) const {
  for (auto it = headers.begin(); it != headers.end(); ++it)
    if (sameName(it.key(), name)) return it.value();
  return std::nullopt;
}

// Returns a view only when the charset explicitly names UTF-8; without a Content-Type or a
// charset, readBody falls back to the decoded text.
std::optional<std::string_view> HttpResponse::utf8Body() const {
  const auto contentType = header(QStringLiteral("content-type"));
  const auto name = contentType ? charsetParameter(*contentType) : std::nullopt;
  if (!name || charsetByName(*name) != Charset::Utf8) return std::nullopt;
  return rec::utf8View(bodyBytes);
}

HttpClientError::HttpClientError(QNetworkReply::NetworkError code, const QString& text)
    : std::runtime_error(text.toStdString()), code_(code) {}

// Gives short words with Qt's text in parentheses, such as "Connection refused (…)". Codes not
// classified here, HostNotFoundError among them, return Qt's text alone, or "Network error N" when
// that text is empty.
QString HttpClientError::describe(QNetworkReply::NetworkError code, const QString& qtText) {
  QString words;
  const QString lower = qtText.toLower();
  switch (code) {
    case QNetworkReply::ConnectionRefusedError: words = QStringLiteral("Connection refused"); break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:  // the connection dropped under a POST that is not sent twice
      words = QStringLiteral("Connection reset by peer");
      break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: words = QStringLiteral("Network is unreachable"); break;
    case QNetworkReply::UnknownNetworkError:
      // Qt gives this code to several causes, so its text decides which words apply.
      if (lower.contains(QLatin1String("network unreachable")) || lower.contains(QLatin1String("network is unreachable")))
        words = QStringLiteral("Network is unreachable");
      else if (lower.contains(QLatin1String("host unreachable")) || lower.contains(QLatin1String("no route")))
        words = QStringLiteral("No route to host");
      else if (lower.contains(QLatin1String("reset")))
        words = QStringLiteral("Connection reset by peer");
      break;
    default: break;
  }
  // A host that cannot be found is a wrong address, not an outage: its own text says so.
  if (words.isEmpty())
    return qtText.isEmpty() ? QStringLiteral("Network error %1").arg(static_cast<int>(code)) : qtText;
  return words + QStringLiteral(" (") + qtText + QLatin1Char(')');
}

RestClient::RestClient() = default;

// The finished handlers capture this client and its pool entries; disconnecting them keeps them
// from running after it is gone.
RestClient::~RestClient() {
  // The exchanges still running end without an answer: nobody is left to take it. Their managers
  // go with the client, and with them Qt's network threads.
  for (const auto& client : clients_)
    for (QNetworkReply* reply : client->manager->findChildren<QNetworkReply*>())
      QObject::disconnect(reply, &QNetworkReply::finished, reply, nullptr);
}

// Takes the first client below kExchangesPerClient, and otherwise appends a new manager; send
// raises busy once the request is issued.
RestClient::Client& RestClient::freeClient() {
  for (auto& client : clients_)
    if (client->busy < kExchangesPerClient) return *client;
  clients_.push_back(std::make_unique<Client>(Client{std::make_unique<QNetworkAccessManager>(), 0}));
  return *clients_.back();
}

// The first client is kept even when idle, and a client still busy is kept; any other idle client
// leaves the pool, so the pool shrinks back towards the first manager.
void RestClient::releaseClient(Client* client) {
  --client->busy;
  if (client->busy > 0 || clients_.empty() || clients_.front().get() == client) return;
  auto it = std::find_if(clients_.begin(), clients_.end(), [client](const auto& c) { return c.get() == client; });
  if (it == clients_.end()) return;
  // Called from one of its replies' signals: the manager goes once that has returned.
  (*it)->manager.release()->deleteLater();
  clients_.erase(it);
}

// The token is read from LocalStorage on each request, so a new login applies to the next call.
HttpHeaders RestClient::defaultHeaders() {
  HttpHeaders headers;
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
  headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + LocalStorage::getToken());
  return headers;
}

// Only the query is percent-encoded by encodeQuery and then set strictly; the part before '?', or
// the whole string when there is none, is parsed tolerantly.
QUrl RestClient::parseUri(const QString& uri) {
  const qsizetype mark = uri.indexOf(QLatin1Char('?'));
  if (mark < 0) return QUrl(uri, QUrl::TolerantMode);
  QUrl url(uri.left(mark), QUrl::TolerantMode);
  url.setQuery(QString::fromLatin1(encodeQuery(uri.mid(mark + 1))), QUrl::StrictMode);
  return url;
}

// Example: byte 0xE9 decodes to "é" under Latin-1 and to U+FFFD under ASCII. A missing or unknown
// charset decodes as Latin-1.
QString RestClient::decodeBody(const QByteArray& bytes, const std::optional<QString>& contentType) {
  const auto name = contentType ? charsetParameter(*contentType) : std::nullopt;
  const auto charset = name ? charsetByName(*name) : std::nullopt;
  if (charset == Charset::Utf8) return QString::fromUtf8(bytes);
  if (charset == Charset::Ascii) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
      text += static_cast<unsigned char>(c) < 0x80 ? QChar(QLatin1Char(c)) : QChar(QChar::ReplacementCharacter);
    return text;
  }
  return QString::fromLatin1(bytes);
}

// The caller's headers are copied first and the defaults then replace any with the same name, so a
// caller cannot change Authorization or Accept, while extras like x-status-order pass through.
QCoro::Task<HttpResponse> RestClient::get(QString uri, std::optional<HttpHeaders> headers) {
  HttpHeaders sent = headers.value_or(HttpHeaders{});
  const HttpHeaders defaults = defaultHeaders();
  for (auto it = defaults.begin(); it != defaults.end(); ++it) setHeader(sent, it.key(), it.value());
  co_return co_await send(QByteArrayLiteral("GET"), std::move(uri), std::move(sent), std::nullopt);
}

// The charset added here matches the UTF-8 bytes send makes from the body.
QCoro::Task<HttpResponse> RestClient::post(QString uri, QString body) {
  HttpHeaders sent = defaultHeaders();
  setHeader(sent, QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
  co_return co_await send(QByteArrayLiteral("POST"), std::move(uri), std::move(sent), std::move(body));
}

QCoro::Task<HttpResponse> RestClient::send(QByteArray method, QString uri, HttpHeaders headers,
                                           std::optional<QString> body) {
  // Query encoding happens here, so every repository's query text goes through encodeQuery.
  const QUrl url = parseUri(uri);
  QNetworkRequest request(url);
  // Only a 200 is success: a redirect is an answer of its own, never followed (a POST sent again
  // as a GET elsewhere would report the other address's 200 as the update's).
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (auto it = headers.begin(); it != headers.end(); ++it)
    request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

  // Chosen before the request is issued; busy is raised just after, and the finished handler
  // lowers it again.
  Client& client = freeClient();
  QNetworkReply* reply = nullptr;
  if (body) {
    const QByteArray bytes = body->toUtf8();
    // The length is set explicitly because the body device is sequential and its upload is not
    // buffered.
    request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* once = new qzx_rest::OnceBody(bytes, nullptr);
    reply = client.manager->post(request, once);
    // Created without a parent and then parented to the reply, so the body lives exactly as long
    // as the reply.
    once->setParent(reply);
  } else {
    reply = client.manager->get(request);
  }
  ++client.busy;

  // The Exchange lives in this coroutine's frame; the QPointer becomes null if the frame is
  // destroyed, so late handlers then skip settling it.
  auto exchange = std::make_unique<Exchange>();
  QPointer<Exchange> guard = exchange.get();
  // Copied into the finished handler and completed there with the outcome.
  HttpCall call{QString::fromLatin1(method), url.toString(QUrl::FullyEncoded), headers, body, std::nullopt, {}, {}, {},
                false};
  ++inFlight_;
  Client* owner = &client;
  AnswerBound* bound = AnswerBound::watch(reply);
  // The pool slot is released first, then the reply is read, recorded and settled. afterTimeLimit
  // is true when the 408 already settled the exchange or the waiter is gone.
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, owner, reply, bound, guard, call]() mutable {
    --inFlight_;
    releaseClient(owner);
    Outcome outcome = readReply(reply, *bound);
    reply->deleteLater();
    call.afterTimeLimit = !guard || guard->settled;
    if (outcome.response) {
      call.statusCode = outcome.response->statusCode;
      call.responseHeaders = outcome.response->headers;
      call.responseBody = outcome.response->body;
    } else {
      call.error = QString::fromStdString(outcome.error->what());
    }
    HttpCallRecorder::shared().record(std::move(call));
    if (guard) guard->settle(std::move(outcome));
  });
  // The real exchange goes on after the limit; only the recorder sees its late answer. Both clocks
  // are the reply's, and go with it.
  startOwnedClock(reply, timeLimit_, [guard] {
    // The 408 settles the waiter only if the answer has not already.
    if (guard) guard->settle(Outcome{timeoutResponse(), {}});
  });
  // The abort never comes before the soft limit, whatever hardLimit_ holds.
  startOwnedClock(reply, std::max(hardLimit_, timeLimit_), [reply] {
    if (reply->isRunning()) reply->abort();  // finishes it: the recorder sees the abort
  });

  // Skips the wait when both signals came before this point; otherwise it waits for done.
  if (!exchange->settled) co_await qCoro(exchange.get(), &Exchange::done);
  // Transport failures surface as HttpClientError; a time-out comes back as a 408 response, not as
  // an exception.
  if (exchange->outcome.error) throw *exchange->outcome.error;
  co_return std::move(*exchange->outcome.response);
}

// Created on the first call and deleted through RunScope::atEnd; std::exchange clears the pointer,
// so a call after that builds a new client.
RestClient& restClient() {
  static RestClient* client = nullptr;  // kept for the run
  if (!client) {
    client = new RestClient;
    RunScope::atEnd([] { delete std::exchange(client, nullptr); });
  }
  return *client;
}

}  // namespace qzx

#include "rest_client.moc"
