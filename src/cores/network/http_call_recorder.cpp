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

}  // namespace

HttpCallRecorder::HttpCallRecorder(qsizetype capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

void HttpCallRecorder::record(HttpCall call) {
  if (call.requestBody) call.requestBody = maskJsonKeys(*call.requestBody, {"password"});
  call.responseBody = maskJsonKeys(call.responseBody, {"token"});
  if (call.requestBody) cut(*call.requestBody);
  cut(call.responseBody);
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
  const std::string text = body.toStdString();
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return body;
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
