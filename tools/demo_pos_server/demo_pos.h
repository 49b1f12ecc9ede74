#pragma once

// The demo restaurant behind the fake POS server: the data set of DemoData kept in memory and
// changed by the display's calls (status changes, cancel answers, sold-out changes, kitchen-done
// cancels), with every change announced through a publisher, as the real server announces it on
// its Redis channel.

#include "support/demo_data.h"
#include "support/fake_pos_server.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <random>

namespace qzx {

class DemoPos {
 public:
  // The one account the demo accepts (roles 8 kitchen and 9 bar).
  static constexpr const char* kEmail = "bep@senvang.vn";
  static constexpr const char* kPassword = "123456";

  struct Options {
    DemoData::PrinterSetup printers;
    DemoData::LoginSetup login;
    std::uint32_t seed = 27;
    // Told of every request with the status of its answer.
    std::function<void(const FakeRequest&, int status)> log;
    // Sees every answer after the request has been handled and may change it (tests make it late,
    // drop the connection instead, ...).
    std::function<void(const FakeRequest&, FakeAnswer&)> alter;
  };
  // Receives the text that goes under "data" -> "data" of a channel message.
  using Publisher = std::function<void(const QString& text)>;

  DemoPos(Options options, Publisher publish);

  // Installs a handler for each of the ten endpoints.
  void serve(FakePosServer& server);

  // What the waiters do meanwhile: a new order call at a random table, or, every third time, a
  // cancel request for a dish that is not sent yet.
  void addActivity();
  void addOrderCall();
  // An order call of these dishes, one portion each, at a random table; the ids of its lines.
  QList<qint64> addOrderCallOf(const QList<qint64>& dishIds);
  bool addCancelRequest();
  // The pass hands every cooked dish back to its table (status 6), as a return station would.
  void returnCooked();
  // Tables pay and leave: order calls placed more than this long ago go, whatever their lines.
  void closeCallsOlderThan(std::chrono::seconds age);

  // The order calls as "/v1/order-time" answers them for these statuses (all when empty).
  Json orderTimes(const QList<qint64>& statuses) const;
  const Json& kitchenDone() const { return kitchenDone_; }

 private:
  FakeAnswer login(const FakeRequest& request) const;
  FakeAnswer getOrderTime(const FakeRequest& request) const;
  FakeAnswer updateStatus(const FakeRequest& request);
  FakeAnswer confirmCancel(const FakeRequest& request);
  FakeAnswer cancelKitchenDone(const FakeRequest& request);
  FakeAnswer getCategory(const FakeRequest& request) const;
  FakeAnswer getProducts(const FakeRequest& request) const;
  FakeAnswer updateOutOfStock(const FakeRequest& request);

  // Every line of every call, combo parts included.
  template <class F>
  void forEachLine(F&& f);
  Json* findLine(qint64 id, Json** parent = nullptr);
  Json newLine(const DemoData::Dish& dish, qint64 quantity, qint64 callId, qint64 tableId, qint64 timesOrder,
               const QString& notes, bool cancel, std::optional<qint64> parentId);
  void addCooked(qint64 dishId, qint64 portions);
  void removeCooked(qint64 dishId, qint64 portions);
  qint64 nextTimesOrder(qint64 tableId) const;
  struct Portion {
    const DemoData::Dish* dish;
    qint64 quantity;
    QString notes;
  };
  QList<qint64> placeOrderCall(const QList<Portion>& portions);
  void clearSettledCalls();

  Options options_;
  Publisher publish_;
  Json calls_ = Json::array();
  Json kitchenDone_ = Json::array();
  Json tables_ = Json::array();
  QHash<qint64, bool> outOfStock_;
  qint64 nextLineId_ = 1;
  qint64 nextCallId_ = 1;
  qint64 nextDoneId_ = 1;
  int activity_ = 0;
  QSet<qint64> settled_;  // calls found all out at the last activity
  std::mt19937 random_;
};

}  // namespace qzx
