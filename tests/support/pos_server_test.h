#pragma once

// A test against a fake POS server on 127.0.0.1: a fresh settings store naming it as the server,
// the endpoint addresses pointing at it, unreachable printers failing fast, and the diagnostic
// records the sink was handed. At the end every exchange is let finish, so no late answer lands
// in the next test.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "models/order_time_model.h"
#include "models/record/record.h"
#include "support/await_task.h"
#include "support/fake_pos_server.h"
#include "utils/app_printer/printer_connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

namespace qzx {

// Readable failure messages for texts and records.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
template <rec::IsRecord R>
void PrintTo(const R& record, std::ostream* os) {
  *os << record.toString().toStdString();
}

class PosServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    server = std::make_unique<FakePosServer>();
    LocalStorage::setApiUrl(server->baseUrl());
    ApiConfig::changeApi(server->baseUrl());
    PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::milliseconds(400));
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) { logs << log; });
  }

  void TearDown() override {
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

  template <class T>
  static T run(QCoro::Task<T> task) {
    return test_support::awaitTask(std::move(task));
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

  QString settingsFolder() const { return dir_.path(); }

  std::unique_ptr<FakePosServer> server;
  QList<ErrorLogModel> logs;

 private:
  QTemporaryDir dir_;
};

}  // namespace qzx
