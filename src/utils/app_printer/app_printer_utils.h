#pragma once

#include "configs/enums.h"
#include "models/order_time_model.h"
#include "utils/app_printer/esc_pos_builder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

class PrinterConnection;

// Printer-text tickets: kitchen and cancel tickets (one per line, on the line's printer) and
// the return bill (one per table, on the main bill printer).
class AppPrinterUtils {
 public:
  static QCoro::Task<QList<LineItemModel>> printItems(bool isCancel, QList<LineItemModel> lines);
  static QCoro::Task<QList<LineItemModel>> printBillReturnItems(QList<LineItemModel> lines, PrinterModel printer);

  // Single layout: one ticket per given line; multi-line layout: one ticket for all of them.
  // True when the (last) ticket was handed to the connection.
  static QCoro::Task<bool> _printOneBill(QList<LineItemModel> lines, PrinterConnection* connection, QString tableName,
                                         std::optional<QString> title, bool billSingle = false);

  // The bytes of one ticket, header to cut. Reads the stored login data and settings; throws
  // EscPosError for a text the printer cannot carry.
  static QByteArray _generatorBill(const QList<LineItemModel>& lines, const QString& notes, const QString& tableName,
                                   const std::optional<QString>& title, bool billSingle = false);

  // Item rows of the return bill in the given row style.
  static void _generatorItemsBillNormal(EscPosBuilder& builder, const QList<LineItemModel>& lines,
                                        BillReturnItemType type);
  // Item rows of kitchen and cancel tickets.
  static void _generatorSingleBill(EscPosBuilder& builder, const QList<LineItemModel>& lines);
  // Rows of a combo's parts.
  static void _generatorComboItemsBill(EscPosBuilder& builder, const QList<LineItemModel>& children);

  // Builds and sends one ticket; none when handed over, else the reason.
  static QCoro::Task<std::optional<QString>> sendTicket(QList<LineItemModel> lines, PrinterConnection* connection,
                                                        QString tableName, std::optional<QString> title,
                                                        bool billSingle);
};

}  // namespace qzx
