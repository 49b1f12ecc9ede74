#pragma once

// A test against a fake POS server on 127.0.0.1: a fresh settings store naming it as the server,
// the endpoint addresses pointing at it, unreachable printers failing fast, and the diagnostic
// records the sink was handed. At the end every exchange is let finish, so no late answer lands
// in the next test, and no token or password that crossed the wire may stand in a diagnostic
// record or in the call recorder.

#include "configs/api_config.h"
#include "cores/network/http_call_recorder.h"
#include "cores/network/rest_client.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "models/order_time_model.h"
#include "models/record/record.h"
#include "support/await_task.h"
#include "support/fake_pos_server.h"

#include <QCoreApplication>
#include <QSet>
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
    expectNoSecretsKept();
    FirestoreService::setObserverForTesting(nullptr);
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

  // The passwords that were sent to the server and the tokens that went out as bearer tokens or
  // came back from a login. Short ones are left out: they would match ordinary digits.
  QSet<QString> secretsOnTheWire() const {
    QSet<QString> out;
    const auto add = [&out](const QString& s) {
      if (s.size() >= 6) out.insert(s);
    };
    for (const FakeRequest& r : server->requests()) {
      if (const auto auth = r.header("Authorization")) add(auth->section(QLatin1Char(' '), 1));
      try {
        const Json body = r.json();
        if (body.is_object() && body.contains("password") && body["password"].is_string())
          add(QString::fromStdString(body["password"].get<std::string>()));
      } catch (...) {
      }
    }
    add(LocalStorage::getToken());
    return out;
  }

  void expectNoSecretsKept() const {
    const QSet<QString> secrets = secretsOnTheWire();
    if (secrets.isEmpty()) return;
    for (const ErrorLogModel& log : logs) {
      const QString text = log.toString() + QString::fromStdString(log.toJsonText());
      for (const QString& secret : secrets)
        EXPECT_FALSE(text.contains(secret)) << "a diagnostic record keeps " << secret.toStdString() << ": "
                                             << log.toString().toStdString();
    }
    for (const HttpCall& call : HttpCallRecorder::shared().calls()) {
      QString text = call.url + call.requestBody.value_or(QString()) + call.responseBody + call.error;
      for (auto it = call.requestHeaders.cbegin(); it != call.requestHeaders.cend(); ++it) text += it.value();
      for (const QString& secret : secrets)
        EXPECT_FALSE(text.contains(secret)) << "the call recorder keeps " << secret.toStdString() << " in "
                                             << call.method.toStdString() << " " << call.url.toStdString();
    }
  }

  std::unique_ptr<FakePosServer> server;
  QList<ErrorLogModel> logs;

 private:
  QTemporaryDir dir_;
};

}  // namespace qzx
