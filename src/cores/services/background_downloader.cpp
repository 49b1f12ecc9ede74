/*
 * Keeps a process-wide registry mapping names to weak QPointers, so a deleted port reads as null
 * and its name can be taken again. The downloader's callback registration always throws.
 */
#include "cores/services/background_downloader.h"

#include <QHash>
#include <QPointer>

namespace qzx {

namespace {

QHash<QString, QPointer<MessagePort>>& ports() {
  static QHash<QString, QPointer<MessagePort>> registry;
  return registry;
}

}  // namespace

namespace MessagePorts {

bool registerPortWithName(MessagePort* port, const QString& name) {
  auto& registry = ports();
  const auto it = registry.find(name);
  // A port that has gone leaves its name free.
  if (it != registry.end() && !it->isNull()) return false;
  registry.insert(name, port);
  return true;
}

bool removePortNameMapping(const QString& name) { return ports().remove(name) > 0; }

// A missing name and a deleted port both give nullptr.
MessagePort* lookupPortByName(const QString& name) { return ports().value(name).data(); }

}  // namespace MessagePorts

void BackgroundDownloader::registerCallback(ProgressCallback) { throw DownloaderUnavailable(); }

}  // namespace qzx
