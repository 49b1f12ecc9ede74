/*
 * Resolves the data folder once, then derives the assets and application paths by appending fixed
 * names.
 */
#include "engine/project.h"

#include <QCoreApplication>
#include <QDir>

namespace qzx::engine {

Project::Project(const QString& dataFolder) {
  const QDir base(QCoreApplication::applicationDirPath());
  // An absolute folder passes through absoluteFilePath unchanged.
  dataPath_ = QDir::cleanPath(base.absoluteFilePath(dataFolder));
}

QString Project::assetsPath() const { return dataPath_ + u'/' + QLatin1String(kAssetsFolderName); }

QString Project::applicationPath() const {
  return dataPath_ + u'/' + QLatin1String(kApplicationFileName);
}

}  // namespace qzx::engine
