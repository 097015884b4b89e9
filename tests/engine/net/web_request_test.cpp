// WebRequest against real servers on 127.0.0.1: the test HTTP server, a refused port and an
// openssl TLS server with a self-signed certificate.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "tests/support/http_test_server.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::HttpTestServer;
using test_support::RefusedPort;
using test_support::TlsTestServer;

// Polls as a frame loop would until the request is done or `limit` passes.
bool PollUntilDone(const WebRequest& request,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    // The steady clock does not follow changes to the system time, so the limit cannot stretch or
    // shrink during the wait.
    const auto end = Clock::now() + limit;
    while (!request.isDone() && Clock::now() < end) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more after the loop, so a request that finished in the very last poll counts as
    // done even though the limit has passed; false means it really ran out of time.
    return request.isDone();
}

class WebRequestTest : public ::testing::Test {
protected:
    // defaultSettings() returns a reference to settings shared by all requests. Tests change them
    // in place, so the copy taken here is put back in TearDown, or one test's limits would carry
    // over into the next.
    void SetUp() override { saved_ = WebRequest::defaultSettings(); }
    void TearDown() override { WebRequest::defaultSettings() = saved_; }

    // Each test gets its own fixture and so its own server, which is why the tests can compare
    // requests() with exact counts.
    HttpTestServer server_;
    WebRequestSettings saved_;
};

TEST_F(WebRequestTest, GetSucceedsWithBodyAndCode) {
    auto request = WebRequest::Get(server_.Url("/ok"));
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(request->SendWebRequest());
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "ok");
    EXPECT_EQ(request->downloadedBytes(), 2u);
    // A finished request no longer counts as running, although the object is still alive and holds
    // its result.
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].method, "GET");
}

TEST_F(WebRequestTest, CountsEveryDownloadedByte) {
    // The default limit of 64 KiB would refuse the largest body below. The new limit equals that
    // body's size, so the last round also lands exactly on the edge.
    WebRequest::defaultSettings().maxBodyBytes = 300000;
    for (size_t n : {size_t{0}, size_t{1}, size_t{4096}, size_t{300000}}) {
        auto request = WebRequest::Get(server_.Url("/bytes/" + std::to_string(n)));
        request->SendWebRequest();
        ASSERT_TRUE(PollUntilDone(*request)) << n;
        EXPECT_EQ(request->error(), "") << n;
        EXPECT_EQ(request->downloadedBytes(), n);
    }
}

TEST_F(WebRequestTest, BodyPastTheLimitFailsTheRequest) {
    struct Case {
        const char* target;
        size_t limit;
    };
    // An announced length over the limit, and a body without a length that never ends.
    for (Case c : {Case{"/bytes/100001", 100000}, Case{"/endless", 65536}, Case{"/endless", 10}}) {
        auto request = WebRequest::Get(server_.Url(c.target));
        // Settings belong to the single request and are changed between Get and SendWebRequest,
        // before the transfer starts.
        request->settings().maxBodyBytes = c.limit;
        request->SendWebRequest();
        ASSERT_TRUE(PollUntilDone(*request)) << c.target;
        EXPECT_EQ(request->error(), "response body is larger than the limit of " + std::to_string(c.limit) + " bytes")
            << c.target;
        // The kept text stops at the limit or before it, and the counter agrees with what was
        // kept, so the bytes that broke the limit are not reported as downloaded.
        EXPECT_LE(request->text().size(), c.limit) << c.target;
        EXPECT_EQ(request->downloadedBytes(), request->text().size());
    }
    EXPECT_EQ(WebRequestSettings{}.maxBodyBytes, 64u * 1024) << "small by default: the ping needs a few bytes";
    // 65536 bytes fill the default limit exactly. Failure starts one byte later, as with 100001
    // bytes against a limit of 100000 above.
    auto exact = WebRequest::Get(server_.Url("/bytes/65536"));
    exact->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*exact));
    EXPECT_EQ(exact->error(), "") << "a body of exactly the limit is fine";
}

TEST_F(WebRequestTest, TransfersRunWithoutTheFramePollingThem) {
    // The worker does the work; a poll only collects what finished.
    auto request = WebRequest::Get(server_.Url("/bytes/1000"));
    request->SendWebRequest();
    // This wait makes no call to PollAll. It can watch downloadedBytes because the count grows
    // while the transfer runs, whereas waiting for isDone would last until the deadline.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (request->downloadedBytes() < 1000 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(request->downloadedBytes(), 1000u) << "the body arrived with no poll at all";
    EXPECT_FALSE(request->isDone()) << "results reach the request only in a poll";
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text().size(), 1000u);
}

TEST_F(WebRequestTest, SeveralRequestsRunSideBySide) {
    // The stalled request is sent first: if requests ran one after another, the other two would
    // sit behind it and run into the limit of PollUntilDone.
    auto stalled = WebRequest::Get(server_.Url("/stall"));
    auto a = WebRequest::Get(server_.Url("/bytes/10"));
    auto b = WebRequest::Get(server_.Url("/bytes/20"));
    stalled->SendWebRequest();
    a->SendWebRequest();
    b->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*a));
    ASSERT_TRUE(PollUntilDone(*b));
    EXPECT_EQ(a->downloadedBytes(), 10u);
    EXPECT_EQ(b->downloadedBytes(), 20u);
    // The stalled request is still running when the test returns; destroying the object cancels
    // it.
    EXPECT_FALSE(stalled->isDone());
}

TEST_F(WebRequestTest, StatusOutsideTwoHundredsIsAnError) {
    struct Case {
        int status;
        const char* error;
    };
    // The expected error is the status line of the response. A redirect status is in the table as
    // well: 301 ends as an error just as 404 and 500 do.
    for (Case c :
         {Case{404, "HTTP/1.1 404 Not Found"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
          Case{301, "HTTP/1.1 301 Moved Permanently"}}) {
        auto request = WebRequest::Get(server_.Url("/status/" + std::to_string(c.status)));
        request->SendWebRequest();
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->error(), c.error);
        // The body still arrives and counts, as the ping's byte test expects of any answer.
        EXPECT_EQ(request->text(), "status " + std::to_string(c.status));
    }
}

TEST_F(WebRequestTest, RefusedConnectionFailsWithNoBytes) {
    RefusedPort refused;
    auto request = WebRequest::Get(refused.Url("/Corvane-Test?p=1"));
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request));
    // The wording is left open and only the presence of an error is checked. Code 0 stands for no
    // HTTP answer at all, which tells this case from a bad status.
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->downloadedBytes(), 0u);
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
        // A URL that cannot be fetched still goes through the usual steps: the request gets done
        // and carries an error, so a caller that waits for isDone is not left hanging. The zero
        // byte count shows that nothing was read, from the local disk either.
        auto request = WebRequest::Get(url);
        request->SendWebRequest();
        ASSERT_TRUE(PollUntilDone(*request)) << url;
        EXPECT_NE(request->error(), "") << url;
        EXPECT_EQ(request->downloadedBytes(), 0u) << url;
    }
}

TEST_F(WebRequestTest, PostFormSendsFieldsInOrderUrlEncoded) {
    // The last field tries the escapes: the space becomes %20 and not a plus sign, & and = are
    // escaped so that they cannot split the pair, and é goes out as its two UTF-8 bytes, C3 and
    // A9.
    auto request = WebRequest::PostForm(
        server_.Url("/echo"),
        {{"gameid", "1057"}, {"platid", "1117"}, {"versionnumber", "1100"}, {"a b", "x&y=z/é"}});
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error(), "");
    // /echo answers with the method, the content type and the body on a line each, so one
    // comparison covers how the form was sent as well as its fields.
    EXPECT_EQ(request->text(),
              "POST\napplication/x-www-form-urlencoded\n"
              "gameid=1057&platid=1117&versionnumber=1100&a%20b=x%26y%3Dz%2F%C3%A9");
}

TEST_F(WebRequestTest, SecondSendIsAnErrorAndSendsNothing) {
    // Set up ahead of the sends, so that the error logged by the second one is caught.
    CaptureSink log;
    auto request = WebRequest::Get(server_.Url("/ok"));
    EXPECT_TRUE(request->SendWebRequest());
    EXPECT_FALSE(request->SendWebRequest());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendWebRequest called twice"));
    ASSERT_TRUE(PollUntilDone(*request));
    // Being done does not make a request reusable: a third send is refused too, and the result of
    // the first stays as it was, with an empty error.
    EXPECT_FALSE(request->SendWebRequest());
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(request->error(), "");
}

TEST_F(WebRequestTest, StalledServerNeitherBlocksPollingNorHangsTheRequest) {
    WebRequest::defaultSettings().timeoutSeconds = 1.0;
    auto request = WebRequest::Get(server_.Url("/stall"));
    request->SendWebRequest();
    const auto start = Clock::now();
    // Holds the longest single poll. The loop is written out here instead of using PollUntilDone
    // because every call to PollAll has to be timed.
    Clock::duration slowestPoll{};
    while (!request->isDone() && Clock::now() - start < std::chrono::seconds(10)) {
        const auto before = Clock::now();
        WebRequest::PollAll();
        slowestPoll = std::max(slowestPoll, Clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto elapsed = Clock::now() - start;
    ASSERT_TRUE(request->isDone());
    // A single connection shows that the request timed out without a second attempt.
    EXPECT_EQ(server_.acceptedConnections(), 1);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    // The lower bound shows that the request ended because of its 1 s limit and not at once for
    // some other reason; 100 ms are left for timer rounding.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    // No single poll waited for the server: each returned long before the 1 s limit ran out.
    EXPECT_LT(slowestPoll, std::chrono::milliseconds(500));
}

TEST_F(WebRequestTest, PerRequestTimeoutOverridesTheDefault) {
    // A default of 60 s could not run out within the 5 s wait below, so finishing in time shows
    // that the request's own 0.3 s was the limit in force.
    WebRequest::defaultSettings().timeoutSeconds = 60;
    auto request = WebRequest::Get(server_.Url("/stall"));
    request->settings().timeoutSeconds = 0.3;
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request, std::chrono::milliseconds(5000)));
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, DestroyingOrAbortingARunningRequestCancelsIt) {
    auto request = WebRequest::Get(server_.Url("/stall"));
    request->SendWebRequest();
    // Waits, for at most 2000 rounds, until the server has seen the request, so that the reset
    // below hits a transfer that is truly under way.
    for (int i = 0; i < 2000 && server_.requests().empty(); ++i) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(WebRequest::RunningCount(), 1u);
    // Destroying the object cancels the transfer at once: the count is back to 0 before another
    // poll runs.
    request.reset();
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
    WebRequest::PollAll();  // nothing left that points at the destroyed request

    auto aborted = WebRequest::Get(server_.Url("/stall"));
    aborted->SendWebRequest();
    WebRequest::PollAll();
    // Unlike an ordinary result, which arrives only in a poll, an abort sets the done state and
    // the error before it returns.
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
}

// Has no server member: each test starts its own TLS server, because the name in the certificate
// differs between them.
class WebRequestTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without openssl
        // reports skipped tests and not failures.
        if (!TlsTestServer::OpensslAvailable()) GTEST_SKIP() << "openssl is not installed";
        saved_ = WebRequest::defaultSettings();
    }
    void TearDown() override { WebRequest::defaultSettings() = saved_; }
    WebRequestSettings saved_;
};

TEST_F(WebRequestTlsTest, SelfSignedCertificateIsRefusedUnlessTrusted) {
    TlsTestServer tls("127.0.0.1");
    auto untrusted = WebRequest::Get(tls.Url("127.0.0.1", "/"));
    untrusted->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*untrusted));
    EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
    // The refusal comes before any content, so not a byte of the body is taken from the server.
    EXPECT_EQ(untrusted->downloadedBytes(), 0u);

    // The same server passes once its certificate is the trusted one: the refusal above was
    // the verification, not a broken server.
    auto trusted = WebRequest::Get(tls.Url("127.0.0.1", "/"));
    // A self-signed certificate is its own issuer, so naming it as the CA file is enough for it to
    // verify.
    trusted->settings().caFile = tls.certFile();
    trusted->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*trusted));
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->responseCode(), 200);
    EXPECT_GT(trusted->downloadedBytes(), 0u);
}

TEST_F(WebRequestTlsTest, HandshakeAndTrustStoreLoadHappenOutsideThePoll) {
    TlsTestServer tls("127.0.0.1");
    auto request = WebRequest::Get(tls.Url("127.0.0.1", "/"));
    request->settings().caFile = tls.certFile();
    request->SendWebRequest();
    // Not a single poll until the answer is in: connecting, the handshake and reading the CA
    // file all ran on the worker.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (request->downloadedBytes() == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The count can leave 0 only after the connection, the handshake and the certificate check
    // have all succeeded and the body has begun to arrive.
    EXPECT_GT(request->downloadedBytes(), 0u);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
}

TEST_F(WebRequestTlsTest, CertificateForAnotherHostIsRefused) {
    TlsTestServer tls("pinstring.invalid");
    // The certificate is made trusted first. That leaves the name as the only ground for refusal:
    // it was issued for pinstring.invalid, while the request goes to 127.0.0.1.
    WebRequest::defaultSettings().caFile = tls.certFile();
    auto request = WebRequest::Get(tls.Url("127.0.0.1", "/"));
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_EQ(request->downloadedBytes(), 0u);
}

}  // namespace
}  // namespace engine
