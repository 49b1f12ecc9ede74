#include "cores/network/http_call_recorder.h"

#include "models/record/json_value.h"

namespace qzx {

HttpCallRecorder& HttpCallRecorder::shared() {
  static HttpCallRecorder calls;
  return calls;
}

namespace {

void cut(QString& body) {
  if (body.size() <= HttpCallRecorder::kBodyLimit) return;
  const qsizetype dropped = body.size() - HttpCallRecorder::kBodyLimit;
  body.truncate(HttpCallRecorder::kBodyLimit);
  body += QStringLiteral("... (%1 more characters)").arg(dropped);
}

// Whether a key could be in the text: named plainly, or with a letter written as an escape (the
// escapes of 0040 to 007F). Other escapes, of the Vietnamese letters, spell no key of ours.
bool mayHoldKeys(QStringView text, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (text.contains(QLatin1String(key))) return true;
  const QChar* at = text.data();
  const QChar* end = at + text.size();
  for (; at + 5 < end; ++at) {
    if (*at != QLatin1Char('\\') || at[1] != QLatin1Char('u') || at[2] != QLatin1Char('0') || at[3] != QLatin1Char('0'))
      continue;
    if (at[4] >= QLatin1Char('4') && at[4] <= QLatin1Char('7')) return true;
  }
  return false;
}

// The kept part of a body, without its secrets. A long body keeps only its beginning: when no key
// stands there, there is nothing to mask in what is kept, and the whole body need not be read.
void maskAndCut(QString& body, std::initializer_list<const char*> keys) {
  if (body.size() > HttpCallRecorder::kBodyLimit &&
      !mayHoldKeys(QStringView(body).left(HttpCallRecorder::kBodyLimit), keys)) {
    cut(body);
    return;
  }
  body = maskJsonKeys(body, keys);
  cut(body);
}

}  // namespace

HttpCallRecorder::HttpCallRecorder(qsizetype capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

void HttpCallRecorder::record(HttpCall call) {
  if (call.requestBody) maskAndCut(*call.requestBody, {"password"});
  maskAndCut(call.responseBody, {"token"});
  for (auto it = call.requestHeaders.begin(); it != call.requestHeaders.end(); ++it) {
    if (it.key().compare(QLatin1String("Authorization"), Qt::CaseInsensitive) != 0) continue;
    // Keep the scheme so an empty token stays visible as such.
    if (it.value().startsWith(QLatin1String("Bearer ")) && it.value().size() > 7)
      it.value() = QStringLiteral("Bearer ") + QLatin1String(kSecretMask);
    else if (!it.value().startsWith(QLatin1String("Bearer ")))
      it.value() = QLatin1String(kSecretMask);
  }
  calls_.push_back(std::move(call));
  while (static_cast<qsizetype>(calls_.size()) > capacity_) calls_.pop_front();
}

QList<HttpCall> HttpCallRecorder::calls() const { return QList<HttpCall>(calls_.begin(), calls_.end()); }

void HttpCallRecorder::clear() { calls_.clear(); }

QString maskJsonKeys(const QString& body, std::initializer_list<const char*> keys) {
  // Reading a whole answer (an order answer runs to megabytes) only when it may hold a key.
  if (!mayHoldKeys(body, keys)) return body;
  Json value;
  try {
    value = rec::parseJson(body);
  } catch (const rec::FormatError&) {
    return body;
  }
  if (!value.is_object()) return body;
  bool masked = false;
  for (const char* key : keys) {
    auto it = value.find(key);
    if (it == value.end()) continue;
    *it = kSecretMask;
    masked = true;
  }
  return masked ? rec::dumpJson(value) : body;
}

}  // namespace qzx
