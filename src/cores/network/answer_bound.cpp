#include "cores/network/answer_bound.h"

#include <QNetworkReply>

#include <algorithm>
#include <new>
#include <utility>

namespace qzx {

namespace {

// How far Qt's network thread reads ahead of the body taken so far.
constexpr qint64 kReadAhead = 1024 * 1024;

}  // namespace

AnswerBound* AnswerBound::watch(QNetworkReply* reply, qint64 limit) { return new AnswerBound(reply, limit); }

AnswerBound::AnswerBound(QNetworkReply* reply, qint64 limit) : QObject(reply), reply_(reply), limit_(limit) {
  reply->setReadBufferSize(std::min(kReadAhead, limit + 1));
  connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerBound::onHeaders);
  connect(reply, &QNetworkReply::readyRead, this, &AnswerBound::read);
}

// Nothing may throw through the reply's signals: a body that cannot be held is refused.
void AnswerBound::onHeaders() {
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (!length.isValid()) return;
  if (length.toLongLong() > limit_) return refuse();
  // A body Qt does not unpack arrives at its announced length: its room is made once.
  try {
    if (!reply_->hasRawHeader("Content-Encoding")) body_.reserve(length.toLongLong());
  } catch (const std::bad_alloc&) {
    refuse();
  }
}

void AnswerBound::read() {
  if (exceeded_) return;
  if (reply_->bytesAvailable() > limit_ - body_.size()) return refuse();
  try {
    body_ += reply_->readAll();
  } catch (const std::bad_alloc&) {
    refuse();
  }
}

void AnswerBound::refuse() {
  if (exceeded_) return;
  exceeded_ = true;
  body_ = QByteArray();
  if (reply_->isRunning()) reply_->abort();  // finishes the reply at once
}

QByteArray AnswerBound::takeBody() {
  read();
  return exceeded_ ? QByteArray() : std::exchange(body_, QByteArray());
}

}  // namespace qzx
