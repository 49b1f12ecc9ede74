#pragma once

// The return state holder in its own container, against a fake POS server on 127.0.0.1 with a
// fake main bill printer on 127.0.0.5, a fresh settings store and scripted dialogs. The timeline
// records what the page would see: each change of the event value and each dialog.

#include "features/providers/app_providers.h"
#include "features/pages/finish/finish_notifier.h"
#include "support/escpos_decoder.h"
#include "support/fake_printer.h"
#include "support/pos_server_test.h"
#include "support/scripted_screen_context.h"

#include <gtest/gtest.h>
#include <QTest>

#include <memory>

using namespace qzx;

class FinishTest : public PosServerTest {
 protected:
  void SetUp() override {
    PosServerTest::SetUp();
    RestaurantModel restaurant;
    restaurant.id = 27;
    restaurant.name = QStringLiteral("Nhà hàng Sen Vàng");
    LoginResponse login;
    login.restaurant = restaurant;
    LocalStorage::setDataLogin(login);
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
    PosServerTest::TearDown();
  }

  FinishNotifier& holder() { return container->notifier(finishProvider); }
  const FinishState& state() { return holder().state(); }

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

  std::unique_ptr<ProviderContainer> container;
  ScriptedScreenContext screen;
  QStringList timeline;

 private:
  std::unique_ptr<QObject> owner_;
};
