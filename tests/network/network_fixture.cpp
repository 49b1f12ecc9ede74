#include "network_fixture.h"

#include <QTcpServer>

using namespace qzx;

// Asks for any free loopback port, then closes it so nothing listens there.
quint16 NetworkTest::closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}
