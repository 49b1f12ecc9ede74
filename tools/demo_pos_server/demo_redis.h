#pragma once

// The demo's own redis-server (no persistence), started as a child that ends with the demo, and
// a connection to publish on it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct redisContext;

namespace qzx {

class DemoRedis {
 public:
  // Port 0 picks a free one.
  DemoRedis(QString host, quint16 port);
  ~DemoRedis();
  DemoRedis(const DemoRedis&) = delete;
  DemoRedis& operator=(const DemoRedis&) = delete;

  // Starts the server and waits until it answers PING; throws std::runtime_error otherwise.
  void start();
  quint16 port() const { return port_; }

  // PUBLISH; the number of subscribers reached, -1 when the server cannot be reached.
  qint64 publish(const QByteArray& channel, const QByteArray& message);

 private:
  bool connect();

  QString host_;
  quint16 port_;
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  redisContext* context_ = nullptr;
};

}  // namespace qzx
