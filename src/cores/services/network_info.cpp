/*
 * Finds the machine's Wi-Fi IPv4 address from Qt's interface list. The network name comes from
 * running the platform's Wi-Fi tool as a child process and parsing its text. runTool bounds the
 * tool by kToolTimeLimitMs and turns a missing program, a timeout or a nonzero exit into no
 * answer, which wifiName passes on as none. The parsers are static so they can be fed captured
 * output directly.
 */
#include "cores/services/network_info.h"

#include <QAbstractSocket>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <qcoro/qcorosignal.h>

#include <chrono>

#include <memory>

namespace qzx {

namespace {

// Qt's Wifi type is enough; otherwise the Linux check below decides, and other platforms answer
// false.
bool isWifi(const QNetworkInterface& interface) {
  if (interface.type() == QNetworkInterface::Wifi) return true;
#ifdef Q_OS_LINUX
  // Qt reports Wi-Fi adapters on Linux as Ethernet; the kernel marks them in sysfs.
  const QString sys = QStringLiteral("/sys/class/net/") + interface.name();
  return QFileInfo::exists(sys + QStringLiteral("/wireless")) || QFileInfo::exists(sys + QStringLiteral("/phy80211"));
#else
  return false;
#endif
}

// The tool's standard output, or none when it is not installed, fails or does not finish in time.
QCoro::Task<std::optional<QByteArray>> runTool(QString program, QStringList arguments) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) co_return std::nullopt;
  // The unique_ptr deletes the process on every co_return, including after a timeout.
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->start(path, arguments, QIODevice::ReadOnly);
  // Waits for finished within the time limit; an empty result means the limit passed first.
  const auto finished = co_await qCoro(process.get(), &QProcess::finished,
                                       std::chrono::milliseconds(SystemNetworkInfo::kToolTimeLimitMs));
  if (!finished) {
    // A timed-out tool is killed and given up to 500 ms to exit before the process object is
    // destroyed.
    process->kill();
    process->waitForFinished(500);
    co_return std::nullopt;
  }
  // A crash or any nonzero exit code discards the output.
  if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) co_return std::nullopt;
  co_return process->readAllStandardOutput();
}

// The system's Wi-Fi tool and its question. (Kept out of the coroutines: string literals in a
// coroutine's initializer lists trip g++ 12.)
QString wifiTool() {
#ifdef Q_OS_WIN
  return QStringLiteral("netsh");
#else
  return QStringLiteral("nmcli");
#endif
}

QStringList wifiToolArguments() {
#ifdef Q_OS_WIN
  return {QStringLiteral("wlan"), QStringLiteral("show"), QStringLiteral("interfaces")};
#else
  return {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("ACTIVE,SSID"), QStringLiteral("device"),
          QStringLiteral("wifi")};
#endif
}

std::optional<QString> ssidFromToolOutput(const QByteArray& output) {
#ifdef Q_OS_WIN
  return SystemNetworkInfo::ssidFromNetsh(QString::fromLocal8Bit(output));
#else
  return SystemNetworkInfo::ssidFromNmcli(output);
#endif
}

}  // namespace

QCoro::Task<std::optional<QString>> SystemNetworkInfo::wifiAddress() {
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    const auto flags = interface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack) || !isWifi(interface))
      continue;
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      const QHostAddress ip = entry.ip();
      // The first IPv4 non-loopback address of the first matching interface wins; IPv6 entries are
      // skipped.
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) co_return ip.toString();
    }
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SystemNetworkInfo::wifiName() {
  const auto output = co_await runTool(wifiTool(), wifiToolArguments());
  if (!output) co_return std::nullopt;
  co_return ssidFromToolOutput(*output);
}

std::optional<QString> SystemNetworkInfo::ssidFromNmcli(const QByteArray& output) {
  // Terse mode: "yes:<ssid>" for the active network, with ':' and '\' escaped by a backslash.
  for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String("yes:"))) continue;
    QString ssid;
    const QString rest = trimmed.mid(4);
    // A backslash skips itself and keeps the next character, so "yes:My\:Net" yields "My:Net"; a
    // trailing lone backslash is kept as it is.
    for (qsizetype i = 0; i < rest.size(); ++i) {
      if (rest[i] == QLatin1Char('\\') && i + 1 < rest.size()) ++i;
      ssid += rest[i];
    }
    // An active line whose name is empty is passed over, and later lines are tried.
    if (!ssid.isEmpty()) return ssid;
  }
  return std::nullopt;
}

std::optional<QString> SystemNetworkInfo::ssidFromNetsh(const QString& output) {
  // "    SSID                   : Kitchen WiFi" (the BSSID line has another name).
  for (const QString& line : output.split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // Only the text before the first colon is the key, so an SSID containing colons survives
    // whole; the BSSID line fails the exact match.
    if (colon < 0 || line.left(colon).trimmed() != QLatin1String("SSID")) continue;
    const QString ssid = line.mid(colon + 1).trimmed();
    if (!ssid.isEmpty()) return ssid;
  }
  return std::nullopt;
}

}  // namespace qzx
