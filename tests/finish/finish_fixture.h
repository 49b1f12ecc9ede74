#pragma once

// The return state holder in its own container, against a fake POS server on 127.0.0.1 with a
// fake main bill printer on 127.0.0.5, a fresh settings store and scripted dialogs. The timeline
// records what the page would see: each change of the event value and each dialog.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "cores/providers/app_providers.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "features/pages/finish/finish_notifier.h"
#include "support/await_task.h"
#include "support/escpos_decoder.h"
#include "support/fake_pos_server.h"
#include "support/fake_printer.h"
#include "support/scripted_screen_context.h"
#include "utils/app_printer/printer_connection.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <ostream>

// Readable failure messages for texts and records.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
template <rec::IsRecord R>
void PrintTo(const R& record, std::ostream* os) {
  *os << record.toString().toStdString();
}

class FinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    server = std::make_unique<FakePosServer>();
    LocalStorage::setApiUrl(server->baseUrl());
    ApiConfig::changeApi(server->baseUrl());
    RestaurantModel restaurant;
    restaurant.id = 27;
    restaurant.name = QStringLiteral("Nhà hàng Sen Vàng");
    LoginResponse login;
    login.restaurant = restaurant;
    LocalStorage::setDataLogin(login);
    // Unreachable printers fail fast.
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::milliseconds(400));
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) { logs << log; });
    server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    server->setAnswer("POST", "/v1/cancel-kitchen-done",
                      FakeAnswer::json(Json{{"status", 200}, {"message", "Thành công"}, {"data", nullptr}}));

    container = std::make_unique<ProviderContainer>();
    owner_ = std::make_unique<QObject>();
    container->watch(finishProvider, owner_.get(), [](const FinishState&) {});
    container->listen(finishProvider.select(&FinishState::event), owner_.get(),
                      [this](FinishEvent, FinishEvent next) { timeline << rec::enumName(next); });
    QObject::connect(&screen, &ScriptedScreenContext::dialogOpened, owner_.get(), [this](int index) {
      timeline << (screen.dialogs()[index].kind == ScriptedScreenContext::Kind::confirmAction
                       ? QStringLiteral("ask")
                       : QStringLiteral("dialog"));
    });
  }

  void TearDown() override {
    owner_.reset();
    container.reset();
    server->clearScripts();
    server->setDefaultAnswer(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          server->answerHeld(FakeAnswer::json(Json::object()));
          return restClient().exchangesInFlight() == 0;
        },
        5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FirestoreService::setObserverForTesting(nullptr);
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::seconds(5));
    server.reset();
  }

  FinishNotifier& holder() { return container->notifier(finishProvider); }
  const FinishState& state() { return holder().state(); }

  template <class T>
  static T run(QCoro::Task<T> task) {
    return test_support::awaitTask(std::move(task));
  }

  // Serves these order calls (and kitchen-done records) as the order query's answer.
  void serveOrders(const QList<OrderTimeModel>& calls, const QList<KitchenDoneDataModel>& done = {}) {
    OrderTimeResponse answer;
    answer.message = QStringLiteral("Thành công");
    answer.orderTimes = calls;
    answer.kitchenDoneData = done;
    server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(answer.toJson()));
  }
  // Reloads the return data set and answers what it delivered.
  OrderTimeResponse reloadOrders() {
    container->refresh(orderTimeForDashboardAndFinishProvider);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 5000));
    return container->read(orderTimeForDashboardAndFinishProvider).value();
  }
  // The line of the delivered data with this id, as the page hands it over.
  static LineItemModel delivered(const OrderTimeResponse& data, qint64 id) {
    for (const auto& call : data.orderTimes)
      for (const auto& line : call.items) {
        if (line.id == id) return line;
        for (const auto& part : line.comboItems)
          if (part.id == id) return part;
      }
    throw std::logic_error("no such line delivered");
  }

  QList<Json> statusUpdates() const {
    QList<Json> out;
    for (const auto& r : server->requestsTo("POST", "/v1/update-status-item")) out << r.json();
    return out;
  }

  static QList<qint64> ids(const QList<LineItemModel>& lines) {
    QList<qint64> out;
    for (const auto& l : lines) out << l.id;
    return out;
  }

 public:
  static TableModel table(qint64 id, const QString& name) {
    TableModel t;
    t.id = id;
    t.name = name;
    return t;
  }
  static PrinterModel kitchen(const QString& name, qint64 port = 9100,
                              const QString& ip = QStringLiteral("10.0.0.20")) {
    return PrinterModel{.name = name, .ip = ip, .port = port};
  }
  // A line that waits for its dish (status 2 to 4 unless told).
  static LineItemModel waiting(qint64 id, qint64 itemId, const QString& name, qint64 quantity = 1, qint64 status = 3,
                               const PrinterModel& printer = {}, const QString& category = {}) {
    LineItemModel l;
    l.id = id;
    l.itemId = itemId;
    l.name = name;
    l.quantity = quantity;
    l.status = status;
    l.printer = printer;
    l.unit = QStringLiteral("đĩa");
    l.categoryName = category;
    l.timesOrder = 1;
    return l;
  }
  // An order call holding the lines, each stamped with the call's table and id as the server does.
  static OrderTimeModel orderCall(qint64 id, const TableModel& at, QList<LineItemModel> lines) {
    OrderTimeModel call;
    call.id = id;
    call.time = DateTime::fromUtc(2025, 1, 6, 4, static_cast<int>(id % 60));
    call.table = at;
    call.timesOrder = 1;
    for (auto& line : lines) {
      line.table = at;
      line.orderTimeId = id;
      for (auto& part : line.comboItems) {
        part.table = at;
        part.orderTimeId = id;
      }
    }
    call.items = std::move(lines);
    return call;
  }
  static KitchenDoneModel stock(qint64 dishId, qint64 portions) {
    return KitchenDoneModel{.menuItemId = dishId, .name = QStringLiteral("Món %1").arg(dishId), .quantity = portions};
  }

 protected:
  // The dish column of every item row of the tickets (folded, as printed), ticket after ticket.
  static QStringList dishNames(const QList<DecodedTicket>& tickets) {
    QStringList out;
    for (const auto& ticket : tickets) {
      bool inItems = false;
      for (const auto& l : ticket.lines) {
        const QStringList cells = l.cells();
        if (cells.isEmpty() || cells.first().isEmpty()) continue;
        if (cells.first() == QStringLiteral("TEN MON"))
          inItems = true;
        else if (cells.first().startsWith(QStringLiteral("----")))
          inItems = false;
        else if (inItems)
          out << cells.first();
      }
    }
    return out;
  }

  std::unique_ptr<FakePosServer> server;
  std::unique_ptr<ProviderContainer> container;
  ScriptedScreenContext screen;
  QStringList timeline;
  QList<ErrorLogModel> logs;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QObject> owner_;
};
