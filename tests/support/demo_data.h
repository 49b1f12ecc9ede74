#pragma once

// A realistic restaurant in the server's JSON forms: login answer, ten tables with open order
// calls of every status, combos, cancel requests (matched and unmatched), kitchen-done records,
// printer locations, main printers and the menu. Used by tests and by the demo POS server.
//
// Printers point wherever the caller says, so tests can aim them at fake printers on another
// loopback address than the server's.

#include "models/printer_model.h"
#include "models/record/date_time.h"
#include "models/record/json_value.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qzx {

namespace DemoData {

inline constexpr qint64 kRestaurantId = 27;

// Kitchen locations (the "/v1/printer-location" ids).
inline constexpr qint64 kHotKitchen = 1;   // "Bếp nóng"
inline constexpr qint64 kColdKitchen = 2;  // "Bếp lạnh"
inline constexpr qint64 kBar = 3;          // "Quầy bar"
inline constexpr qint64 kGrill = 4;        // "Bếp nướng"
inline const QList<qint64> kLocationIds = {kHotKitchen, kColdKitchen, kBar, kGrill};
inline constexpr int kMainPrinterCount = 2;

struct PrinterAddress {
  QString ip;
  qint64 port = -1;
};

struct PrinterSetup {
  // Defaults: the printer of location id k at host:basePort+(k-1), main printer i at host:basePort+10+i.
  QString host = QStringLiteral("127.0.0.2");
  qint64 basePort = 9100;
  QHash<qint64, PrinterAddress> kitchen;  // by location id, overrides the default
  QHash<int, PrinterAddress> main;        // by index, overrides the default
};

struct LoginSetup {
  qint64 redisPort = 6379;
  bool manager = false;
  bool qzxStatus = false;  // kitchen-ticket mode
  qint64 timeOfWish = 15;
};

// A dish of the menu. Combos list their parts (dish id, quantity per combo); location 0 means the
// dish has no kitchen printer yet.
struct Dish {
  qint64 id = 0;
  QString name;
  QString unit;
  qint64 categoryId = 0;  // a subcategory, or a category without subcategories
  qint64 location = 0;
  QList<std::pair<qint64, qint64>> parts;
  bool outOfStock = false;
};

const QList<Dish>& menu();
const Dish& dish(qint64 id);

PrinterModel kitchenPrinter(qint64 locationId, const PrinterSetup& setup = {});
PrinterModel mainPrinter(int index, const PrinterSetup& setup = {});

// "/v1/login"
Json loginAnswer(const LoginSetup& setup = {});
// "/v1/order-time": the open order calls, created minutes before `now`, every status included
// (the status filter of the query is the server's business).
Json orderTimeAnswer(const DateTime& now, const PrinterSetup& setup = {});
// "/v1/printer-location"
Json printerLocationAnswer(const PrinterSetup& setup = {});
// "/v1/printer-main"
Json printerMainAnswer(const PrinterSetup& setup = {});
// "/v1/make-waiter-restaurant-category"
Json categoryAnswer();
// "/v1/make-menu-search" (the whole menu)
Json productAnswer();

// Server time text: UTC with microseconds, as the server writes it.
QString serverTime(const DateTime& time);

}  // namespace DemoData

}  // namespace qzx
