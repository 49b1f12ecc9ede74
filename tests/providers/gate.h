#pragma once

// A load that completes only when the test opens it, so tests choose the order in which loads end.

#include "support/event_spin.h"

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

using namespace qzx;

class Gate : public QObject {
  Q_OBJECT
 public:
  QCoro::Task<> wait() {
    if (!open_) co_await qCoro(this, &Gate::opened);
  }
  void open() {
    open_ = true;
    emit opened();
  }
  bool isOpen() const { return open_; }

 signals:
  void opened();

 private:
  bool open_ = false;
};
