/*
 * Drives a print job printer by printer and ticket by ticket, and reports which lines were not
 * printed. perTableJob builds a Job with one batch whose tickets are groups of line positions; run
 * opens one PrinterConnection per batch, hands each ticket's lines to job.send, and stops at the
 * first failure. On failure it pushes a diagnostic record and returns the unprinted lines. Lines
 * are tracked by position into job.lines throughout, so every position must be a valid index.
 */
#include "utils/app_printer/print_job.h"

#include "configs/app_config.h"
#include "cores/network/app_exception.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"

#include <QLocale>
#include <QSet>

namespace qzx {

namespace print_job {

namespace {

// Keeps the order of the given positions, so the caller decides whether the JSON follows job
// order.
Json linesJson(const QList<LineItemModel>& lines, const QList<qsizetype>& positions) {
  Json out = Json::array();
  for (qsizetype i : positions) out.push_back(lines[i].toJson());
  return out;
}

// The request carries every line of the job, the printed positions and the positions of the batch
// that failed, as text.
void pushRecord(const Job& job, const QString& reason, const QList<qsizetype>& printed, const QList<qsizetype>& atWork) {
  Json request = Json::object();
  request["items"] = rec::listToJson(job.lines);
  if (job.isCancel) request["isCancel"] = *job.isCancel;
  request["itemsPrintDone"] = linesJson(job.lines, printed);
  request["itemsPrint"] = linesJson(job.lines, atWork);  // the lines of the printer or table being printed
  ErrorLogModel log;
  log.action = job.action;
  log.errorMessage = reason;
  log.response = Json(reason.toStdString());
  log.request = Json(rec::dumpJson(request).toStdString());
  FirestoreService::pushErrorLogs(log);
}

}  // namespace

// groupBy keeps first-seen order, so tables A, B, A give tickets {0, 2} then {1}; lines without a
// table share one ticket.
Job perTableJob(QList<LineItemModel> lines, PrinterModel printer, SendTicket send) {
  Job job;
  job.action = QStringLiteral("printBillReturnItems");
  Batch batch{std::move(printer), {}};
  for (auto& [table, positions] :
       groupBy<std::optional<TableModel>>(lines, [](const LineItemModel& l) { return l.table; }))
    batch.tickets << positions;
  job.lines = std::move(lines);
  job.batches << batch;
  job.send = std::move(send);
  return job;
}

QCoro::Task<QList<LineItemModel>> run(Job job) {
  QList<qsizetype> printed;
  QList<qsizetype> atWork;
  std::optional<QString> failure;

  for (const Batch& batch : job.batches) {
    // Reset per batch, so the record shows only the lines of the batch that failed.
    atWork.clear();
    for (const auto& t : batch.tickets) atWork << t;
    PrinterConnection connection(batch.printer);
    const bool connected = co_await connection.connect();
    // A connection that fails ends the whole job: later batches are not tried.
    if (!connected) {
      failure = QStringLiteral("Lỗi kết nối máy in: ") + batch.printer.ip + QLatin1Char(':') +
                QString::number(batch.printer.port);
      break;
    }
    for (const auto& ticket : batch.tickets) {
      QList<LineItemModel> ticketLines;
      for (qsizetype i : ticket) ticketLines << job.lines[i];
      std::optional<QString> reason;
      // Exceptions become a reason, so a throwing send ends the job like a refused ticket.
      try {
        reason = co_await job.send(ticketLines, &connection);
      } catch (const std::exception& e) {
        reason = errorText(e);
      } catch (...) {
        reason = QStringLiteral("unknown error");
      }
      if (reason) {
        failure = reason;
        break;
      }
      // A ticket counts as printed only once send has answered none.
      printed << ticket;
    }
    co_await connection.disconnect();  // closing errors do not matter: the bytes are out or the job stops
    if (failure) break;
  }

  if (!failure) co_return {};

  // Sorted so that the record lists printed lines in job order.
  std::sort(printed.begin(), printed.end());
  try {
    pushRecord(job, *failure, printed, atWork);
  } catch (...) {
    // the record is for diagnosis only; the answer matters more
  }

  QSet<qsizetype> answered;
  for (const Batch& batch : job.batches)
    for (const auto& t : batch.tickets)
      for (qsizetype i : t) answered.insert(i);
  for (qsizetype i : printed) answered.remove(i);
  QList<LineItemModel> left;
  // Walking job.lines returns lines in job order, each once even if it sits in two tickets.
  for (qsizetype i = 0; i < job.lines.size(); ++i)
    if (answered.contains(i)) left << job.lines[i];
  co_return left;
}

QString restaurantName() {
  const auto login = LocalStorage::getDataLogin();
  if (login && login->restaurant && login->restaurant->name && !login->restaurant->name->isEmpty())
    return *login->restaurant->name;
  return appConfig().title;
}

QString restaurantAddress() {
  const auto login = LocalStorage::getDataLogin();
  if (login && login->restaurant && login->restaurant->address && !login->restaurant->address->isEmpty())
    return *login->restaurant->address;
  return QStringLiteral("=========");
}

// The locale is fixed, so weekday names stay English whatever the system locale.
QString dateLine(const QDateTime& when) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(when, QStringLiteral("dddd, dd/MM/yyyy HH:mm:ss"));
}

}  // namespace print_job

}  // namespace qzx
