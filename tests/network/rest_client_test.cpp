/*
 * Drives the REST client against the fixture's fake server, and against bare QTcpServer listeners
 * when the exact bytes or a broken connection matter, and checks what callers, the wire and the
 * shared HttpCallRecorder each see. A test first sets or queues the server's answer and then
 * awaits the request with run(), which returns the HttpResponse or throws HttpClientError. Answers
 * made with FakeAnswer::never() stay held until answerHeld() releases one, so a test can pass the
 * time limit while the exchange is still open. restClient() and HttpCallRecorder::shared() are
 * single shared objects, so settings such as the time limit carry over between requests unless a
 * test sets them back.
 */
#include "network_fixture.h"

#include "cores/network/answer_bound.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

using namespace qzx;

using namespace std::chrono_literals;

namespace {


// Joins the server's base address and a path; the path may carry its own query string.
QString url(const FakePosServer& server, const QString& path) { return server.baseUrl() + path; }

// The client's error for this exchange; none when it answered.
std::optional<HttpClientError> clientErrorOf(QCoro::Task<HttpResponse> task) {
  // Awaiting the task rethrows whatever the request threw, so only HttpClientError is turned into
  // a value here; any other exception still reaches the test.
  try {
    test_support::awaitTask(std::move(task));
  } catch (const HttpClientError& e) {
    // Copies the caught error out, so it can be compared after the task and its frame are gone.
    return e;
  }
  // No error means the client produced an HttpResponse, whatever its status code.
  return std::nullopt;
}

// The error of an answer that breaks off: a Content-Length of 100, ten bytes, then the end.
std::optional<HttpClientError> brokenAnswerError() {
  // The listener lives only for this call, so the whole exchange has to finish inside the awaited
  // request below.
  QTcpServer cut;
  // Port 0 lets the system pick a free port. If listening fails, the empty result makes the
  // caller's ASSERT fail with its message instead of hanging.
  if (!cut.listen(QHostAddress::LocalHost, 0)) return std::nullopt;
  // Several connections can queue up before the signal is handled, so the loop drains every
  // pending socket rather than taking just one.
  QObject::connect(&cut, &QTcpServer::newConnection, [&cut] {
    while (QTcpSocket* socket = cut.nextPendingConnection()) {
      // Using the socket as context ties the handler's life to the socket.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        // The header promises 100 bytes but far fewer follow before the close, so the client sees
        // a body that ends early rather than an error status.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":[");
        // Closing right after the write is what breaks the answer off.
        socket->disconnectFromHost();
      });
    }
  });
  // The result is the reference that the size-bound cases further down must match exactly in code,
  // text and user message.
  return clientErrorOf(restClient().get(QStringLiteral("http://127.0.0.1:%1/v1/order-time").arg(cut.serverPort())));
}

}  // namespace

// Checks that defaults come per method and that the token is read when each request is built, not
// when the client is made.
TEST_F(NetworkTest, GetAndPostCarryTheDefaultHeadersWithTheTokenOfThatMoment) {
  // setAnswer keeps answering the same route; it is not used up by the first request.
  server->setAnswer("GET", "/v1/printer-main", FakeAnswer::json(Json{{"data", Json::array()}}));
  server->setAnswer("POST", "/v1/login", FakeAnswer::json(Json::object()));

  // This GET is sent before any token is stored.
  run(restClient().get(url(*server, "/v1/printer-main")));
  // The token is stored between the two requests, so only the POST may carry it.
  LocalStorage::setToken("tok-1");
  // The body holds a non-ASCII letter so that the UTF-8 encoding of the POST body can be checked
  // byte for byte.
  run(restClient().post(url(*server, "/v1/login"), QStringLiteral("{\"email\":\"Bếp\"}")));

  // Requests are kept in arrival order, so index 0 is the GET and index 1 the POST.
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2);
  const FakeRequest& get = requests[0];
  EXPECT_EQ(get.header("Content-Type"), "application/json");
  EXPECT_EQ(get.header("Accept"), "application/json");
  // No token stored: the scheme with nothing after it (the server's parser trims the blank; the
  // exact bytes are checked on a raw socket below).
  ASSERT_TRUE(get.header("Authorization").has_value());
  // The value here is after the fake server's trimming; the raw-socket test that follows checks
  // the trailing blank.
  EXPECT_EQ(get.header("Authorization"), "Bearer");

  const FakeRequest& post = requests[1];
  // A POST's Content-Type names the charset, unlike the GET's plain value checked above.
  EXPECT_EQ(post.header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(post.header("Accept"), "application/json");
  // The token set between the calls shows up here, so it was read at the time of the request.
  EXPECT_EQ(post.header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(post.body, QStringLiteral("{\"email\":\"Bếp\"}").toUtf8());
}

// A bare listener records the request bytes exactly as sent, which the fake server's header
// parsing would change.
TEST_F(NetworkTest, WithoutATokenTheBearerValueKeepsItsBlankOnTheWire) {
  QTcpServer raw;
  ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
  QByteArray received;
  // Only one connection is expected here, so the handler takes a single pending socket.
  QObject::connect(&raw, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = raw.nextPendingConnection();
    // Bytes can arrive in several reads, so they are gathered until the blank line that ends the
    // headers.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
      received += socket->readAll();
      // A GET has no body, so the end of the headers is the end of the request and answering is
      // safe.
      if (received.contains("\r\n\r\n"))
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    });
  });
  // The port comes from the bare listener, not from the fixture's server.
  const HttpResponse response =
      run(restClient().get(QStringLiteral("http://127.0.0.1:%1/v1/printer-main").arg(raw.serverPort())));
  EXPECT_EQ(response.statusCode, 200);
  // The CRLF on both sides pins the value to exactly "Bearer " with its trailing space. The raw
  // bytes are printed when it fails.
  EXPECT_TRUE(received.contains("\r\nAuthorization: Bearer \r\n")) << received.constData();
}

// Caller headers reuse the default names in mixed case, to show that names are matched without
// regard to case.
TEST_F(NetworkTest, DefaultsReplaceCallerHeadersOfTheSameNameInAnyCase) {
  LocalStorage::setToken("tok-2");
  server->setAnswer("GET", "/v1/x", FakeAnswer::json(Json::object()));
  // Only x-status-order is not a default name, so it alone should pass through unchanged.
  const HttpHeaders caller{{"accept", "text/plain"},
                           {"AUTHORIZATION", "Basic abc"},
                           {"content-TYPE", "text/html"},
                           {"x-status-order", "1"}};
  run(restClient().get(url(*server, "/v1/x"), caller));

  ASSERT_EQ(server->requests().size(), 1);
  const FakeRequest request = server->requests()[0];
  int accepts = 0;
  int authorizations = 0;
  // Counting case-insensitively catches a caller copy that survived next to the default under a
  // different spelling.
  for (const auto& [name, value] : request.headers) {
    if (name.compare("accept", Qt::CaseInsensitive) == 0) ++accepts;
    if (name.compare("authorization", Qt::CaseInsensitive) == 0) ++authorizations;
  }
  EXPECT_EQ(accepts, 1);
  EXPECT_EQ(authorizations, 1);
  // Each default wins over the caller's value: for example "Basic abc" gives way to "Bearer
  // tok-2".
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_EQ(request.header("Authorization"), "Bearer tok-2");
  // With no body this GET gets the plain JSON type, not the charset form used for a POST.
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  // A header without a default name reaches the server as the caller wrote it.
  EXPECT_EQ(request.header("x-status-order"), "1");
}

// Each case answers with the same UTF-8 bytes and changes only the Content-Type header, so any
// difference in body comes from the charset rule alone.
TEST_F(NetworkTest, BodyIsDecodedByTheNamedCharsetElseAsLatin1) {
  // "ế" is three bytes in UTF-8, so these bytes decode differently under each charset.
  const QByteArray bep = QStringLiteral("Bếp").toUtf8();
  const QString asUtf8 = QStringLiteral("Bếp");
  // Latin-1 turns each byte into one character, so the three bytes of "ế" become three separate
  // characters.
  const QString asLatin1 = QString::fromLatin1(bep);
  // Under ASCII every byte above 0x7F becomes U+FFFD, which gives three replacement characters in
  // place of "ế".
  const QString asAscii = QStringLiteral("B\uFFFD\uFFFD\uFFFDp");
  struct Case {
    std::optional<QByteArray> contentType;
    QString expected;
  };
  // Charset names are matched without regard to case, quotes or other parameters. An unknown name
  // and windows-1252 both fall back to Latin-1.
  const Case cases[] = {
      {"application/json; charset=utf-8", asUtf8},
      {"application/json; charset=UTF-8", asUtf8},
      {"application/json;charset=\"utf-8\"", asUtf8},
      {"application/json; charset=CsUtf8", asUtf8},
      {"application/json; charset=utf8", asLatin1},  // not a registered name
      {"application/json", asLatin1},
      {std::nullopt, asLatin1},
      {"text/plain; charset=iso-8859-1", asLatin1},
      {"text/plain; charset=ISO_8859-1:1987", asLatin1},
      {"text/plain; charset=l1", asLatin1},
      {"text/plain; charset=windows-1252", asLatin1},
      {"text/plain; charset=us-ascii", asAscii},
      {"text/plain; charset=csASCII", asAscii},
      {"text/plain; charset=ansi_x3.4-1968", asAscii},
      {"text/plain; format=flowed; charset=utf-8", asUtf8},
  };
  // Each pass queues one answer and sends one request, so every answer is used by exactly its own
  // case.
  for (const Case& c : cases) {
    // queueAnswer gives a single answer in order, unlike setAnswer, which repeats.
    server->queueAnswer("GET", "/v1/text", FakeAnswer::raw(bep, 200, c.contentType));
    const HttpResponse response = run(restClient().get(url(*server, "/v1/text")));
    EXPECT_EQ(response.body, c.expected) << (c.contentType ? c.contentType->constData() : "no content type");
    // bodyBytes is always the raw bytes, whatever charset was used to decode the body.
    EXPECT_EQ(response.bodyBytes, bep);
  }
}

// Non-2xx statuses are returned as answers, not thrown, so callers can read the server's message.
TEST_F(NetworkTest, AnErrorStatusIsAnAnswerWithItsBody) {
  for (const int status : {201, 204, 400, 401, 403, 404, 408, 429, 500, 502, 503}) {
    // A 204 has no body, so its expected bytes are empty. Other statuses carry a message that
    // names the status, for example m404.
    const QByteArray body = status == 204 ? QByteArray() : QByteArray("{\"message\":\"m") + QByteArray::number(status) + "\"}";
    server->queueAnswer("GET", "/v1/status", FakeAnswer::raw(body, status, QByteArray("application/json")));
    const HttpResponse response = run(restClient().get(url(*server, "/v1/status")));
    EXPECT_EQ(response.statusCode, status);
    EXPECT_EQ(response.bodyBytes, body) << status;
  }
}

// With a 200 ms limit and an answer that never comes, the caller gets a 408 that the client makes
// up itself, while the real exchange goes on.
TEST_F(NetworkTest, NoAnswerInTimeGivesTheMadeUp408AndOnlyTheRecorderSeesTheLateAnswer) {
  // This changes the shared client's limit for the requests that follow.
  restClient().setTimeLimit(200ms);
  server->setAnswer("GET", "/v1/slow", FakeAnswer::never());

  QElapsedTimer clock;
  clock.start();
  // run() returns normally here, because the timeout is delivered as an answer and not as an
  // error.
  const HttpResponse response = run(restClient().get(url(*server, "/v1/slow")));
  const qint64 waited = clock.elapsed();
  // The 408, its body text and the empty headers all come from the client; the server never sent
  // them.
  EXPECT_EQ(response.statusCode, 408);
  EXPECT_EQ(response.body, "Connection Timeout");
  EXPECT_TRUE(response.headers.isEmpty());
  // The lower bound allows a little timer slack below 200 ms. The upper bound only catches a hang.
  EXPECT_GE(waited, 190);
  EXPECT_LT(waited, 5000);
  // Nothing is recorded yet: the recorder gets a call only when the exchange itself ends, not when
  // the caller was answered.
  EXPECT_TRUE(HttpCallRecorder::shared().calls().isEmpty());

  // The exchange went on: the server still holds it and its answer reaches the recorder.
  ASSERT_EQ(server->heldCount(), 1);
  // Releasing the held exchange now ends it on the network, well after the caller has moved on.
  server->answerHeld(FakeAnswer::json(Json{{"late", true}}));
  ASSERT_TRUE(QTest::qWaitFor([] { return !HttpCallRecorder::shared().calls().isEmpty(); }, 5000));
  const HttpCall call = HttpCallRecorder::shared().calls().last();
  EXPECT_EQ(call.statusCode, 200);
  EXPECT_EQ(call.responseBody, "{\"late\":true}");
  // The flag marks an answer that arrived after the caller had already got the made-up 408.
  EXPECT_TRUE(call.afterTimeLimit);
}

// A delay of 150 ms under a 10 s limit must give the server's own answer, not a 408.
TEST_F(NetworkTest, AnAnswerWithinTheLimitIsNotReplaced) {
  restClient().setTimeLimit(10s);
  // after() delays the answer without holding it, so no answerHeld call is needed.
  server->setAnswer("GET", "/v1/slowish", FakeAnswer::json(Json{{"ok", 1}}).after(150ms));
  const HttpResponse response = run(restClient().get(url(*server, "/v1/slowish")));
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, "{\"ok\":1}");
  ASSERT_EQ(HttpCallRecorder::shared().calls().size(), 1);
  // An answer in time is recorded with the flag cleared, the opposite of the late case above.
  EXPECT_FALSE(HttpCallRecorder::shared().calls()[0].afterTimeLimit);
}

// A held request must not delay a quick one sent after it, and must still end on its own once
// answered.
TEST_F(NetworkTest, RequestsOverlapWithoutWaitingForOneAnother) {
  restClient().setTimeLimit(3000ms);
  server->setAnswer("GET", "/v1/held", FakeAnswer::never());
  server->setAnswer("GET", "/v1/quick", FakeAnswer::json(Json{{"quick", true}}));

  bool heldEnded = false;
  // The coroutine sets heldEnded only after its request has finished.
  auto runHeld = [&]() -> QCoro::Task<> {
    co_await restClient().get(url(*server, "/v1/held"));
    heldEnded = true;
  };
  // The task is kept in held so that it stays alive while the quick request runs.
  auto held = runHeld();
  const HttpResponse quick = run(restClient().get(url(*server, "/v1/quick")));
  EXPECT_EQ(quick.statusCode, 200);
  // The quick answer came back while the held one was still open, so the two did not wait on each
  // other.
  EXPECT_FALSE(heldEnded);
  // The time limit here is 3000 ms, so releasing the exchange lets it end with the server's answer
  // before the limit is reached.
  server->answerHeld(FakeAnswer::json(Json::object()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return heldEnded; }, 5000));
}

// Nine exchanges that never end must not use up the connections that a later request needs.
TEST_F(NetworkTest, ExchangesThatNeverEndDoNotHoldBackLaterRequests) {
  restClient().setTimeLimit(3000ms);
  server->setAnswer("GET", "/v1/hung", FakeAnswer::never());
  server->setAnswer("GET", "/v1/printer-main", FakeAnswer::json(Json{{"data", Json::array()}}));

  // Nine held exchanges are more than one client can carry to this host, so the later request only
  // succeeds if more capacity is made.
  constexpr int hung = 9;  // more than one platform client's connections to a host
  std::vector<QCoro::Task<HttpResponse>> pending;
  for (int i = 0; i < hung; ++i) pending.push_back(restClient().get(url(*server, "/v1/hung")));
  // All nine must have reached the server before the later request is sent; otherwise the test
  // would not show that it got past them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server->heldCount() == hung; }, 10000));
  const HttpResponse later = run(restClient().get(url(*server, "/v1/printer-main")));
  EXPECT_EQ(later.statusCode, 200);
  // Each hung task is awaited in turn and ends with the made-up 408 once the 3000 ms limit passes.
  for (auto& task : pending) EXPECT_EQ(run(std::move(task)).statusCode, 408);
}

// A port where nothing listens gives a refused connection, which is thrown as an error and not
// turned into a status.
TEST_F(NetworkTest, ARefusedConnectionFailsWithTheConnectionFailedText) {
  // closedPort() is a fixture helper whose port is expected to refuse connections.
  const QString address = QStringLiteral("http://127.0.0.1:%1/v1/printer-main").arg(closedPort());
  try {
    run(restClient().get(address));
    FAIL() << "a refused connection succeeded";
  } catch (const HttpClientError& e) {
    EXPECT_EQ(e.code(), QNetworkReply::ConnectionRefusedError);
    // errorText and AppException turn the client's error into the user text; a refusal maps to
    // kConnectionFailed exactly.
    EXPECT_EQ(AppException(errorText(e)).messageError(), kConnectionFailed);
  }
  // A failed exchange is still recorded once, with no status and with Qt's own error words.
  ASSERT_EQ(HttpCallRecorder::shared().calls().size(), 1);
  EXPECT_FALSE(HttpCallRecorder::shared().calls()[0].statusCode.has_value());
  EXPECT_TRUE(HttpCallRecorder::shared().calls()[0].error.contains("Connection refused"));
}

// The listener aborts as soon as the request arrives, so the client sees the connection closed
// with no answer.
TEST_F(NetworkTest, AConnectionClosedWithoutAnAnswerReadsAsResetByPeer) {
  QTcpServer dropper;
  ASSERT_TRUE(dropper.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&dropper, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = dropper.nextPendingConnection()) {
      // abort() resets the connection instead of closing it cleanly, which is the case this test
      // is about.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->abort(); });
    }
  });
  const QString address = QStringLiteral("http://127.0.0.1:%1/v1/login").arg(dropper.serverPort());
  try {
    run(restClient().post(address, "{}"));
    FAIL() << "a dropped connection succeeded";
  } catch (const HttpClientError& e) {
    // The expected prefix is the same one the RemoteHostClosedError case in the table below maps
    // to.
    EXPECT_TRUE(AppException(errorText(e))
                    .messageError()
                    .startsWith("Có lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!\nSự cố: "))
        << e.what();
  }
}

// Maps Qt error codes, together with Qt's wording, to the user text for each kind of failure.
TEST(HttpClientErrorText, LowLevelFailuresReadAsTheUserTextOfTheirKind) {
  // noRoute and unreachable are the two texts that UnknownNetworkError can lead to, depending on
  // Qt's words.
  const QString noRoute = QStringLiteral(
      "Kết nối máy chủ thất bại\nVui lòng Kiểm tra lại:\n- Thiết bị đã kết nối wifi Order\n- Máy chủ (Máy tính thu ngân) "
      "đã bật, có mạng & hoạt động bình thường");
  const QString unreachable = QStringLiteral("Mạng không thể truy cập được\nHãy kiểm tra lại kết nối mạng!");
  struct Case {
    QNetworkReply::NetworkError code;
    QString qtText;
    QString expectedStart;
  };
  // Outside the known kinds the user reads the unexpected-error text with the client's own words,
  // so a wrong address or a TLS fault does not look like the network being down.
  const QString unexpected = QStringLiteral("Có lỗi không mong muốn xảy ra. Vui lòng thử lại!\nSự cố: ");
  // Both UnknownNetworkError rows share a code but expect different texts: "Network unreachable"
  // gives unreachable and "Host unreachable" gives noRoute. So the choice reads the message as
  // well as the code.
  const Case cases[] = {
      {QNetworkReply::ConnectionRefusedError, "Connection refused", kConnectionFailed},
      {QNetworkReply::RemoteHostClosedError, "Remote host closed",
       "Có lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!\nSự cố: Connection reset by peer"},
      {QNetworkReply::TemporaryNetworkFailureError, "Temporary network failure.", unreachable},
      {QNetworkReply::NetworkSessionFailedError, "Network session error.", unreachable},
      {QNetworkReply::UnknownNetworkError, "Network unreachable", unreachable},
      {QNetworkReply::UnknownNetworkError, "Host unreachable", noRoute},
      {QNetworkReply::HostNotFoundError, "Host pos.local not found", unexpected + "Host pos.local not found"},
      {QNetworkReply::TimeoutError, "Socket operation timed out", unexpected + "Socket operation timed out"},
      {QNetworkReply::ProtocolUnknownError, "Protocol \"\" is unknown", unexpected + "Protocol \"\" is unknown"},
      {QNetworkReply::ProtocolFailure, "Invalid reply", unexpected + "Invalid reply"},
      {QNetworkReply::SslHandshakeFailedError, "SSL handshake failed", unexpected + "SSL handshake failed"},
  };
  // Every case checks two things: the described text keeps Qt's words, and the user text starts
  // with the expected form.
  for (const Case& c : cases) {
    // describe() builds the error text from a code and Qt's message; AppException then picks the
    // user text out of it.
    const QString text = HttpClientError::describe(c.code, c.qtText);
    // For every kind the described text keeps Qt's words, which is what lets the unexpected-error
    // text append them.
    EXPECT_TRUE(text.contains(c.qtText)) << text.toStdString();
    EXPECT_TRUE(AppException(text).messageError().startsWith(c.expectedStart))
        << text.toStdString() << " -> " << AppException(text).messageError().toStdString();
  }
}

// An address with no scheme fails before any connection is made, and it shows as the
// unexpected-error text followed by the client's words.
TEST_F(NetworkTest, AStoredAddressWithoutASchemeReadsAsAnUnexpectedErrorWithItsText) {
  const QString address = QStringLiteral("127.0.0.1:%1/v1/printer-main").arg(server->port());
  try {
    run(restClient().get(address));
    FAIL() << "an address without a scheme succeeded";
  } catch (const HttpClientError& e) {
    const QString text = AppException(errorText(e)).messageError();
    EXPECT_TRUE(text.startsWith("Có lỗi không mong muốn xảy ra. Vui lòng thử lại!\nSự cố: ")) << text.toStdString();
    // Requiring more than 60 characters means some of the client's own words must follow the
    // prefix.
    EXPECT_GT(text.size(), 60) << "the client's words follow";
  }
  // The request never reached the server, which confirms that the address failed on the client
  // side.
  EXPECT_TRUE(server->requests().isEmpty());
}

// The client does not follow redirects, so the 302, its body and its Location header go back to
// the caller.
TEST_F(NetworkTest, ARedirectReachesTheCallerAsItsOwnAnswer) {
  // The lambda is called at once to build a 302 answer with an extra Location header on top of the
  // raw answer.
  server->setAnswer("POST", "/v1/update-status-item", [&] {
    FakeAnswer moved = FakeAnswer::raw("moved", 302, QByteArray("text/plain"));
    moved.headers << qMakePair(QByteArrayLiteral("Location"), QByteArrayLiteral("/v1/order-time"));
    return moved;
  }());
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(Json{{"data", Json::array()}}));
  // The status is 302, which the table of expected outcomes returns as an answer like any other.
  const HttpResponse response = run(restClient().post(url(*server, "/v1/update-status-item"), "{}"));
  EXPECT_EQ(response.statusCode, 302);
  EXPECT_EQ(response.body, "moved");
  EXPECT_EQ(response.header("location"), QStringLiteral("/v1/order-time"));
  // Following the 302 would have sent a GET to the target route, so its absence shows that no
  // follow-up request was made.
  EXPECT_TRUE(server->requestsTo("GET", "/v1/order-time").isEmpty()) << "the POST is not sent again as a GET";
}

// A POST whose connection drops must fail once and not be sent again, since the server may already
// have acted on it.
TEST_F(NetworkTest, APostWhoseConnectionDropsBeforeTheAnswerIsNotSentAgain) {
  // The connection is one the client already keeps open, as in a station that has run a while.
  server->setAnswer("GET", "/v1/quick", FakeAnswer::json(Json::object()));
  // This GET leaves a connection open for reuse, so the POST below travels on a kept-alive
  // connection.
  run(restClient().get(url(*server, "/v1/quick")));
  // The dropped answer closes the connection without replying to the POST.
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::dropped());
  try {
    run(restClient().post(url(*server, "/v1/update-status-item"), R"({"status": 4})"));
    FAIL() << "a dropped connection succeeded";
  } catch (const HttpClientError& e) {
    EXPECT_TRUE(AppException(errorText(e)).messageError().startsWith("Có lỗi liên quan đến hệ điều hành")) << e.what();
  }
  // The pause gives any resent POST time to arrive before the count is checked.
  QTest::qWait(300);
  EXPECT_EQ(server->requestsTo("POST", "/v1/update-status-item").size(), 1) << "the server may have applied it";
}

// Past the hard limit the open exchanges are aborted, and the client pool shrinks back to one once
// they end.
TEST_F(NetworkTest, ExchangesPastTheHardLimitAreAbortedAndThePoolShrinksBack) {
  // The hard limit of 3000 ms is the point where still-running exchanges are aborted, long after
  // the callers' 100 ms limit.
  restClient().setHardLimit(3000ms);
  server->setAnswer("GET", "/v1/hung", FakeAnswer::never());
  server->setAnswer("GET", "/v1/quick", FakeAnswer::json(Json::object()));
  // One quick request first makes sure the pool starts at exactly one client.
  ASSERT_EQ(run(restClient().get(url(*server, "/v1/quick"))).statusCode, 200);
  ASSERT_EQ(restClient().clientCount(), 1);
  // Only the hung exchanges reach the time limit: their callers are answered at once.
  restClient().setTimeLimit(100ms);

  // Thirteen held exchanges make the pool grow to three clients.
  constexpr int hung = 13;  // three platform clients' worth
  std::vector<QCoro::Task<HttpResponse>> pending;
  for (int i = 0; i < hung; ++i) pending.push_back(restClient().get(url(*server, "/v1/hung")));
  // Every exchange has to reach the server before the pool size means anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->heldCount() == hung; }, 10000));
  // The pool has grown to three clients to carry the thirteen held exchanges.
  EXPECT_EQ(restClient().clientCount(), 3);
  for (auto& task : pending) EXPECT_EQ(run(std::move(task)).statusCode, 408) << "the caller is not held";
  // The callers were all answered at 100 ms, yet every exchange is still counted as in flight.
  EXPECT_EQ(restClient().exchangesInFlight(), hung) << "past the time limit the exchanges still run";

  // The in-flight count only reaches zero after the 3000 ms hard limit has aborted the exchanges.
  EXPECT_TRUE(QTest::qWaitFor([] { return restClient().exchangesInFlight() == 0; }, 10000));
  // Surplus clients are removed with deleteLater, so the queued deletions are run here before the
  // count is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Once the abort has run and the deletions are done, the pool is back to a single client.
  EXPECT_EQ(restClient().clientCount(), 1);
  int aborted = 0;
  // An aborted exchange is recorded as coming after the time limit, with no status and with error
  // text. Counting these shows one record for each exchange.
  for (const HttpCall& call : HttpCallRecorder::shared().calls())
    if (call.url.endsWith("/v1/hung") && call.afterTimeLimit && !call.statusCode && !call.error.isEmpty()) ++aborted;
  EXPECT_EQ(aborted, hung) << "each abandoned exchange reaches the recorder once";
  // The shared client is set back to its default limit before the last request.
  restClient().setTimeLimit(RestClient::kDefaultTimeLimit);
  EXPECT_EQ(run(restClient().get(url(*server, "/v1/quick"))).statusCode, 200) << "the pool still serves";
}

// The query in the URL is sent percent-encoded, and the server decodes it back to the same values.
TEST_F(NetworkTest, TheQueryTravelsPercentEncoded) {
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(Json{{"data", Json::array()}}));
  run(restClient().get(url(*server, "/v1/order-time?status=[1, 2, 3]&restaurant_id=null&q=Bếp")));
  ASSERT_EQ(server->requests().size(), 1);
  // In the raw query brackets become %5B/%5D, spaces become %20 and ế becomes its UTF-8 bytes
  // %E1%BA%BF, while commas and = stay as they are.
  EXPECT_EQ(server->requests()[0].rawQuery, "status=%5B1,%202,%203%5D&restaurant_id=null&q=B%E1%BA%BFp");
  // Decoding status gives back the text the caller wrote, so the encoding loses nothing.
  EXPECT_EQ(server->requests()[0].queryValue("status"), "[1, 2, 3]");
}

// The masker finds a key even when it is written with a JSON escape, and leaves alone any body in
// which that key is not a top-level name.
TEST(RecorderMaskTest, AKeyIsMaskedHoweverItIsWrittenAndOtherAnswersPassUnchanged) {
  struct Case {
    const char* what;
    QString body;
    bool masked;
  };
  const Case cases[] = {
      {"plain key", QStringLiteral(R"({"token":"abc","message":"ok"})"), true},
      {"key with an escaped letter", QStringLiteral(R"({"\u0074oken":"abc"})"), true},
      {"no such key", QStringLiteral(R"({"data":[{"name":"Phở bò abc"}],"message":"ok"})"), false},
      {"only escapes of Vietnamese letters", QStringLiteral(R"({"data":"B\u1ebfp n\u00f3ng abc"})"), false},
      {"the word inside a value", QStringLiteral(R"({"note":"token abc"})"), false},
      {"not JSON", QStringLiteral("token=abc"), false},
  };
  // SCOPED_TRACE labels any failure with the name of its case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString out = maskJsonKeys(c.body, {"token"});
    // The value "abc" is present exactly when the case is not masked.
    EXPECT_EQ(out.contains(QStringLiteral("abc")), !c.masked);
    // An unmasked body must come back exactly as written, escapes included.
    if (!c.masked) {
      EXPECT_EQ(out, c.body);
    }
  }
}

// A long body is masked as whole JSON and only then cut to the kept part. Cutting first would
// leave text that is not JSON, which the masker returns unchanged.
TEST(RecorderMaskTest, ALongAnswerIsMaskedInThePartThatIsKept) {
  // With kBodyLimit characters of filler, every body is longer than the part that is kept.
  const QString filler = QString(HttpCallRecorder::kBodyLimit, QLatin1Char('x'));
  struct Case {
    const char* what;
    QString body;
  };
  const Case cases[] = {
      {"the token first", QStringLiteral(R"({"token":"abc","data":")") + filler + QStringLiteral(R"("})")},
      {"the token past the kept part", QStringLiteral(R"({"data":")") + filler + QStringLiteral(R"(","token":"abc"})")},
      {"an escaped key first", QStringLiteral(R"({"\u0074oken":"abc","data":")") + filler + QStringLiteral(R"("})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A small local recorder keeps the shared one untouched.
    HttpCallRecorder recorder(4);
    HttpCall call;
    call.responseBody = c.body;
    // record() masks and then cuts the body of the call before storing it.
    recorder.record(call);
    const QString kept = recorder.calls().at(0).responseBody;
    EXPECT_FALSE(kept.contains(QStringLiteral("abc")));
    // The cut body ends with the note about how much was left out.
    EXPECT_TRUE(kept.endsWith(QStringLiteral("more characters)"))) << "cut";
  }
}

// Secrets are masked in the recorder only; the caller and the server see the exact bytes.
TEST_F(NetworkTest, TheRecorderMasksThePasswordTheTokenAndTheBearerButTheWireDoesNot) {
  LocalStorage::setToken("secret-token");
  server->setAnswer("POST", "/v1/login",
                    FakeAnswer::json(Json{{"status", 200}, {"token", "new-token"}, {"message", "ok"}}));
  const QString body = QStringLiteral("{\"email\":\"bep1\",\"password\":\"p@ss\",\"role\":8}");
  const HttpResponse response = run(restClient().post(url(*server, "/v1/login"), body));
  // The answer's token is still in the caller's copy; only the recorded copy is masked.
  EXPECT_TRUE(response.body.contains("new-token"));  // the caller gets the answer unchanged
  EXPECT_EQ(server->requests()[0].bodyText(), body);

  ASSERT_EQ(HttpCallRecorder::shared().calls().size(), 1);
  const HttpCall call = HttpCallRecorder::shared().calls()[0];
  ASSERT_TRUE(call.requestBody.has_value());
  // Comparing parsed JSON ignores key order and spacing, and shows that only the password value
  // was replaced.
  EXPECT_EQ(rec::parseJson(*call.requestBody), Json::parse(R"({"email":"bep1","password":"******","role":8})"));
  EXPECT_FALSE(call.responseBody.contains("new-token"));
  EXPECT_TRUE(call.responseBody.contains("\"message\":\"ok\""));
  // The recorded Authorization header no longer holds the stored token.
  EXPECT_FALSE(call.requestHeaders.value("Authorization").contains("secret-token"));
  EXPECT_EQ(call.method, "POST");
  EXPECT_EQ(call.statusCode, 200);
}

// Only keys at the top level of a JSON object are masked, and a null value is replaced with the
// mask string too.
TEST(MaskJsonKeys, OnlyTopLevelKeysOfAnObjectAreMasked) {
  struct Case {
    QString body;
    QString expected;
  };
  const Case cases[] = {
      {R"({"email":"a","password":"x"})", R"({"email":"a","password":"******"})"},
      {R"({"password":null})", R"({"password":"******"})"},
      {R"({"user":{"password":"x"}})", R"({"user":{"password":"x"}})"},
      {R"([{"password":"x"}])", R"([{"password":"x"}])"},
      {"not json password", "not json password"},
      {"", ""},
  };
  // Nested objects, arrays, text that is not JSON and an empty body all come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(maskJsonKeys(c.body, {"password"}), c.expected) << c.body.toStdString();
}

// The recorder is a bounded buffer: once full, the oldest calls are dropped first.
TEST(HttpCallRecorderBound, KeepsOnlyTheLatestCalls) {
  HttpCallRecorder recorder(3);
  // Five calls into a capacity of three keep urls 2, 3 and 4.
  for (int i = 0; i < 5; ++i) recorder.record(HttpCall{"GET", QString::number(i), {}, {}, 200, {}, {}, {}, false});
  const auto calls = recorder.calls();
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].url, "2");
  EXPECT_EQ(calls[2].url, "4");

  HttpCallRecorder& shared = HttpCallRecorder::shared();
  shared.clear();
  // Ten calls past the shared capacity show that the shared recorder is bounded too.
  for (qsizetype i = 0; i < shared.capacity() + 10; ++i) shared.record(HttpCall{"GET", "u", {}, {}, 200, {}, {}, {}, false});
  EXPECT_EQ(shared.calls().size(), shared.capacity());
  // This also checks that the shared capacity is no more than 1000.
  EXPECT_LE(shared.capacity(), 1000);
  shared.clear();

  // Long bodies are kept cut, the secrets masked first.
  const QString large =
      QStringLiteral("{\"token\": \"t0k3n\", \"data\": \"") + QString(200000, QLatin1Char('x')) + "\"}";
  // The same long body is given as both the request body and the response body, so both are
  // checked for cutting and masking.
  recorder.record(HttpCall{"POST", "big", {}, large, 200, {}, large, {}, false});
  const HttpCall kept = recorder.calls().last();
  // The bound is kBodyLimit plus a small allowance for the note added at the cut.
  EXPECT_LT(kept.responseBody.size(), HttpCallRecorder::kBodyLimit + 100);
  EXPECT_LT(kept.requestBody->size(), HttpCallRecorder::kBodyLimit + 100);
  EXPECT_FALSE(kept.responseBody.contains("t0k3n"));
  EXPECT_TRUE(kept.responseBody.endsWith("more characters)"));
}

// An answer over kAnswerLimit is stopped as it arrives and fails exactly as the broken answer
// does, whether it is sized, chunked or compressed.
TEST_F(NetworkTest, AnAnswerOverTheSizeBoundIsAbortedWhileItArrivesAndFailsAsABrokenAnswerDoes) {
  // The broken-answer error is the reference that each case must match in code, text and user
  // message.
  const std::optional<HttpClientError> broken = brokenAnswerError();
  ASSERT_TRUE(broken.has_value()) << "an answer that breaks off is an error";

  // Unpacked, this body is one byte over the bound; as sent, about half of it. (Qt itself refuses
  // a body that packs far tighter as a possible archive bomb.)
  QByteArray digits(kAnswerLimit + 1, '0');
  // A fixed seed makes the same digits on every run.
  quint32 seed = 1;
  // A linear congruential step whose top four bits pick one of sixteen hex digits. The result is
  // varied enough that deflate only packs it to about half its size.
  for (char& digit : digits) digit = "0123456789abcdef"[(seed = seed * 1664525u + 1013904223u) >> 28];
  // qCompress puts a four-byte length before the zlib stream, so mid(4) leaves the stream that a
  // deflate-encoded body carries.
  FakeAnswer packed = FakeAnswer::raw(qCompress(digits, 1).mid(4), 200, QByteArray("application/json; charset=utf-8"));
  // The Content-Encoding header tells the client to unpack the body, which is how it grows past
  // the bound.
  packed.headers << qMakePair(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("deflate"));
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool closedEarly;  // the connection ends before the server has sent the whole body
  };
  // closedEarly is set where the client's close must be seen before the server finished sending;
  // the one-byte-over cases may be fully sent first.
  const Case cases[] = {
      {"a Content-Length one byte over, refused with the headers", FakeAnswer::streamed(kAnswerLimit + 1, false), true},
      {"chunked, one byte over", FakeAnswer::streamed(kAnswerLimit + 1, true), false},
      {"chunked, four times the bound", FakeAnswer::streamed(4 * kAnswerLimit, true), true},
      {"packed, one byte over once unpacked", packed, false},
  };
  // Each case runs against a fresh stream record on the server.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream count taken before the request is the index of the stream this case creates.
    const qsizetype streams = server->streams().size();
    server->setAnswer("GET", "/v1/order-time", c.answer);
    const std::optional<HttpClientError> error = clientErrorOf(restClient().get(url(*server, "/v1/order-time")));
    ASSERT_TRUE(error.has_value()) << "the answer was read";
    EXPECT_EQ(error->code(), broken->code());
    EXPECT_STREQ(error->what(), broken->what());
    EXPECT_EQ(AppException(errorText(*error)).messageError(), AppException(errorText(*broken)).messageError());
    // The close is only checked where the body is much larger than what the client read.
    if (!c.closedEarly) continue;
    // value() returns an empty outcome until the stream exists, so the wait also covers its
    // creation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->streams().value(streams).ended; }, 10000));
    const StreamOutcome outcome = server->streams()[streams];
    EXPECT_TRUE(outcome.closedByClient);
    // sent below size shows that the client closed the connection before the whole body had been
    // sent.
    EXPECT_LT(outcome.sent, outcome.size) << "the client read on to the end";
  }
}

// A body of exactly kAnswerLimit bytes is read whole, both with a Content-Length and chunked.
TEST_F(NetworkTest, AnAnswerAtTheSizeBoundIsReadWhole) {
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with its length");
    // streamed() fills the body with "a" characters inside a JSON string, as the checks on its
    // start and end show.
    server->setAnswer("GET", "/v1/order-time", FakeAnswer::streamed(kAnswerLimit, chunked));
    const HttpResponse response = run(restClient().get(url(*server, "/v1/order-time")));
    EXPECT_EQ(response.statusCode, 200);
    // The full byte count arrives, so the bound does not reject a body that is exactly at the
    // limit.
    EXPECT_EQ(response.bodyBytes.size(), kAnswerLimit);
    // The body is ASCII, so its character count equals its byte count.
    EXPECT_EQ(response.body.size(), kAnswerLimit);
    EXPECT_TRUE(response.body.startsWith(QLatin1String("{\"data\":\"aaa")));
    EXPECT_TRUE(response.body.endsWith(QLatin1String("aaa\"}")));
  }
}
