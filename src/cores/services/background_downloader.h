#pragma once

// The process-wide registry of named message ports, and the background downloader that would
// report its progress through one. This platform has no background downloader: handing it a
// progress callback is refused.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace qzx {

// A receiving end that others reach by its registered name.
class MessagePort : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void send(const QVariant& message) { emit messageReceived(message); }

 signals:
  void messageReceived(const QVariant& message);
};

namespace MessagePorts {

// False when the name is already taken (the older registration stays).
bool registerPortWithName(MessagePort* port, const QString& name);
// False when nothing was registered under the name.
bool removePortNameMapping(const QString& name);
// The port registered under the name; none when there is none or it has gone.
MessagePort* lookupPortByName(const QString& name);

}  // namespace MessagePorts

struct DownloaderUnavailable : std::runtime_error {
  DownloaderUnavailable() : std::runtime_error("there is no background downloader on this platform") {}
};

class BackgroundDownloader {
 public:
  // The progress of a download task: its id, its status code and a progress of 0 to 100.
  using ProgressCallback = std::function<void(const QString& taskId, int status, int progress)>;
  // Always throws DownloaderUnavailable here.
  static void registerCallback(ProgressCallback callback);
};

}  // namespace qzx
