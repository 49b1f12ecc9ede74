#pragma once

// The one HTTP client of the server side: fixed JSON headers with the bearer token read at each
// request, a time limit that answers a made-up 408 instead of failing, answers bounded in size
// while they arrive (answer_bound.h: one over kAnswerLimit fails as a broken answer does), and
// every finished call handed to the call recorder.

#include "cores/network/http_call_recorder.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

class QNetworkAccessManager;

namespace qzx {

struct HttpResponse {
  int statusCode = 0;
  HttpHeaders headers;  // names in lower case
  QByteArray bodyBytes;
  QString body;         // decoded by the charset of Content-Type, else as Latin-1

  std::optional<QString> header(const QString& name) const;
  // The body bytes themselves when the charset of Content-Type is UTF-8: the text as sent, for
  // readers that take UTF-8 (no detour through the decoded body). None for any other charset.
  std::optional<std::string_view> utf8Body() const;
};

// A failure of the exchange before an answer arrived. The text of the usual socket errors carries
// their words ("Connection refused", "Connection reset by peer", "Network is unreachable", "No
// route to host") so that the error reads as the user expects; any other failure (an unknown
// host, TLS, a malformed answer, an address without a scheme) keeps the client's own text. An
// answer that breaks off, or one refused for its size, is Qt's connection closed under it.
class HttpClientError : public std::runtime_error {
 public:
  HttpClientError(QNetworkReply::NetworkError code, const QString& text);
  QNetworkReply::NetworkError code() const { return code_; }

  // The text for a reply that failed with the given code and Qt's error string.
  static QString describe(QNetworkReply::NetworkError code, const QString& qtText);

 private:
  QNetworkReply::NetworkError code_;
};

class RestClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{90'000};
  // An exchange still running this long after its start is aborted: its caller has long had the
  // made-up 408, and a server that never answers must not hold sockets for the rest of the run.
  static constexpr std::chrono::milliseconds kDefaultHardLimit{180'000};

  RestClient();
  ~RestClient();
  RestClient(const RestClient&) = delete;
  RestClient& operator=(const RestClient&) = delete;

  // GET with the caller's headers completed by the defaults (a default replaces a caller's header
  // of the same name, compared without regard to case).
  QCoro::Task<HttpResponse> get(QString uri, std::optional<HttpHeaders> headers = std::nullopt);
  // POST of a JSON text, sent as UTF-8.
  QCoro::Task<HttpResponse> post(QString uri, QString body);

  // How long a caller waits for an answer before it receives the made-up 408.
  void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
  std::chrono::milliseconds timeLimit() const { return timeLimit_; }
  void setHardLimit(std::chrono::milliseconds limit) { hardLimit_ = limit; }
  // Exchanges started and not yet finished, those past their time limit included.
  qsizetype exchangesInFlight() const { return inFlight_; }
  // Platform clients held: one, plus one for every six exchanges running at once.
  qsizetype clientCount() const { return static_cast<qsizetype>(clients_.size()); }

  // Built afresh for each request; the token is read from the settings store at that moment.
  static HttpHeaders defaultHeaders();
  // Percent-encodes what a query may not hold ("[1, 2]" travels as %5B1,%202%5D).
  static QUrl parseUri(const QString& uri);
  // Decodes a body by the charset parameter of a Content-Type value.
  static QString decodeBody(const QByteArray& bytes, const std::optional<QString>& contentType);

 private:
  // One platform client opens at most six connections to a host and queues the rest, so a few
  // exchanges that never end would hold back every later request. Exchanges are spread over
  // clients instead: each keeps its connections for reuse and never has more exchanges than
  // connections. A client left idle beside the first is let go.
  struct Client {
    std::unique_ptr<QNetworkAccessManager> manager;
    int busy = 0;
  };
  static constexpr int kExchangesPerClient = 6;
  Client& freeClient();
  void releaseClient(Client* client);
  QCoro::Task<HttpResponse> send(QByteArray method, QString uri, HttpHeaders headers, std::optional<QString> body);

  std::vector<std::unique_ptr<Client>> clients_;
  std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
  std::chrono::milliseconds hardLimit_ = kDefaultHardLimit;
  qsizetype inFlight_ = 0;
};

// The shared instance, made at first use and kept for the run (RunScope), which ends it.
RestClient& restClient();

}  // namespace qzx
