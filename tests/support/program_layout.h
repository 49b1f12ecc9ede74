#pragma once

// The program resolves "data" against its own folder, so a test that runs kestrow_qzx lays out a
// program folder of its own: a copy of the executable, links to the engine and plugin libraries
// beside it, and data/ with a copy of an application library when one is given.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qzx {

inline void layOutProgramFolder(const QDir& folder, const QString& hostProgram,
                                const QString& applicationLibrary = QString()) {
  const QFileInfo program(hostProgram);
  EXPECT_TRUE(QFile::copy(program.filePath(), folder.filePath(QStringLiteral("kestrow_qzx"))));
  QDirIterator libraries(program.absolutePath(), {QStringLiteral("*.so")}, QDir::Files);
  while (libraries.hasNext()) {
    const QFileInfo library(libraries.next());
    EXPECT_TRUE(QFile::link(library.absoluteFilePath(), folder.filePath(library.fileName())));
  }
  EXPECT_TRUE(folder.mkpath(QStringLiteral("data")));
  if (!applicationLibrary.isEmpty()) {
    EXPECT_TRUE(QFile::copy(applicationLibrary, folder.filePath(QStringLiteral("data/app.so"))));
  }
}

}  // namespace qzx
