#include "cores/services/run_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <vector>

namespace qzx {

namespace {

struct Scope {
  QPointer<QObject> owner;
  std::vector<std::function<void()>> ends;
};

Scope& scope() {
  static Scope kept;  // a pointer and functions: nothing of Qt's that a static destructor could reach
  return kept;
}

}  // namespace

QObject* RunScope::owner() {
  Scope& s = scope();
  if (!s.owner) s.owner = new QObject;
  return s.owner;
}

void RunScope::atEnd(std::function<void()> end) { scope().ends.push_back(std::move(end)); }

void RunScope::end() {
  Scope& s = scope();
  // An end may ask for something of the run again (a cache it clears, say): it is ended too.
  while (!s.ends.empty() || s.owner) {
    while (!s.ends.empty()) {
      std::function<void()> end = std::move(s.ends.back());
      s.ends.pop_back();
      end();
    }
    delete s.owner.data();
  }
  if (!QCoreApplication::instance()) return;
  // Replies, network managers and the browser's process, whose deletion waited for a turn of the
  // loop that no longer comes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The threads Qt scales and converts pictures on wait idle for half a minute before they end.
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace qzx
