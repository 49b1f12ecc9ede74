#pragma once

// A real redis-server on 127.0.0.1 at a free port, as a child process without persistence, that
// a test can stop and start again on the same port or freeze (SIGSTOP: its connections stay open
// and go silent), and a small synchronous client to publish and to ask who listens.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qzx {

class RedisFixture {
 public:
  // Picks a free port; start() launches the server.
  RedisFixture();
  ~RedisFixture();
  RedisFixture(const RedisFixture&) = delete;
  RedisFixture& operator=(const RedisFixture&) = delete;

  quint16 port() const { return port_; }
  QString host() const { return QStringLiteral("127.0.0.1"); }

  // Starts the server and waits until it answers PING. Throws std::runtime_error when it does not.
  void start();
  // Stops the server (its clients see their connections closed) and waits for it to exit. A
  // frozen server is killed.
  void stop();
  void restart() {
    stop();
    start();
  }
  bool isRunning() const;
  // Ends it at once with SIGKILL: its clients get no goodbye. start() brings it back on the port.
  void kill();
  // SIGSTOP and SIGCONT: while frozen the system still takes new connections for it, but nothing
  // is answered.
  void freeze();
  void thaw();
  bool isFrozen() const { return frozen_; }
  // The ids of the connections subscribed to a channel (CLIENT LIST TYPE pubsub).
  QList<qint64> subscriberIds() const;

  // PUBLISH: the number of subscribers that received the message; -1 when the server is down or
  // frozen.
  qint64 publish(const QByteArray& channel, const QByteArray& message) const;
  // PUBSUB NUMSUB for the channel; -1 when the server is down or frozen.
  qint64 subscriberCount(const QByteArray& channel) const;
  // Runs the event loop until the channel has exactly `count` subscribers.
  bool waitForSubscribers(const QByteArray& channel, qint64 count, int timeoutMs = 5000) const;

  static quint16 freePort();

 private:
  qint64 integerCommand(const QList<QByteArray>& parts) const;

  struct Client;

  quint16 port_ = 0;
  bool frozen_ = false;
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  mutable std::unique_ptr<Client> client_;  // kept open between commands, dropped with the server
};

}  // namespace qzx
