#pragma once

// The print loop of the actions a user starts: one attempt with every line, then up to three more
// with the lines the previous attempt left, each after the user answers the retry question.

#include "models/order_time_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <functional>

namespace qzx {

namespace print_retry {

inline constexpr int kMaxAttempts = 4;

// Prints some lines and answers those not printed. Taken by reference: GCC 12 can misplace a
// by-value temporary of a call inside a coroutine loop.
using Attempt = std::function<QCoro::Task<QList<LineItemModel>>(const QList<LineItemModel>&)>;
// Whether to make the next attempt.
using Ask = std::function<QCoro::Task<bool>()>;

// The lines still unprinted after the last attempt (empty when all printed). Without `ask` the
// attempts follow one another at once.
QCoro::Task<QList<LineItemModel>> run(QList<LineItemModel> lines, Attempt attempt, Ask ask = {});

}  // namespace print_retry

}  // namespace qzx
