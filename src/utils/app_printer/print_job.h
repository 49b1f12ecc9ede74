#pragma once

// The job loop shared by kitchen tickets, printer-text return bills and HTML return bills:
// printers one after another, tickets one after another on one connection per printer; the
// first failure ends the job and the lines not printed are answered.

#include "models/order_time_model.h"
#include "utils/app_printer/printer_connection.h"

#include <QDateTime>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace qzx {

// The table name a ticket is printed for; empty for a line without a table.
inline QString tableNameOf(const LineItemModel& line) { return line.table ? line.table->name : QString(); }

namespace print_job {

// One printer and its tickets; each ticket covers some of the job's lines (by position).
struct Batch {
  PrinterModel printer;
  QList<QList<qsizetype>> tickets;
};

// Builds and sends one ticket; answers none when it was handed over, else the reason.
using SendTicket =
    std::function<QCoro::Task<std::optional<QString>>(QList<LineItemModel> lines, PrinterConnection* connection)>;

struct Job {
  QString action;                 // the diagnostic record's action
  std::optional<bool> isCancel;   // written into the record's request when set
  QList<LineItemModel> lines;     // as the caller gave them
  QList<Batch> batches;           // lines in no batch are neither printed nor answered
  SendTicket send;
};

QCoro::Task<QList<LineItemModel>> run(Job job);

// A return bill: one ticket per table on the one bill printer.
Job perTableJob(QList<LineItemModel> lines, PrinterModel printer, SendTicket send);

// Positions of the lines grouped by a key (value equality), groups in first-seen order. A group
// is found through the key's hash (equal keys hash alike) and confirmed by equality.
template <class Key, class KeyOf>
QList<std::pair<Key, QList<qsizetype>>> groupBy(const QList<LineItemModel>& lines, KeyOf keyOf) {
  QList<std::pair<Key, QList<qsizetype>>> groups;
  QMultiHash<std::size_t, qsizetype> groupsByHash;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    Key key = keyOf(lines[i]);
    const std::size_t hash = rec::Codec<Key>::hash(key, 0);
    qsizetype group = -1;
    const auto [first, last] = std::as_const(groupsByHash).equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (groups[*it].first == key) {
        group = *it;
        break;
      }
    }
    if (group < 0) {
      groupsByHash.insert(hash, groups.size());
      groups.append({std::move(key), {i}});
    } else {
      groups[group].second.append(i);
    }
  }
  return groups;
}

// Ticket header texts from the stored login data.
QString restaurantName();     // the app title when none is stored
QString restaurantAddress();  // "=========" when none is stored
// "Monday, 06/01/2025 08:05:00": English weekday names whatever the system locale.
QString dateLine(const QDateTime& when);

}  // namespace print_job

}  // namespace qzx
