#pragma once

// The push-message client of the vendor's cloud kit. The kit is never started on this system, so
// its stream of incoming messages delivers nothing; screens may still subscribe to it.

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace qzx {

struct PushMessage {
  QString messageId;
  QString title;
  QString body;
  QVariantMap data;
};

class PushMessages : public QObject {
  Q_OBJECT
 public:
  static PushMessages& instance();
  // Never true here: nothing starts the client.
  bool isStarted() const { return false; }
  // Subscriptions held now (each one a connection to messageReceived).
  int subscriberCount() const;

 signals:
  void messageReceived(const PushMessage& message);
};

}  // namespace qzx
