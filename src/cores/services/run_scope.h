#pragma once

// What the program keeps for its whole run ends in one ordered step while the QApplication still
// stands: the REST client with its network managers (so that Qt's network thread is joined), the
// browser of the HTML bill, the shared network access of the profile pictures, the caches of
// fonts and pictures. Nothing of it is left for the static destructors or for ~QCoreApplication,
// which run with no event loop and after the platform has gone. The application ends its run when
// the engine lets it go; the test programs end theirs before their QApplication goes.
//
//   static QPointer<Thing> shared;
//   if (!shared) shared = new Thing(RunScope::owner());   // a QObject kept for the run
//
//   static RunLocal<Fonts> fonts;                          // a value kept for the run
//   if (fonts->scale != Responsive::scale()) ...
//
// What is asked for after the end starts a new run, which a later end ends again.

#include <functional>
#include <utility>

class QObject;

namespace qzx {

class RunScope {
 public:
  // The parent of the QObjects kept for the run: they go with it at the end.
  static QObject* owner();
  // `end` runs at the end of the run, the newest first, before the owner's children go.
  static void atEnd(std::function<void()> end);
  // Ends the run: the functions given to atEnd, the owner with its children, the objects whose
  // deletion was posted, and the idle threads of Qt's shared thread pool. Afterwards no thread
  // but the calling one remains of what the run started.
  static void end();
};

// A value made at its first use and destroyed at the end of the run. A static of this type holds
// only a pointer, so nothing of the value is left for the static destructors.
template <class T>
class RunLocal {
 public:
  T& operator*() {
    if (!value_) {
      value_ = new T();
      RunScope::atEnd([this] { delete std::exchange(value_, nullptr); });
    }
    return *value_;
  }
  T* operator->() { return &**this; }

 private:
  T* value_ = nullptr;
};

}  // namespace qzx
