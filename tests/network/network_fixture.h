#pragma once

// A fresh settings store in a temporary folder, a fake POS server as the stored server, the
// endpoint addresses pointing at it, and the diagnostic records the sink was handed.

#include "configs/api_config.h"
#include "configs/app_config.h"
#include "cores/network/app_exception.h"
#include "cores/network/http_call_recorder.h"
#include "cores/network/rest_client.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "support/await_task.h"
#include "support/fake_pos_server.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    server = std::make_unique<FakePosServer>();
    ApiConfig::changeApi(server->baseUrl());
    appConfig().recorder().clear();
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) { logs.append(log); });
  }

  void TearDown() override {
    // Let every exchange of this test end here, so no late answer lands in the next test.
    server->clearScripts();
    server->setDefaultAnswer(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          server->answerHeld(FakeAnswer::json(Json::object()));
          return restClient().exchangesInFlight() == 0;
        },
        5000));
    FirestoreService::setObserverForTesting(nullptr);
    restClient().setTimeLimit(RestClient::kDefaultTimeLimit);
    server.reset();
  }

  template <class T>
  static T await(QCoro::Task<T> task) {
    return test_support::awaitTask(std::move(task));
  }

  // The user's text of the AppException the task ends with; a failure when it ends otherwise.
  template <class T>
  static QString appErrorOf(QCoro::Task<T> task) {
    try {
      test_support::awaitTask(std::move(task));
    } catch (const AppException& e) {
      return e.messageError();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not an AppException: " << e.what();
      return {};
    }
    ADD_FAILURE() << "the task succeeded";
    return {};
  }

  // A loopback port on which nothing listens.
  static quint16 closedPort();

  std::unique_ptr<FakePosServer> server;
  QList<ErrorLogModel> logs;

 private:
  QTemporaryDir dir_;
};
