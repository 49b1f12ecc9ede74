#pragma once

// A Redis publish/subscribe client for one channel: RESP over a QTcpSocket, read with hiredis'
// reply reader. Event driven, so an attempt can be dropped at any moment without leaving a
// suspended coroutine behind: close() or destruction silences it at once.
//
// One object makes one attempt. open() ends in exactly one of subscribed() or failed(), never
// inside open() itself. After subscribed(), every pushed array comes as message(), and the
// stream ends with exactly one of streamError() or streamEnded(). Nothing is emitted after that
// or after close().

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
struct redisReader;

namespace qzx {

class RedisSubscriber : public QObject {
  Q_OBJECT

 public:
  explicit RedisSubscriber(QObject* parent = nullptr);
  ~RedisSubscriber() override;

  // Connects (no time limit of its own) and subscribes; the attempt counts as made once the
  // server confirms the subscription.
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
  // Ends the attempt or the stream with its one final signal.
  void finish(const QString& error, bool ended);
  void release();

  Phase phase_ = Phase::idle;
  QByteArray channel_;
  QTcpSocket* socket_ = nullptr;
  redisReader* reader_ = nullptr;
};

}  // namespace qzx
