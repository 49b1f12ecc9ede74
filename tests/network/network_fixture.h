#pragma once

// The network layer against a fake POS server, with the call recorder emptied first.

#include "configs/api_config.h"
#include "configs/app_config.h"
#include "cores/network/app_exception.h"
#include "cores/network/http_call_recorder.h"
#include "cores/network/rest_client.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "support/pos_server_test.h"

#include <gtest/gtest.h>

using namespace qzx;

// The text of a refused or failed connection.
inline const QString kConnectionFailed = QStringLiteral("Kết nối  thất bại\nHãy kiểm tra lại kết nối mạng!");

class NetworkTest : public PosServerTest {
 protected:
  void SetUp() override {
    PosServerTest::SetUp();
    HttpCallRecorder::shared().clear();
  }

  void TearDown() override {
    PosServerTest::TearDown();
    restClient().setTimeLimit(RestClient::kDefaultTimeLimit);
    restClient().setHardLimit(RestClient::kDefaultHardLimit);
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
};
