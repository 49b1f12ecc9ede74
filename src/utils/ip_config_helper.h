#pragma once

#include <QString>

namespace qzx {

// The server host, taken from the stored server address at every call.
class IPConfigHelper {
 public:
  static IPConfigHelper& instance();
  QString getIP() const;
  // The host part of a server address.
  static QString hostOf(const QString& address);
};

}  // namespace qzx
