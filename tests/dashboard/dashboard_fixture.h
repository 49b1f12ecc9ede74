#pragma once

// The overview state holder in its own container, against a fake POS server on 127.0.0.1 with
// fake printers on other loopback addresses, a fresh settings store and scripted dialogs. The
// timeline records what the page would see: each change of the event value and each dialog.

#include "features/providers/app_providers.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "support/demo_data.h"
#include "support/escpos_decoder.h"
#include "support/fake_printer.h"
#include "support/pos_server_test.h"
#include "support/scripted_screen_context.h"

#include <gtest/gtest.h>
#include <QTest>

#include <memory>

using namespace qzx;

class DashboardTest : public PosServerTest {
 protected:
  void SetUp() override {
    PosServerTest::SetUp();
    setTicketMode(false);
    server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    server->setAnswer("POST", "/v1/confirm-cancel-line-item", FakeAnswer::raw({}, 200));

    container = std::make_unique<ProviderContainer>();
    owner_ = std::make_unique<QObject>();
    container->watch(dashboardProvider, owner_.get(), [](const DashboardState&) {});
    container->listen(dashboardProvider.select(&DashboardState::event), owner_.get(),
                      [this](DashboardEvent, DashboardEvent next) { timeline << rec::enumName(next); });
    QObject::connect(&screen, &ScriptedScreenContext::dialogOpened, owner_.get(), [this](int index) {
      switch (screen.dialogs()[index].kind) {
        case ScriptedScreenContext::Kind::message:
          timeline << QStringLiteral("message");
          break;
        case ScriptedScreenContext::Kind::confirmAction:
          timeline << QStringLiteral("ask");
          break;
        case ScriptedScreenContext::Kind::choicePrinterLocation:
          timeline << QStringLiteral("chooser");
          break;
      }
    });
  }

  void TearDown() override {
    owner_.reset();
    container.reset();
    PosServerTest::TearDown();
  }

  static void setTicketMode(bool on) {
    RestaurantModel restaurant;
    restaurant.id = DemoData::kRestaurantId;
    restaurant.name = QStringLiteral("Nhà hàng Sen Vàng");
    restaurant.qzxStatus = on;
    LoginResponse login;
    login.restaurant = restaurant;
    LocalStorage::setDataLogin(login);
  }

  DashboardNotifier& holder() { return container->notifier(dashboardProvider); }
  const DashboardState& state() { return holder().state(); }

  // Serves the demo restaurant's order calls, kitchens printing where `setup` says.
  void serveOrders(const DemoData::PrinterSetup& setup) {
    server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(DemoData::orderTimeAnswer(DateTime::now(), setup)));
  }
  // Loads the overview data set as the page would and answers it.
  OrderTimeResponse loadOrders() {
    container->refresh(orderTimeForDashboardAndFinishProvider);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 5000));
    return container->read(orderTimeForDashboardAndFinishProvider).value();
  }
  static const OrderTimeModel& call(const OrderTimeResponse& data, qint64 id) {
    for (const auto& c : data.orderTimes)
      if (c.id == id) return c;
    throw std::logic_error("no such order call");
  }


 public:
  static LineItemModel line(qint64 id, qint64 itemId, const QString& name, const PrinterModel& printer = {},
                            qint64 status = 1) {
    LineItemModel l;
    l.id = id;
    l.itemId = itemId;
    l.name = name;
    l.quantity = 1;
    l.status = status;
    l.printer = printer;
    l.unit = QStringLiteral("đĩa");
    TableModel table;
    table.id = 3;
    table.name = QStringLiteral("Bàn 3");
    l.table = table;
    l.timesOrder = 1;
    return l;
  }

 protected:
  // Whether any ticket carries a line with this text.
  static bool anyTicketSays(const QList<DecodedTicket>& tickets, const QString& text) {
    for (const auto& t : tickets)
      if (t.texts().contains(text)) return true;
    return false;
  }

  std::unique_ptr<ProviderContainer> container;
  ScriptedScreenContext screen;
  QStringList timeline;

 private:
  std::unique_ptr<QObject> owner_;
};
