#pragma once

// The kitchen page inside the real home shell, in the widget tests' window: a fake POS server on 127.0.0.1 serving the
// demo restaurant (its answers can be changed between loads), a real redis-server for the real-time channel, and stored
// login data naming that Redis.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/cooking/confirm_finish_widget.h"
#include "features/pages/cooking/confirm_start_widget.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/pages/cooking/cooking_page.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/redis_fixture.h"
#include "support/home_holder.h"
#include "support/widget_fixture.h"

#include <QTest>

using namespace qzx;

namespace kitchen_test {

using namespace widget_test;

const QString kOrderTime = QStringLiteral("/v1/order-time");
const QString kUpdateStatus = QStringLiteral("/v1/update-status-item");
const QByteArray kChannel = QByteArrayLiteral("item-channel");

class KitchenPagesTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    redis.start();
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    LocalStorage::setToken(QStringLiteral("token-kitchen"));
    DemoData::LoginSetup login;
    login.redisPort = redis.port();
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
    now = DateTime::now();
    orders = DemoData::orderTimeAnswer(now);
    server.setHandler(QStringLiteral("GET"), kOrderTime,
                      [this](const FakeRequest&) { return FakeAnswer::json(orders); });
    server.setAnswer(QStringLiteral("POST"), kUpdateStatus, FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(DemoData::printerMainAnswer()));
  }

  void TearDown() override {
    delete shell.data();
    spinTurns(3);
    WidgetTest::TearDown();
    server.answerHeld(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(QTest::qWaitFor([] { return restClient().exchangesInFlight() == 0; }, 3000));
  }

  // The shell of a cook (dishes pushed to the kitchen), which opens on the kitchen page, with the
  // real-time channel up and the demo's dishes drawn.
  CookingPage* openKitchen() {
    makeFrame();
    shell = new HomePage(container());
    navigator()->setRootPage(shell);
    EXPECT_TRUE(spinUntil([&] { return shell->isStarted(); })) << "the shell never started";
    EXPECT_TRUE(spinUntil([&] { return page() && page()->shows() == CookingPage::Shows::dishes; }, 5000))
        << "the kitchen page never drew its dishes";
    EXPECT_TRUE(spinUntil([&] { return container().read(homeProvider).realtimeStatus; }, 5000))
        << "the real-time channel never opened";
    settle();
    return page();
  }

  // Data sources of its own for one more shell, whose home clock stands at the time the served
  // calls count back from: shells built seconds apart show the same ages.
  ProviderContainer& shellContainer() {
    HomeNotifier::Options options;
    options.clock = [at = now] { return at; };
    return newContainer({homeHolderWith(options)});
  }

  CookingPage* page() const { return shell ? qobject_cast<CookingPage*>(shell->body()) : nullptr; }
  CookStartWidget* waiting() const { return page() ? page()->startWidget() : nullptr; }
  CookFinishWidget* cooking() const { return page() ? page()->finishWidget() : nullptr; }

  // Lets layouts and deferred work run.
  static void settle() {
    spinTurns(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    spinTurns(2);
  }

  // The line of a dish in an order call of the served answer (a combo's part included).
  Json& line(qint64 callId, qint64 dishId) {
    for (Json& call : orders["data"]) {
      if (call["id"] != callId) continue;
      for (Json& item : call["line_items"]) {
        if (item["item_id"] == dishId) return item;
        for (Json& part : item["combo_items"])
          if (part["item_id"] == dishId) return part;
      }
    }
    throw std::logic_error("no such demo line");
  }

  QList<Json> statusBodies() const {
    QList<Json> out;
    for (const auto& r : server.requestsTo(QStringLiteral("POST"), kUpdateStatus)) out << r.json();
    return out;
  }
  // Loads of the kitchen data set (the overview's set asks for other statuses).
  qsizetype orderLoads() const {
    qsizetype n = 0;
    for (const auto& r : server.requestsTo(QStringLiteral("GET"), kOrderTime))
      if (r.queryValue(QStringLiteral("status")) == QStringLiteral("[1, 2, 3, 6]")) ++n;
    return n;
  }

  // "name xquantity" of each dish box and chip built, in order.
  static std::vector<std::string> boxes(CookStartWidget* half) {
    std::vector<std::string> out;
    for (auto* box : half->boxes())
      out.push_back((box->dish().name + QStringLiteral(" x") + QString::number(box->quantity())).toStdString());
    return out;
  }
  static std::vector<std::string> chips(CookFinishWidget* strip) {
    std::vector<std::string> out;
    for (auto* chip : strip->chips())
      out.push_back((chip->dish().name + QStringLiteral(" x") + QString::number(chip->quantity())).toStdString());
    return out;
  }
  static std::vector<std::string> texts(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& t : list) out.push_back(t.toStdString());
    return out;
  }

  // The id of a demo line as the status body names it, and the key it is filed under: its own id,
  // or its combo's for a part.
  QString idOf(qint64 callId, qint64 dishId) { return QString::number(line(callId, dishId)["id"].get<qint64>()); }
  QString keyOf(qint64 callId, qint64 dishId) {
    const Json& l = line(callId, dishId);
    return QString::number(l["parent_id"].is_null() ? l["id"].get<qint64>() : l["parent_id"].get<qint64>());
  }
  // The exact body of a status update: (key, ids of a combo's parts or none) in order.
  static QString statusBody(const QList<std::pair<QString, QStringList>>& entries, int status) {
    QStringList parts;
    for (const auto& [key, children] : entries)
      parts << QStringLiteral("\"%1\":\"[%2]\"").arg(key, children.join(QStringLiteral(", ")));
    return QStringLiteral("{\"line_item_ids\":{%1},\"status\":%2,\"location_id\":null}")
        .arg(parts.join(QLatin1Char(',')))
        .arg(status);
  }
  QStringList rawStatusBodies() const {
    QStringList out;
    for (const auto& r : server.requestsTo(QStringLiteral("POST"), kUpdateStatus)) out << r.bodyText();
    return out;
  }

  // The short notice showing now, if any.
  QString notice() {
    QWidget* current = NoticeOverlay::of(&frame())->current();
    if (!current || !current->isVisible()) return {};
    return noticeText(current);
  }
  // Title and text of the message dialog on top, if one is.
  std::pair<QString, QString> message() {
    auto* card = qobject_cast<DialogCard*>(topRoute());
    if (!card || card->objectName() != QStringLiteral("MessageDialog")) return {};
    auto* text = card->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    return {card->title(), text ? text->text() : QString()};
  }
  bool overlayOpen() { return qobject_cast<ProcessingWidget*>(topRoute()) != nullptr; }

  // Publishes a notice on the channel, as the server does when its data change.
  void publish(const QByteArray& data) {
    ASSERT_EQ(redis.publish(kChannel, QByteArrayLiteral("{\"data\":{\"data\":\"") + data + "\"}}"), 1);
  }
  BoxDishCookingWidget* box(const QString& name) const {
    for (auto* b : waiting()->boxes())
      if (b->dish().name == name) return b;
    return nullptr;
  }
  ItemsWaitingFinishLineWidget* chip(const QString& name) const {
    for (auto* c : cooking()->chips())
      if (c->dish().name == name) return c;
    return nullptr;
  }
  ConfirmCookingWidget* dialog() { return qobject_cast<ConfirmCookingWidget*>(topRoute()); }
  // Waits until the route on top is of this type.
  template <class T>
  T* waitForTop() {
    spinUntil([&] { return qobject_cast<T*>(topRoute()) != nullptr; });
    return qobject_cast<T*>(topRoute());
  }

  FakePosServer server;
  RedisFixture redis;
  DateTime now;
  Json orders;
  QPointer<HomePage> shell;
};

}  // namespace kitchen_test
