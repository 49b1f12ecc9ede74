#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qzx {

// Runs `work` on the turn after the widget's first frame has been drawn; never when the widget
// goes before it is drawn.
inline void afterFirstFrame(QWidget* widget, std::function<void()> work) {
  class Watcher : public QObject {
   public:
    Watcher(QWidget* widget, std::function<void()> work) : QObject(widget), work_(std::move(work)) {
      widget->installEventFilter(this);
    }

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, watched, std::move(work_));
        deleteLater();
      }
      return QObject::eventFilter(watched, event);
    }

   private:
    std::function<void()> work_;
  };
  new Watcher(widget, std::move(work));
}

}  // namespace qzx
