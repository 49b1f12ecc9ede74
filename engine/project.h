#pragma once

#include "engine/export.h"

#include <QString>

#include <string>
#include <vector>

namespace qzx::engine {

// What the host tells the engine at start: where the application's data folder is and the
// arguments for the application's entry. A relative data folder is resolved against the folder
// of the running executable; an absolute one is taken as it is.
//
// Layout of the data folder:
//   <data>/app.so      the compiled application library
//   <data>/assets/     the application's assets ("audio/notice_default.mp3" lives in
//                      <data>/assets/audio/notice_default.mp3)
class QZX_ENGINE_API Project {
 public:
  explicit Project(const QString& dataFolder);

  QString dataPath() const { return dataPath_; }
  QString assetsPath() const;
  QString applicationPath() const;

  // The entry-point arguments, UTF-8 texts. The project keeps its own copy.
  void setEntryArguments(const std::vector<std::string>& arguments) { entryArguments_ = arguments; }
  const std::vector<std::string>& entryArguments() const { return entryArguments_; }

  static constexpr const char* kAssetsFolderName = "assets";
  static constexpr const char* kApplicationFileName = "app.so";

 private:
  QString dataPath_;
  std::vector<std::string> entryArguments_;
};

}  // namespace qzx::engine
