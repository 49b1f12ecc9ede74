/*
 * Checks how the fake server chooses an answer for a request. A queued answer is used once, ahead
 * of the fixed answer for the same method and path. A handler serves its own method and path, and
 * an unmatched path gets 404 until a default handler is set. The test also checks that every
 * request is logged in the order it arrived.
 */
#include "network_fixture.h"

using namespace qzx;

// The rig other tests and the demo build on: which script answers a request.
TEST_F(NetworkTest, FakeServerAnswersQueuedThenHandlerThenFixedThenDefault) {
  const QString base = server->baseUrl();
  server->setAnswer("GET", "/v1/a", FakeAnswer::json(Json{{"from", "fixed"}}));
  // This answer is queued after the fixed one but is served first, and only once, so the second
  // GET falls back to the fixed answer.
  server->queueAnswer("GET", "/v1/a", FakeAnswer::json(Json{{"from", "queued"}}, 201));
  server->setHandler("POST", "/v1/a", [](const FakeRequest& request) {
    return FakeAnswer::json(Json{{"echo", request.json()["n"]}});
  });

  auto statusAndBody = [&](QCoro::Task<HttpResponse> task) {
    const HttpResponse r = run(std::move(task));
    return std::make_pair(r.statusCode, r.body);
  };
  EXPECT_EQ(statusAndBody(restClient().get(base + "/v1/a")), std::make_pair(201, QString(R"({"from":"queued"})")));
  EXPECT_EQ(statusAndBody(restClient().get(base + "/v1/a")), std::make_pair(200, QString(R"({"from":"fixed"})")));
  EXPECT_EQ(statusAndBody(restClient().post(base + "/v1/a", R"({"n":4})")), std::make_pair(200, QString(R"({"echo":4})")));
  EXPECT_EQ(statusAndBody(restClient().get(base + "/v1/none")).first, 404);

  server->setDefaultHandler([](const FakeRequest& request) { return FakeAnswer::raw(request.path.toUtf8(), 299); });
  EXPECT_EQ(statusAndBody(restClient().get(base + "/v1/none")), std::make_pair(299, QString("/v1/none")));

  const auto log = server->requests();
  ASSERT_EQ(log.size(), 5);
  EXPECT_EQ(log[2].method, "POST");
  EXPECT_EQ(log[2].body, R"({"n":4})");
  // Both GETs were sent as "GET", so the lower-case method here still matching them shows the
  // lookup ignores case.
  EXPECT_EQ(server->requestsTo("get", "/v1/a").size(), 2);
}
