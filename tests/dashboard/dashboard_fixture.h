#pragma once

// The overview state holder in its own container, against a fake POS server on 127.0.0.1 with
// fake printers on other loopback addresses, a fresh settings store and scripted dialogs. The
// timeline records what the page would see: each change of the event value and each dialog.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "cores/providers/app_providers.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "support/await_task.h"
#include "support/demo_data.h"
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

class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    server = std::make_unique<FakePosServer>();
    LocalStorage::setApiUrl(server->baseUrl());
    ApiConfig::changeApi(server->baseUrl());
    setTicketMode(false);
    // Unreachable printers fail fast.
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::milliseconds(400));
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) { logs << log; });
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

  template <class T>
  static T run(QCoro::Task<T> task) {
    return test_support::awaitTask(std::move(task));
  }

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

  // The bodies of the status updates the server received.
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
  // Whether any ticket carries a line with this text.
  static bool anyTicketSays(const QList<DecodedTicket>& tickets, const QString& text) {
    for (const auto& t : tickets)
      if (t.texts().contains(text)) return true;
    return false;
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
