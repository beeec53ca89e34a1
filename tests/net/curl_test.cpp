// The HTTP service over libcurl against servers of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "net/local_servers.hpp"
#include "platform/net/curl_transport.hpp"
#include "platform/net/http_service.hpp"

namespace gw {
namespace {

using test::LocalServer;
using test::RawPort;
using test::run_until_done;
using test::ScratchDir;

// The size is chosen against the caps in the table test: 5000 bytes just fit a cap of 5000 and are
// one byte too many for 4999.
const std::string kBig(5000, 'x');

void routes(httplib::Server& s) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("hello", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("no such page", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content("oops", "text/plain");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
    // Sends the client from http to the file scheme. The table expects this to end as a network
    // error with no text, so a server cannot make the client read a local file.
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("file:///etc/hostname");
    });
    s.Get("/big",
          [](const httplib::Request&, httplib::Response& r) { r.set_content(kBig, "text/plain"); });
    // No Content-Length up front: only the running count can catch it.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
        // Ten writes of 500 bytes give the same 5000 bytes as /big. done() ends the body, and
        // returning true tells httplib that the provider did not fail.
        r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 10; ++i)
                sink.write(kBig.data(), 500);
            sink.done();
            return true;
        });
    });
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file is there.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Curl : public ::testing::Test {
  protected:
    // libcurl looks these names up in the environment. The upper-case HTTP_PROXY is not in the
    // list because libcurl ignores it.
    void SetUp() override {
        // A proxy from the environment would take loopback requests off the machine.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
    }
    // Must stay above `http`: members are initialised in the order they are declared, and `http`
    // is taken from this host. Each test gets a fresh fixture, so a timeout or transport set in
    // one test does not reach the next.
    Host host;
    HttpService& http = host.service<HttpService>();
};

TEST_F(Curl, AnswersOfAPlainServer) {
    LocalServer<> server(routes);
    struct Case {
        std::string path;
        std::size_t max_body;
        HttpResult result;
        int status;
        std::string error;  // exact, or a part of it for network errors
        std::string text;
    };
    // The cap is inclusive: /big passes at 5000 and fails at 4999. An HTTP error keeps its status
    // and body, while a network error has status 0 and no text, even when the server had begun to
    // answer with 200. /moved shows the status of the page it led to, not that of the redirect.
    const Case cases[] = {
        {"/ok", 1 << 20, HttpResult::Success, 200, "", "hello"},
        {"/missing", 1 << 20, HttpResult::HttpError, 404, "HTTP/1.1 404 Not Found", "no such page"},
        {"/broken", 1 << 20, HttpResult::HttpError, 500, "HTTP/1.1 500 Internal Server Error",
         "oops"},
        {"/moved", 1 << 20, HttpResult::Success, 200, "", "hello"},
        {"/to-file", 1 << 20, HttpResult::NetworkError, 0, "file", ""},
        {"/big", 5000, HttpResult::Success, 200, "", kBig},
        {"/big", 4999, HttpResult::NetworkError, 0, "response body larger than 4999 bytes", ""},
        {"/big-chunked", 4999, HttpResult::NetworkError, 0, "response body larger than 4999 bytes",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " cap " + std::to_string(c.max_body));
        auto req = http.get({.url = server.url(c.path), .max_body = c.max_body});
        // get() only begins the request. It moves on while the host runs frames, so it cannot be
        // done yet, whatever the server does.
        EXPECT_FALSE(req->done());
        run_until_done(host, *req);
        // run_until_done also returns when its limit of three seconds has passed, so this stops
        // the test before it reads the answer of an unfinished request.
        ASSERT_TRUE(req->done());
        EXPECT_EQ(req->result(), c.result);
        EXPECT_EQ(req->status(), c.status);
        EXPECT_EQ(req->network_error(), c.result == HttpResult::NetworkError);
        EXPECT_EQ(req->http_error(), c.result == HttpResult::HttpError);
        // The wording of network errors comes partly from libcurl and can vary, so a part of it is
        // enough. Otherwise the text is exact: the status line for an HTTP error, empty for
        // success.
        if (c.result == HttpResult::NetworkError)
            EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
        else
            EXPECT_EQ(req->error(), c.error);
        EXPECT_EQ(req->text(), c.text);
    }
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST_F(Curl, BrokenServersAreNetworkErrors) {
    RawPort garbage(RawPort::Mode::Garbage);
    RawPort refused(RawPort::Mode::Refused);
    // One server answers with junk and the other takes no connection at all. Both must look the
    // same to the caller: no status, no text and a reason in error().
    for (const RawPort* port : {&garbage, &refused}) {
        auto req = http.get({.url = port->url()});
        run_until_done(host, *req);
        ASSERT_TRUE(req->done());
        EXPECT_TRUE(req->network_error());
        EXPECT_FALSE(req->http_error());
        EXPECT_EQ(req->status(), 0);
        EXPECT_FALSE(req->error().empty());
        EXPECT_TRUE(req->text().empty());
    }
}

TEST_F(Curl, ServerThatNeverAnswersTimesOut) {
    RawPort silent(RawPort::Mode::Silent);
    // Set before get(), and well below the three seconds of run_until_done, so the request's own
    // timeout ends the wait and not the loop's limit.
    http.set_timeout(0.5);
    auto started = std::chrono::steady_clock::now();
    auto req = http.get({.url = silent.url()});
    run_until_done(host, *req);
    // The check on this value asks for 450 ms where the timeout is 500, which leaves 50 ms for a
    // timer that fires slightly early.
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(req->done());
    EXPECT_TRUE(req->network_error());
    EXPECT_NE(req->error().find("timed out"), std::string::npos) << req->error();
    // The request waited for its timeout rather than giving up at once.
    EXPECT_GE(took, std::chrono::milliseconds(450));

    // A request's own timeout wins over the service's.
    auto own = http.get({.url = silent.url(), .timeout = 0.2});
    run_until_done(host, *own);
    // The message gives the time in milliseconds. For 0.2 s it starts with a 2, such as 200 or
    // 215, while the service's 0.5 s would give a number starting with 5.
    EXPECT_NE(own->error().find("timed out after 2"), std::string::npos) << own->error();
}

TEST_F(Curl, BodyToFileOnlyOnSuccess) {
    LocalServer<> server(routes);
    RawPort silent(RawPort::Mode::Silent);
    ScratchDir dir;
    const auto file = dir.path() / "Data.Olives";

    auto ok = http.get({.url = server.url("/ok"), .file = file});
    run_until_done(host, *ok);
    EXPECT_EQ(ok->result(), HttpResult::Success);
    EXPECT_EQ(read(file), "hello");
    // With a file given, the body of a success goes there and is not kept as text as well.
    EXPECT_TRUE(ok->text().empty());
    // Removed so that the folder is empty again; the check for leftovers below counts everything
    // in it.
    std::filesystem::remove(file);

    // Failures and aborts leave nothing behind: no target, no temp file.
    auto missing = http.get({.url = server.url("/missing"), .file = file});
    run_until_done(host, *missing);
    EXPECT_TRUE(missing->http_error());
    // The error page is still readable as text although a file was asked for, so the caller can
    // see what the server said.
    EXPECT_EQ(missing->text(), "no such page");

    auto dropped = http.get({.url = silent.url(), .file = file});
    auto aborted = http.get({.url = silent.url(), .file = file});
    // The silent server keeps both requests unfinished through these frames, so the next two steps
    // hit transfers that are really under way.
    host.run_frames(5);
    EXPECT_EQ(http.in_flight(), 2u);
    // Two ways to give up: dropping the last pointer ends the request with nobody left to ask,
    // while abort() leaves an object that can still tell its result.
    dropped.reset();
    aborted->abort();
    // Read without a frame in between: abort() has settled the result by the time it returns.
    EXPECT_EQ(aborted->result(), HttpResult::Aborted);
    EXPECT_TRUE(aborted->network_error());
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_EQ(http.in_flight(), 0u);
    // The service and the transport count separately. A transfer left running in the transport
    // would not show in in_flight().
    EXPECT_EQ(http.transport()->active(), 0u);
    // More frames give a late write the chance to show up before the folder is listed.
    host.run_frames(5);
    EXPECT_TRUE(dir.entries().empty());

    // A file from an earlier run survives a failed download.
    { std::ofstream(file) << "earlier"; }
    // The braces above close the stream, so the old content is on disk before the request starts.
    auto again = http.get({.url = server.url("/broken"), .file = file});
    run_until_done(host, *again);
    EXPECT_TRUE(again->http_error());
    EXPECT_EQ(read(file), "earlier");

    // A folder that is not there: the body cannot be kept, and the request says so.
    auto nowhere = http.get({.url = server.url("/ok"), .file = dir.path() / "no" / "file"});
    run_until_done(host, *nowhere);
    // The server answered 200, yet the result is a network error: a body that could not be stored
    // does not count as success.
    EXPECT_TRUE(nowhere->network_error());
    EXPECT_NE(nowhere->error().find("cannot save the response"), std::string::npos);
}

TEST_F(Curl, HttpsVerifiesTheChainAndTheHostName) {
    ScratchDir dir;
    auto good = test::make_certificate(dir.path(), "good", "IP:127.0.0.1");
    auto wrong = test::make_certificate(dir.path(), "wrong", "DNS:elsewhere.example");
    auto ok_route = [](httplib::SSLServer& s) {
        s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("secure", "text/plain");
        });
    };
    // The first argument sets up the routes; the certificate and key paths are passed on to the
    // SSLServer constructor.
    LocalServer<httplib::SSLServer> self_signed(ok_route, good.cert.c_str(), good.key.c_str());
    LocalServer<httplib::SSLServer> misnamed(ok_route, wrong.cert.c_str(), wrong.key.c_str());

    struct Case {
        const char* what;
        std::filesystem::path trust;  // empty: the system's store
        std::string url;
        std::string error;  // empty: success
    };
    // Each case leaves one check to decide. The first certificate is not in the system's store, so
    // the chain fails. A self-signed certificate given as the CA file vouches for itself, so the
    // second passes. In the third the chain is good too, but the certificate names
    // elsewhere.example while the URL says 127.0.0.1.
    const Case cases[] = {
        {"self-signed, system store", {}, self_signed.url("/ok", "https"), "certificate"},
        {"trusted, right name", good.cert, self_signed.url("/ok", "https"), ""},
        {"trusted, wrong name", wrong.cert, misnamed.url("/ok", "https"), "host name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The CA file is an option of the transport's constructor, so each case needs a transport
        // of its own.
        http.set_transport(std::make_unique<CurlTransport>(CurlTransport::Options{
            .ca_file = c.trust,
        }));
        auto req = http.get({.url = c.url});
        run_until_done(host, *req);
        ASSERT_TRUE(req->done());
        if (c.error.empty()) {
            EXPECT_EQ(req->result(), HttpResult::Success) << req->error();
            EXPECT_EQ(req->text(), "secure");
        } else {
            EXPECT_TRUE(req->network_error());
            EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
            EXPECT_TRUE(req->text().empty());
        }
    }
}

TEST_F(Curl, SwitchingTransportAbortsRequestsInFlight) {
    RawPort silent(RawPort::Mode::Silent);
    auto req = http.get({.url = silent.url()});
    // One frame with the request in flight, so that the switch meets a transfer that has had its
    // chance to start.
    host.frame();
    http.set_transport(std::make_unique<CurlTransport>());
    // No frame runs after the switch: set_transport() itself has to end the old requests.
    EXPECT_EQ(req->result(), HttpResult::Aborted);
    EXPECT_EQ(http.in_flight(), 0u);
}

}  // namespace
}  // namespace gw
