#include "utils/app_printer/devtools_pipe.h"

#include <QLocalSocket>
#include <QProcess>

#include <new>

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QUuid>

#include <memory>
#include <string>

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace qzx {

DevToolsPipe::DevToolsPipe(QObject* parent) : QObject(parent) {}

DevToolsPipe::~DevToolsPipe() {
  releaseChildEnds();
  close();
}

void DevToolsPipe::adopt(QLocalSocket* commands, QLocalSocket* answers) {
  commands_ = commands;
  answers_ = answers;
  commands->setParent(this);
  answers->setParent(this);
  connect(answers, &QLocalSocket::readyRead, this, &DevToolsPipe::readAnswers);
  // The browser has gone when its answers end (its commands end with them, maybe first): what
  // it wrote before is read first.
  connect(answers, &QLocalSocket::disconnected, this, [this] {
    if (closed_) return;
    readAnswers();
    if (closed_) return;
    close();
    emit closed();
  });
}

#ifndef Q_OS_WIN

bool DevToolsPipe::attach(QProcess& process, void (*alsoInChild)()) {
  int commands[2];
  int answers[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) return false;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answers) != 0) {
    ::close(commands[0]);
    ::close(commands[1]);
    return false;
  }
  // The browser's ends are kept above 4, so that moving them onto 3 and 4 in the child cannot
  // overwrite one with the other.
  childEnds_[0] = ::fcntl(commands[1], F_DUPFD_CLOEXEC, 5);
  childEnds_[1] = ::fcntl(answers[1], F_DUPFD_CLOEXEC, 5);
  ::close(commands[1]);
  ::close(answers[1]);
  auto* ourCommands = new QLocalSocket(this);
  auto* ourAnswers = new QLocalSocket(this);
  if (childEnds_[0] < 0 || childEnds_[1] < 0 ||
      !ourCommands->setSocketDescriptor(commands[0], QLocalSocket::ConnectedState, QIODevice::ReadWrite) ||
      !ourAnswers->setSocketDescriptor(answers[0], QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    if (ourCommands->state() != QLocalSocket::ConnectedState) ::close(commands[0]);
    if (ourAnswers->state() != QLocalSocket::ConnectedState) ::close(answers[0]);
    delete ourCommands;
    delete ourAnswers;
    releaseChildEnds();
    return false;
  }
  adopt(ourCommands, ourAnswers);
  const int in = childEnds_[0];
  const int out = childEnds_[1];
  process.setChildProcessModifier([in, out, alsoInChild] {
    if (alsoInChild) alsoInChild();
    // The copies dup2 makes stay open across exec.
    ::dup2(in, 3);
    ::dup2(out, 4);
  });
  return true;
}

void DevToolsPipe::releaseChildEnds() {
  for (int& end : childEnds_) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

#else

// Windows: written for a real Windows machine (no browser runs under wine, so only the failure
// path is exercised there). The browser takes descriptors 3 and 4 from the C runtime's table of
// inherited handles in STARTUPINFO. Each direction is a named pipe of its own: the browser reads
// on one thread while it writes on another, and the system serialises blocking calls on one
// handle. A local server open to this user alone makes them; its sockets are our ends.
bool DevToolsPipe::attach(QProcess& process, void (*)()) {
  QLocalServer server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server.listen(QStringLiteral("qzx-devtools-") + QUuid::createUuid().toString(QUuid::WithoutBraces)))
    return false;
  const std::wstring name = server.fullServerName().toStdWString();
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  QLocalSocket* ours[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    HANDLE end = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
    if (end == INVALID_HANDLE_VALUE) break;
    childEnds_[i] = end;
    if (server.waitForNewConnection(5000)) ours[i] = server.nextPendingConnection();
    if (!ours[i]) break;
    ours[i]->setParent(this);  // the server deletes its own children
  }
  if (!ours[0] || !ours[1]) {
    delete ours[0];
    delete ours[1];
    releaseChildEnds();
    return false;
  }
  adopt(ours[0], ours[1]);

  // The table: a count, a flag byte a descriptor (open, pipe), then a handle a descriptor;
  // 0 to 2 are left to the standard handles.
  constexpr int count = 5;
  constexpr unsigned char openPipe = 0x01 | 0x08;
  const unsigned char flags[count] = {0, 0, 0, openPipe, openPipe};
  const HANDLE handles[count] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, childEnds_[0],
                                 childEnds_[1]};
  auto table = std::make_shared<QByteArray>();
  table->append(reinterpret_cast<const char*>(&count), sizeof count);
  table->append(reinterpret_cast<const char*>(flags), sizeof flags);
  table->append(reinterpret_cast<const char*>(handles), sizeof handles);
  process.setCreateProcessArgumentsModifier([table](QProcess::CreateProcessArguments* args) {
    args->inheritHandles = true;
    args->startupInfo->cbReserved2 = WORD(table->size());
    args->startupInfo->lpReserved2 = reinterpret_cast<LPBYTE>(table->data());
  });
  return true;
}

void DevToolsPipe::releaseChildEnds() {
  for (void*& end : childEnds_) {
    if (end) ::CloseHandle(end);
    end = nullptr;
  }
}

#endif

bool DevToolsPipe::isOpen() const {
  return !closed_ && commands_ && answers_ && commands_->state() == QLocalSocket::ConnectedState &&
         answers_->state() == QLocalSocket::ConnectedState;
}

void DevToolsPipe::send(const QByteArray& json) {
  if (!isOpen()) return;
  commands_->write(json + '\0');  // one write: the browser may act on a message as it arrives
}

void DevToolsPipe::flush() {
  if (isOpen() && commands_->bytesToWrite() > 0) commands_->waitForBytesWritten(1000);
}

void DevToolsPipe::close() {
  if (closed_) return;
  closed_ = true;
  for (QLocalSocket* socket : {commands_, answers_}) {
    if (!socket) continue;
    socket->disconnect(this);
    socket->abort();
  }
  incoming_.clear();
  scanned_ = 0;
}

void DevToolsPipe::readAnswers() {
  // A message that cannot be held in memory ends the pipe as a too long one does; nothing may
  // throw through the socket's signal.
  try {
    incoming_ += answers_->readAll();
    qsizetype start = 0;
    for (qsizetype end; (end = incoming_.indexOf('\0', scanned_)) >= 0;) {
      const QByteArray one = incoming_.mid(start, end - start);
      start = scanned_ = end + 1;
      emit message(one);
      if (closed_) return;  // a receiver closed the pipe
    }
    incoming_.remove(0, start);
    scanned_ = incoming_.size();
    if (incoming_.size() <= kMaxMessage) return;
  } catch (const std::bad_alloc&) {
    if (closed_) return;
  }
  close();
  emit closed();
}

}  // namespace qzx
