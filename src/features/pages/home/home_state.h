/*
 * Declares the home shell's shared state record and the two enums it stores, each registered by
 * name for the record machinery. It also adds a codec so the record can hold a set of ids. The
 * codec routes every set through a sorted list, so writing, appending, hashing and text come out
 * the same for equal sets, whatever order QSet iterates in.
 */
#pragma once

#include "models/printer_model.h"
#include "models/record/record.h"

#include <QSet>

#include <algorithm>

namespace qzx {

// The page the home shell shows.
enum class PageIndexHome { dashboard, cooking, finish, dishControl };
QZX_ENUM(PageIndexHome, "dashboard", "cooking", "finish", "dishControl")

// The last notice for the user; published as normal then the notice, so a repeat is seen too.
enum class HomeRealtimeEvent { normal, noticeCancel, noticeDishLocation, noticeKitchenDone };
QZX_ENUM(HomeRealtimeEvent, "normal", "noticeCancel", "noticeDishLocation", "noticeKitchenDone")

// Sets of ids: equal by members, written as a JSON array and shown as {1, 2} in ascending order.
template <class T>
struct rec::Codec<QSet<T>> {
  static constexpr const char* expected = "List<dynamic>";
  // QSet iteration order is unspecified, and sorting gives one order for any set with the same
  // members.
  static QList<T> sorted(const QSet<T>& v) {
    QList<T> out(v.begin(), v.end());
    std::sort(out.begin(), out.end());
    return out;
  }
  static QSet<T> read(const Json& j, const char* key) {
    // Reading goes through the list codec and then drops duplicates, so [3, 1, 3] becomes the set
    // {1, 3}.
    const QList<T> list = Codec<QList<T>>::read(j, key);
    return QSet<T>(list.begin(), list.end());
  }
  static QSet<T> readView(const JsonView& v, const char* key) {
    const QList<T> list = Codec<QList<T>>::readView(v, key);
    return QSet<T>(list.begin(), list.end());
  }
  static Json write(const QSet<T>& v) { return Codec<QList<T>>::write(sorted(v)); }
  static void append(std::string& out, const QSet<T>& v) { Codec<QList<T>>::append(out, sorted(v)); }
  // Equality compares members directly, without sorting.
  static bool equal(const QSet<T>& a, const QSet<T>& b) { return a == b; }
  static std::size_t hash(const QSet<T>& v, std::size_t seed) { return Codec<QList<T>>::hash(sorted(v), seed); }
  static QString text(const QSet<T>& v) {
    QString listText = Codec<QList<T>>::text(sorted(v));
    // Keeps the list text minus its first and last characters and wraps it in braces.
    return QLatin1Char('{') + listText.mid(1, listText.size() - 2) + QLatin1Char('}');
  }
};

struct HomeState {
  PageIndexHome pageIndex = PageIndexHome::dashboard;
  qint64 timeRefresh = 10;
  QList<PrinterModel> printers;
  std::optional<PrinterModel> printerMainSelect;
  bool realtimeStatus = false;
  bool reconnectRedis = false;
  std::optional<DateTime> currentTime;
  HomeRealtimeEvent realtimeEvent = HomeRealtimeEvent::normal;
  QSet<qint64> listIdsNotice;
  bool autoPrint = false;
  bool isLoadingPrinterMain = false;
  std::optional<DateTime> autoPrintLastTime;

  // Each field is listed with its serialized key, which matches the member name.
  QZX_RECORD(HomeState,
             QZX_FIELD("pageIndex", pageIndex),
             QZX_FIELD("timeRefresh", timeRefresh),
             QZX_FIELD("printers", printers),
             QZX_FIELD("printerMainSelect", printerMainSelect),
             QZX_FIELD("realtimeStatus", realtimeStatus),
             QZX_FIELD("reconnectRedis", reconnectRedis),
             QZX_FIELD("currentTime", currentTime),
             QZX_FIELD("realtimeEvent", realtimeEvent),
             QZX_FIELD("listIdsNotice", listIdsNotice),
             QZX_FIELD("autoPrint", autoPrint),
             QZX_FIELD("isLoadingPrinterMain", isLoadingPrinterMain),
             QZX_FIELD("autoPrintLastTime", autoPrintLastTime))
};

}  // namespace qzx
