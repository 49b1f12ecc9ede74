/*
 * Base fixture for the printing tests. SetUp points LocalStorage at a fresh temporary folder,
 * stores an API url and a restaurant with id 7, collects every FirestoreService diagnostic record
 * into logs_, and cuts the default printer connect timeout to 1500 ms. TearDown drops the observer
 * and sets the timeout to 5 s. Static helpers build tables and lines, edit the stored settings,
 * decode what a FakePrinter received and run coroutines to completion.
 */
#pragma once

#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "support/escpos_decoder.h"
#include "support/fake_printer.h"
#include "utils/app_printer/printer_connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <chrono>

using namespace qzx;

// A settings store in a temporary folder with the server at 127.0.0.1 and a restaurant, and
// the diagnostic records caught.
class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp stops the test before its body runs, so nothing is stored
    // outside a valid temporary folder.
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    LocalStorage::setApiUrl(QStringLiteral("http://127.0.0.1:8080/api"));
    setRestaurant(QStringLiteral("Quán Ăn Ngon"), QStringLiteral("12 Lý Thường Kiệt"));
    // The observer captures this, which is why TearDown must clear it before the fixture is
    // destroyed.
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) { logs_ << log; });
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::milliseconds(1500));
  }
  void TearDown() override {
    FirestoreService::setObserverForTesting(nullptr);
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::seconds(5));
  }

  static void setRestaurant(std::optional<QString> name, std::optional<QString> address) {
    RestaurantModel restaurant;
    restaurant.id = 7;
    restaurant.name = std::move(name);
    restaurant.address = std::move(address);
    LoginResponse login;
    login.restaurant = restaurant;
    LocalStorage::setDataLogin(login);
  }

  // The settings are read, changed and written back, so fields the change leaves alone keep their
  // stored values.
  static void setSettings(const std::function<void(AppSettings&)>& change) {
    AppSettings settings = LocalStorage::getAppSettings();
    change(settings);
    LocalStorage::setAppSettings(settings);
  }

  static TableModel table(const QString& name, qint64 id = 1) {
    TableModel t;
    t.id = id;
    t.name = name;
    return t;
  }

  // itemId is derived as 100 + id, so id 3 gives 103. status is set to 1 and timesOrder to 1, and
  // the table defaults to one named T1.
  static LineItemModel line(qint64 id, const QString& name, const PrinterModel& printer, qint64 quantity = 1,
                            const QString& unit = QStringLiteral("Phần"),
                            std::optional<TableModel> on = table(QStringLiteral("T1"))) {
    LineItemModel l;
    l.id = id;
    l.itemId = 100 + id;
    l.name = name;
    l.quantity = quantity;
    l.status = 1;
    l.printer = printer;
    l.unit = unit;
    l.table = std::move(on);
    l.timesOrder = 1;
    return l;
  }

  static QList<qint64> ids(const QList<LineItemModel>& lines) {
    QList<qint64> out;
    for (const auto& l : lines) out << l.id;
    return out;
  }

  // Tickets of everything the printer received, after its connections closed.
  static QList<DecodedTicket> tickets(const FakePrinter& printer, int connections = 1) {
    // The wait lets every expected connection close, so the bytes are complete. A timeout only
    // records a failure, and decoding goes on with whatever arrived.
    EXPECT_TRUE(printer.waitForClosed(connections));
    return EscPosDecoder::decode(printer.bytes());
  }

  template <class T>
  static T run(QCoro::Task<T>&& task) {
    // waitFor turns the event loop until the task finishes, which lets the sockets and timers
    // inside the task make progress.
    return QCoro::waitFor(std::move(task));
  }

  // QTemporaryDir deletes its folder when the fixture is destroyed.
  QTemporaryDir dir_;
  QList<ErrorLogModel> logs_;
};
