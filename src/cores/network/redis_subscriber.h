#pragma once

// A Redis publish/subscribe client for one channel: RESP over a QTcpSocket, read with hiredis'
// reply reader. Event driven, so an attempt can be dropped at any moment without leaving a
// suspended coroutine behind: close() or destruction silences it at once.
//
// One object makes one attempt. open() ends in exactly one of subscribed() or failed(), never
// inside open() itself, and within the attempt limit. After subscribed(), every pushed array
// comes as message() (the answers to its own PINGs excepted), and the stream ends with exactly
// one of streamError() or streamEnded(). Nothing is emitted after that or after close().
//
// A connection can go silent without being closed (the server frozen, a half-open connection
// after a router restart or a pulled cable, a firewall dropping idle connections). The
// subscribed connection is therefore asked PING every few seconds; an answer that does not come
// within the answer limit is a stream error, whatever else arrives meanwhile: only whole replies
// count, so a peer that keeps a reply going a byte at a time is silent too. TCP keepalive is on
// as a second line.
//
// Every reply is bounded in depth, elements and bytes as its headers arrive (kReplyLevels,
// kReplyElements, kReplyBytes); a reply past them is a protocol error, a stream error like any
// other, so the connection never holds more than one reply's bound and one read.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QTcpSocket;
struct redisReader;

namespace qzx {

struct RedisReplyUse;

class RedisSubscriber : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kAttemptLimit{std::chrono::seconds(10)};
  static constexpr std::chrono::milliseconds kPingInterval{std::chrono::seconds(5)};
  static constexpr std::chrono::milliseconds kAnswerLimit{std::chrono::seconds(5)};

  // The bounds of one reply. A subscriber is sent arrays of two to four short elements (a
  // confirmation, a message, a pattern message, a PONG), nested two levels, with a notice of a
  // few hundred bytes. hiredis 0.14 itself takes up to INT_MAX elements and bulk strings up to
  // SIZE_MAX bytes, and keeps what arrives until the reply is whole (its `maxbuf` only says when
  // an emptied buffer is given back), so the bounds are kept here, wide enough never to be met
  // by what a server sends, close enough that a peer cannot make the station hold much:
  // - nesting: four levels, twice a message's; hiredis' own bound differs between versions.
  static constexpr int kReplyLevels = 4;
  // - elements: 64 over all the reply's arrays, sixteen times a pattern message's four, checked
  //   at each array's header, before the first element arrives.
  static constexpr qint64 kReplyElements = 64;
  // - bytes: 1 MiB over all the reply's strings, thousands of times a notice, checked at a bulk
  //   string's header before its bytes are kept, and for a line (a status, an error, an integer)
  //   by the bytes held while its end has not come.
  static constexpr qint64 kReplyBytes = qint64{1} << 20;
  // The most read from the socket at once, and what the socket itself may buffer.
  static constexpr qint64 kReadPiece = qint64{64} << 10;

  struct Limits {
    // From open() to the server's confirmation: a host that drops the packets, or a peer that
    // takes the connection and never answers, fails here instead of at the system's TCP limit.
    std::chrono::milliseconds attempt = kAttemptLimit;
    // How often the subscribed connection is asked PING, and how long the answer may take,
    // whatever else the connection sends meanwhile. A silent connection is noticed within the sum
    // of the two.
    std::chrono::milliseconds pingInterval = kPingInterval;
    std::chrono::milliseconds answer = kAnswerLimit;
  };

  explicit RedisSubscriber(QObject* parent = nullptr);
  explicit RedisSubscriber(Limits limits, QObject* parent = nullptr);
  ~RedisSubscriber() override;

  // Connects and subscribes; the attempt counts as made once the server confirms the
  // subscription.
  void open(const QString& host, qint64 port, const QByteArray& channel);
  // Ends the subscription and closes the connection; silent from here on.
  void close();

  bool isSubscribed() const { return phase_ == Phase::subscribed; }
  bool isOpen() const { return phase_ == Phase::connecting || phase_ == Phase::subscribing || isSubscribed(); }

  // The most bytes the reply reader has held at once since open(): what a peer could make the
  // connection keep, at most about a reply's bytes and one read piece.
  qint64 mostBytesHeld() const { return mostBytesHeld_; }

  // A command as RESP: an array of bulk strings.
  static QByteArray command(const QList<QByteArray>& parts);

 signals:
  void subscribed();
  void failed(const QString& error);
  // The elements of a pushed array (kind, channel, payload for a published message).
  void message(const QList<QByteArray>& elements);
  void streamError(const QString& error);
  void streamEnded();

 private:
  enum class Phase { idle, connecting, subscribing, subscribed, finished };

  void onConnected();
  void onReadyRead();
  // Takes the whole replies the reader holds; false once the attempt or stream has ended.
  bool readReplies();
  void onSocketError();
  void onDisconnected();
  void onAttemptLimit();
  void sendPing();
  void onSilent();
  // Ends the attempt or the stream with its one final signal.
  void finish(const QString& error, bool ended);
  void release();

  Limits limits_;
  Phase phase_ = Phase::idle;
  QByteArray channel_;
  QTcpSocket* socket_ = nullptr;
  redisReader* reader_ = nullptr;
  std::unique_ptr<RedisReplyUse> replyUse_;  // the reply under way, counted by the reader's callbacks
  qint64 mostBytesHeld_ = 0;
  QTimer attemptTimer_;
  QTimer pingTimer_;
  QTimer answerTimer_;
};

}  // namespace qzx
