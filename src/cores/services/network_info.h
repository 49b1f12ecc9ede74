#pragma once

// The computer's Wi-Fi address and network name, for the login screen's device box.

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

class NetworkInfo {
 public:
  virtual ~NetworkInfo() = default;
  // The IPv4 address of a Wi-Fi interface that is up, or none.
  virtual QCoro::Task<std::optional<QString>> wifiAddress() = 0;
  // The name of the Wi-Fi network the computer is connected to, or none when the system reports none.
  virtual QCoro::Task<std::optional<QString>> wifiName() = 0;
};

// Addresses from QNetworkInterface; the network name from the system's Wi-Fi tool ("netsh" on
// Windows, NetworkManager's "nmcli" elsewhere), asked with a time limit.
class SystemNetworkInfo : public NetworkInfo {
 public:
  QCoro::Task<std::optional<QString>> wifiAddress() override;
  QCoro::Task<std::optional<QString>> wifiName() override;

  // The network name in the tools' answers ("nmcli -t -f ACTIVE,SSID device wifi",
  // "netsh wlan show interfaces").
  static std::optional<QString> ssidFromNmcli(const QByteArray& output);
  static std::optional<QString> ssidFromNetsh(const QString& output);

  static constexpr int kToolTimeLimitMs = 3000;
};

}  // namespace qzx
