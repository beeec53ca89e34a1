// The HTTP service on the scenario transport: the answer table, waiting in routines, and who
// keeps a request alive. Deterministic: no network and no wall clock.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "net/local_servers.hpp"
#include "platform/net/http_service.hpp"
#include "platform/net/scenario_transport.hpp"
#include "platform/persist/settings.hpp"

namespace gw {
namespace {

// Keys are compared as whole strings, so the slash at the end counts. An entry without a delay is
// answered in the first frame. The last one takes 3 s, longer than the 2 s timeout that the first
// test sets.
const char* kTable = R"({
  "https://settings.example/ads.json": {"status": 200, "body": "{\"frequency\":3}"},
  "https://example.com/":              {"status": 404, "body": "no", "delay": 0.5},
  "https://down.example/":             {"error": "Could not resolve host", "delay": 0.25},
  "https://slow.example/":             {"status": 200, "body": "late", "delay": 3}
})";

// Returns the transport so that a test can ask it what it saw. The reference is taken before the
// move, and it holds only as long as the service keeps this transport.
ScenarioTransport& use_table(HttpService& http, const char* json = kTable) {
    auto t = std::make_unique<ScenarioTransport>(ScenarioTransport::parse(Json::parse(json)));
    ScenarioTransport& ref = *t;
    http.set_transport(std::move(t));
    return ref;
}

TEST(ScenarioHttp, AnswersFromTheTableAfterTheirDelayInUnscaledTime) {
    Host host;
    auto& http = host.service<HttpService>();
    auto& table = use_table(http);
    http.set_timeout(2);
    // Game time stands still; the delays still pass.
    host.set_time_scale(0);
    host.frame();

    struct Case {
        std::string url;
        int frames;  // frames after the request until it is done
        HttpResult result;
        int status;
        std::string error;
        std::string text;
    };
    // A frame is 1/60 s here: 0.5 s is 30 frames and 0.25 s is 15. The slow entry would need 180
    // frames, so the timeout of 2 s ends it at 120. The address without its slash has no entry,
    // which is an error in the first frame and not a wait.
    const Case cases[] = {
        {"https://settings.example/ads.json", 1, HttpResult::Success, 200, "", "{\"frequency\":3}"},
        {"https://example.com/", 30, HttpResult::HttpError, 404, "HTTP/1.1 404 Not Found", "no"},
        {"https://down.example/", 15, HttpResult::NetworkError, 0, "Could not resolve host", ""},
        {"https://example.com", 1, HttpResult::NetworkError, 0, "no route in scenario", ""},
        {"https://slow.example/", 120, HttpResult::NetworkError, 0,
         "Operation timed out after 2000 milliseconds with 0 bytes received", ""},
    };
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    for (const Case& c : cases)
        reqs.push_back(http.get({.url = c.url}));
    // -1 means not done yet. Only the first frame in which a request is done gets recorded, and a
    // request that never finishes keeps -1 and fails the comparison.
    std::vector<int> done_after(reqs.size(), -1);
    // Ten frames more than the longest expected wait of 120, so a request that finishes a little
    // late is reported with its real number.
    for (int f = 1; f <= 130; ++f) {
        host.frame();
        for (std::size_t i = 0; i < reqs.size(); ++i)
            if (done_after[i] < 0 && reqs[i]->done()) done_after[i] = f;
    }
    for (std::size_t i = 0; i < reqs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        EXPECT_EQ(done_after[i], c.frames);
        EXPECT_EQ(reqs[i]->result(), c.result);
        EXPECT_EQ(reqs[i]->status(), c.status);
        EXPECT_EQ(reqs[i]->error(), c.error);
        EXPECT_EQ(reqs[i]->text(), c.text);
    }
    // Confirms that the frames above passed with game time at zero, so the delays cannot have been
    // counted in it.
    EXPECT_EQ(host.time(), 0);
    // asked() lists the URLs in the order of the requests, and the one without a route is among
    // them.
    ASSERT_EQ(table.asked().size(), 5u);
    EXPECT_EQ(table.asked()[3], "https://example.com");
}

TEST(ScenarioHttp, BadTablesAreRejectedNamingTheEntry) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The messages spell out the path to the bad value, such as http["a"].status. The status is
    // checked twice: "200" has the wrong type, while 42 is an integer but outside the HTTP range.
    const Case cases[] = {
        {R"([])", "http: must be an object"},
        {R"({"a": 3})", R"(http["a"]: an answer is an object)"},
        {R"({"a": {"status": "200"}})", R"(http["a"].status: must be an integer)"},
        {R"({"a": {"status": 42}})", R"(http["a"].status: 42 is not an HTTP status)"},
        {R"({"a": {"status": 200, "body": 5}})", R"(http["a"].body: must be a string)"},
        {R"({"a": {"status": 200, "delay": -1}})", R"(http["a"].delay: must be a number)"},
        {R"({"a": {"status": 200, "wait": 1}})", R"(http["a"]: unknown member "wait")"},
        {R"({"a": {"body": "x"}})", R"(http["a"]: needs a status or an error)"},
        {R"({"a": {"error": 1}})", R"(http["a"].error: must be a string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // ADD_FAILURE records the failure without throwing, so the loop goes on to the next table.
        // An exception of another type is not caught here and fails the test.
        try {
            ScenarioTransport::parse(Json::parse(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The constructor checks as well, so a table built in code cannot get round the rules that
    // parse() applies.
    EXPECT_THROW(ScenarioTransport({{"a", {.status = 1000}}}), std::invalid_argument);
}

// Awaits one request in a routine and records what it saw.
struct Fetcher : Component {
    std::string url;
    std::shared_ptr<HttpRequest> given;  // set: await this one instead of making one
    std::shared_ptr<HttpRequest> kept;   // the request, when `keep`: held by the component too
    bool keep = false;
    // Frame numbers. resumed_on stays 0 until the routine has gone past its wait, which is how the
    // tests tell that it is still waiting.
    uint64_t started_on = 0, resumed_on = 0;
    HttpResult seen = HttpResult::InProgress;
    std::string text;

    // The local `req` lives in the routine and keeps the request alive during the wait. If the
    // routine is destroyed, that hold goes with it, and the request ends unless someone else has a
    // pointer.
    Routine fetch() {
        auto req = given ? given : host().service<HttpService>().get({.url = url});
        if (keep) kept = req;
        started_on = host().clock().frame;
        // The wait hands back a reference, not a pointer. It stays valid because `req` still holds
        // the request.
        HttpRequest& r = co_await req->wait();
        resumed_on = host().clock().frame;
        seen = r.result();
        text = r.text();
    }
    // Runs in a frame after add_component has returned, so the tests can still set the fields in
    // between.
    void start() override { start_routine(fetch()); }
};

TEST(ScenarioHttp, RoutineResumesTheFrameAfterTheRequestFinished) {
    Host host;
    auto& http = host.service<HttpService>();
    use_table(http);
    auto& f = host.create_object("f").add_component<Fetcher>();
    f.url = "https://example.com/";
    // Call the first of these frames 1: the request is made in it, and 0.5 s is 30 frames more, so
    // it finishes in frame 31. The routine goes on in frame 32, which is 31 after it started.
    host.run_frames(30);
    EXPECT_EQ(f.resumed_on, 0u);
    host.frame();  // the request finishes 0.5 s after it began, at step 6
    EXPECT_EQ(f.resumed_on, 0u);
    host.frame();
    EXPECT_EQ(f.resumed_on, f.started_on + 31);
    EXPECT_EQ(f.seen, HttpResult::HttpError);
    EXPECT_EQ(f.text, "no");

    // Answered at once: it finishes in the frame it was made, the routine goes on next frame.
    auto& g = host.create_object("g").add_component<Fetcher>();
    g.url = "https://settings.example/ads.json";
    host.frame();
    EXPECT_EQ(g.resumed_on, 0u);
    host.frame();
    EXPECT_EQ(g.resumed_on, g.started_on + 1);
    EXPECT_EQ(g.text, "{\"frequency\":3}");

    // Awaiting a request that is already done goes straight on.
    auto done = http.get({.url = "https://settings.example/ads.json"});
    // The answer has no delay, so one frame finishes the request before the component that awaits
    // it exists.
    host.frame();
    ASSERT_TRUE(done->done());
    auto& h = host.create_object("h").add_component<Fetcher>();
    h.given = done;
    host.frame();
    EXPECT_EQ(h.resumed_on, h.started_on);
    // Needed beside the check above, which would also hold with both numbers still 0. Only a
    // routine that went past its wait can have seen Success.
    EXPECT_EQ(h.seen, HttpResult::Success);
}

TEST(ScenarioHttp, RequestLivesAsLongAsSomeoneHoldsIt) {
    Host host;
    auto& http = host.service<HttpService>();
    auto& table = use_table(http);

    // The routine's owner goes away while it waits: the request is dropped with the routine.
    auto& f = host.create_object("f").add_component<Fetcher>();
    f.url = "https://example.com/";
    host.frame();
    EXPECT_EQ(http.in_flight(), 1u);
    host.destroy(f.object());
    // The counts are read after a frame, once the destruction has taken effect.
    host.frame();
    EXPECT_EQ(http.in_flight(), 0u);
    // The transport must have let go too, not just the service.
    EXPECT_EQ(table.active(), 0u);

    // Held elsewhere too: the owner's end does not drop it, and it still finishes.
    auto& g = host.create_object("g").add_component<Fetcher>();
    g.url = "https://example.com/";
    g.keep = true;
    host.frame();
    // Copied before the object is destroyed, because `kept` is a member of the component and goes
    // with it.
    auto held = g.kept;
    host.destroy(g.object());
    // The 404 is due after 30 frames, so 40 are enough for the request to finish without its first
    // owner.
    host.run_frames(40);
    EXPECT_TRUE(held->http_error());

    // abort() wakes whoever awaits it.
    auto& h = host.create_object("h").add_component<Fetcher>();
    h.url = "https://example.com/";
    h.keep = true;
    host.frame();
    h.kept->abort();
    // abort() does not run the routine itself. The routine goes on in the next frame, as it does
    // after a normal answer.
    EXPECT_EQ(h.resumed_on, 0u);
    host.frame();
    // An abort reaches the routine as a result to look at; the wait returns as usual.
    EXPECT_EQ(h.seen, HttpResult::Aborted);
    EXPECT_EQ(http.in_flight(), 0u);

    // A request that outlives the host ends as aborted.
    std::shared_ptr<HttpRequest> outlived;
    {
        // This host ends at the closing brace with the request unfinished, since one frame is far
        // less than its 30. Only the pointer outside keeps the request object.
        Host other;
        use_table(other.service<HttpService>());
        outlived = other.service<HttpService>().get({.url = "https://example.com/"});
        other.frame();
    }
    EXPECT_EQ(outlived->result(), HttpResult::Aborted);
    outlived->abort();  // harmless once done
}

TEST(ScenarioHttp, BodyCapAndFileApplyToEveryTransport) {
    Host host;
    auto& http = host.service<HttpService>();
    use_table(http);
    test::ScratchDir dir;
    auto file = dir.path() / "Data.Olives";

    // The body has 15 bytes, so a cap of 4 is passed at once.
    auto capped = http.get({.url = "https://settings.example/ads.json", .max_body = 4});
    auto saved = http.get({.url = "https://settings.example/ads.json", .file = file});
    auto failed = http.get({.url = "https://example.com/", .file = dir.path() / "other"});
    // The slowest answer takes 30 frames, so all three requests are done after 31.
    host.run_frames(31);
    EXPECT_EQ(capped->error(), "response body larger than 4 bytes");
    EXPECT_TRUE(capped->network_error());
    EXPECT_EQ(saved->result(), HttpResult::Success);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "{\"frequency\":3}");
    EXPECT_TRUE(failed->http_error());
    // The whole folder is compared: the failed request made no file called "other", and no temp
    // file remains from either one.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Data.Olives"});
}

TEST(HttpService, TimeoutAndLimitsAreChecked) {
    Host host;
    auto& http = host.service<HttpService>();
    use_table(http);
    // A timeout has to be positive and finite. A refused value changes nothing, so the default is
    // still in force afterwards.
    EXPECT_THROW(http.set_timeout(0), std::invalid_argument);
    EXPECT_THROW(http.set_timeout(-1), std::invalid_argument);
    EXPECT_THROW(http.set_timeout(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_EQ(http.timeout(), HttpService::kDefaultTimeout);
    // Settings give the timeout in seconds under [net] and replace the current one.
    http.apply_settings(persist::Settings::from_toml_text("[net]\ntimeout_seconds = 3", "test"));
    EXPECT_EQ(http.timeout(), 3);
    EXPECT_THROW(http.get({.url = "https://example.com/", .timeout = -1}), std::invalid_argument);
    EXPECT_THROW(http.get({.url = "https://example.com/", .max_body = 0}), std::invalid_argument);
    // Bad options are refused before the request counts as in flight.
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST(HttpService, StatusTextAddsTheReasonWhenTheServerLeftItOut) {
    struct Case {
        int status;
        const char* line;
        const char* text;
    };
    // A reason sent by the server is kept, and the line break at its end is cut off. A missing
    // reason is filled in for a known code, and an empty line gets HTTP/1.1 in front. 499 has no
    // standard reason, so its line stays as it is.
    const Case cases[] = {
        {404, "HTTP/1.1 404 Not Found\r\n", "HTTP/1.1 404 Not Found"},
        {404, "HTTP/2 404", "HTTP/2 404 Not Found"},
        {503, "", "HTTP/1.1 503 Service Unavailable"},
        {418, "HTTP/1.1 418 I'm a teapot", "HTTP/1.1 418 I'm a teapot"},
        {499, "HTTP/2 499", "HTTP/2 499"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(http_status_text(c.status, c.line), c.text) << c.line;
}

}  // namespace
}  // namespace gw
