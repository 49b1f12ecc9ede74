#pragma once

// In-memory record of the HTTP calls of the run. Nothing shows it or writes it anywhere; it keeps
// only the latest calls so a long run does not grow it, and it never holds a password or a token.

#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <initializer_list>
#include <optional>

namespace qzx {

// Header names to values. Names compare without regard to case where the client merges them.
using HttpHeaders = QMap<QString, QString>;

struct HttpCall {
  QString method;
  QString url;
  HttpHeaders requestHeaders;           // "Authorization" masked
  std::optional<QString> requestBody;   // top-level "password" masked
  std::optional<int> statusCode;        // none when the exchange failed before an answer
  HttpHeaders responseHeaders;
  QString responseBody;                 // top-level "token" masked
  QString error;                        // the client's error text when there was no answer
  bool afterTimeLimit = false;          // the caller had already been given the time-out answer
};

class HttpCallRecorder {
 public:
  static constexpr qsizetype kDefaultCapacity = 200;
  // A body is kept up to this many characters: a long service's order answers are large, and the
  // capacity alone would let the record hold hundreds of them whole.
  static constexpr qsizetype kBodyLimit = 16 * 1024;
  explicit HttpCallRecorder(qsizetype capacity = kDefaultCapacity);

  // The recorder of the run, which the REST client fills.
  static HttpCallRecorder& shared();

  // Masks the secrets, cuts long bodies, then keeps the call; the oldest call goes once the
  // capacity is reached.
  void record(HttpCall call);

  QList<HttpCall> calls() const;  // oldest first
  qsizetype capacity() const { return capacity_; }
  void clear();

 private:
  qsizetype capacity_;
  std::deque<HttpCall> calls_;
};

// A JSON object text with the values of the given top-level keys replaced by a mask; any other text
// (not JSON, not an object, none of the keys) comes back unchanged.
QString maskJsonKeys(const QString& body, std::initializer_list<const char*> keys);
inline constexpr const char* kSecretMask = "******";

}  // namespace qzx
