#pragma once

// What a run has left when it ends, as the QApplication is about to go: the threads besides the
// calling one, and among the objects the application would delete in its destructor those of the
// program. Qt's own (its event dispatcher, style, session manager, input devices, the gesture
// manager and the scrollers' press handler) are not counted, but gestures the manager still holds
// for widgets that have gone are, and so are the timers left with the event dispatcher by
// QTimer::singleShot. Header only: the probe preloaded into the program uses it too.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <unistd.h>

namespace qzx {

struct RunLeftovers {
  QStringList threads;  // their names
  QStringList objects;  // class names, as the application's children or below the gesture manager
  QStringList timers;   // Qt's single-shot timers waiting with the event dispatcher

  bool empty() const { return threads.isEmpty() && objects.isEmpty() && timers.isEmpty(); }
  QString text() const {
    return QStringLiteral("threads [%1], objects [%2], timers [%3]")
        .arg(threads.join(QStringLiteral(", ")), objects.join(QStringLiteral(", ")), timers.join(QStringLiteral(", ")));
  }
};

// The threads of this process other than the main one. A thread just joined may stay listed a
// moment longer: the list is read again for up to two seconds until it is empty.
inline QStringList otherThreads() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  QStringList names;
  for (int look = 0; look < 40; ++look) {
    names.clear();
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (task.toLongLong() == ::getpid()) continue;
      QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
      names << (comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : task);
    }
    if (names.isEmpty()) break;
    QThread::msleep(50);
  }
  return names;
}

inline RunLeftovers runLeftovers() {
  RunLeftovers left;
  left.threads = otherThreads();
  for (QObject* child : QCoreApplication::instance()->children()) {
    const QString name = QString::fromLatin1(child->metaObject()->className());
    if (name == QLatin1String("QGestureManager")) {
      for (QObject* gesture : child->children())
        left.objects << QString::fromLatin1(gesture->metaObject()->className());
    } else if (name.startsWith(QLatin1String("qzx::")) || child->inherits("QNetworkAccessManager") ||
               child->inherits("QTimer") || child->inherits("QIODevice") || child->inherits("QThread")) {
      left.objects << name;
    }
  }
  if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance())
    for (QObject* child : events->children()) left.timers << QString::fromLatin1(child->metaObject()->className());
  return left;
}

}  // namespace qzx
