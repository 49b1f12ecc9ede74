#pragma once

// Makes a folder read-only for this process for the life of the object: its write bits go and,
// since root writes anywhere, a process running as root takes an unprivileged file-system identity
// on this thread (setfsuid) until the object ends. The folder's files stay readable.

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

namespace qzx {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(QString path) : path_(std::move(path)) {
    permissions_ = QFile::permissions(path_);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
    if (::geteuid() == 0) {
      ::setfsgid(kNobody);
      ::setfsuid(kNobody);
      dropped_ = true;
    }
  }
  ~ReadOnlyFolder() {
    if (dropped_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
    QFile::setPermissions(path_, permissions_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  QString path_;
  QFile::Permissions permissions_;
  bool dropped_ = false;
};

}  // namespace qzx
