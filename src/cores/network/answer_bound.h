#pragma once

// The size bound on an answer read from the network, held while the answer arrives, before it is
// all in memory. A Content-Length over the bound refuses the answer as soon as its headers are in;
// an answer without a length (chunked) or one Qt unpacks (deflate, gzip) is refused once more bytes
// than the bound have come. A refused reply is aborted. The body is taken from the reply as it
// comes, and Qt's network thread reads only a little ahead of that, so neither Qt's buffers nor the
// body grow past the bound, however long the event loop takes to come to the reply's signals.

#include <QByteArray>
#include <QObject>

class QNetworkReply;

namespace qzx {

// Room far above any real answer: the order calls of ten thousand open lines take about 4.5 MB.
inline constexpr qint64 kAnswerLimit = 32 * 1024 * 1024;

class AnswerBound : public QObject {
 public:
  // Reads the reply's body from now on (as the reply's child): call before the event loop turns
  // again, and take the body from here, not from the reply.
  static AnswerBound* watch(QNetworkReply* reply, qint64 limit = kAnswerLimit);

  // Whether the answer went over the bound (or could not be held in memory).
  bool exceeded() const { return exceeded_; }
  // The body read, once the reply has finished; empty when it went over the bound.
  QByteArray takeBody();

 private:
  AnswerBound(QNetworkReply* reply, qint64 limit);
  void onHeaders();
  void read();
  void refuse();

  QNetworkReply* reply_;
  qint64 limit_;
  QByteArray body_;
  bool exceeded_ = false;
};

}  // namespace qzx
