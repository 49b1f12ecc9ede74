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
// within the answer limit is a stream error. TCP keepalive is on as a second line.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QTcpSocket;
struct redisReader;

namespace qzx {

class RedisSubscriber : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kAttemptLimit{std::chrono::seconds(10)};
  static constexpr std::chrono::milliseconds kPingInterval{std::chrono::seconds(5)};
  static constexpr std::chrono::milliseconds kAnswerLimit{std::chrono::seconds(5)};

  struct Limits {
    // From open() to the server's confirmation: a host that drops the packets, or a peer that
    // takes the connection and never answers, fails here instead of at the system's TCP limit.
    std::chrono::milliseconds attempt = kAttemptLimit;
    // How often the subscribed connection is asked PING, and how long it may stay silent while
    // a PING is unanswered. A silent connection is noticed within the sum of the two.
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
  bool replyTooDeep_ = false;  // the reader's last error was a reply nested past our bound
  QTimer attemptTimer_;
  QTimer pingTimer_;
  QTimer answerTimer_;
};

}  // namespace qzx
