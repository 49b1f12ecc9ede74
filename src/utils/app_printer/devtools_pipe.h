#pragma once

// The browser's DevTools pipe (--remote-debugging-pipe): the browser reads commands on its
// descriptor 3 and writes answers on its descriptor 4, each message a JSON text ended by a NUL
// byte. Unlike a debugging port, no other program can reach it, and the browser ends when its
// pipe closes. Here each end is a QLocalSocket on the event loop; only how the browser's ends are
// handed to it differs between systems.

#include <QByteArray>
#include <QObject>

class QLocalSocket;
class QProcess;

namespace qzx {

class DevToolsPipe : public QObject {
  Q_OBJECT

 public:
  explicit DevToolsPipe(QObject* parent = nullptr);
  ~DevToolsPipe() override;

  // Before process.start(): makes the pipe and hands the browser its ends as descriptors 3 and 4.
  // alsoInChild (POSIX only) runs in the child before it executes the browser; it must be
  // async-signal-safe. False when the pipe cannot be made.
  bool attach(QProcess& process, void (*alsoInChild)() = nullptr);
  // After process.start(): closes our copies of the browser's ends, so that its exit ends the pipe.
  void releaseChildEnds();

  bool isOpen() const;
  // Queues one message (the NUL is added here).
  void send(const QByteArray& json);
  // Waits briefly until queued messages are written (before the browser is asked to close).
  void flush();
  void close();

  // Longer messages end the pipe: no answer of ours comes near it.
  static constexpr qint64 kMaxMessage = 256 * 1024 * 1024;

 signals:
  void message(const QByteArray& json);
  // The browser's side went, or a message was too long.
  void closed();

 private:
  void adopt(QLocalSocket* commands, QLocalSocket* answers);
  void readAnswers();

  QLocalSocket* commands_ = nullptr;  // our end of the browser's descriptor 3
  QLocalSocket* answers_ = nullptr;   // our end of its descriptor 4
  QByteArray incoming_;
  qsizetype scanned_ = 0;  // bytes of incoming_ known to hold no NUL
  bool closed_ = false;
#ifdef Q_OS_WIN
  void* childEnds_[2] = {nullptr, nullptr};  // HANDLEs
#else
  int childEnds_[2] = {-1, -1};
#endif
};

}  // namespace qzx
