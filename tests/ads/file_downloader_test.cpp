/*
 * Exercises a downloader component that fetches a JSON settings text, stores it under the data
 * directory and answers how frequent ads should be. The fixture sets up storage, the address and
 * the app version before the component is loaded; a test then supplies answers, through either
 * canned replies or a local HTTP server, and steps frames until the result arrives. Outcomes are
 * read from Frequency(), from the error lines in the host's log and from the stored file. Asking
 * for the frequency is itself what sets a download going, so the order of queries and frames
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/ad_settings.hpp"
#include "ads/file_downloader.hpp"
#include "ads/types.hpp"
#include "net/local_servers.hpp"
#include "platform/device/app_services.hpp"
#include "platform/device/types.hpp"
#include "platform/net/types.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/types.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw::test {
namespace {

void register_types(TypeRegistry& r) {
    register_ui_types(r);
    register_device_types(r);
    register_net_types(r);
    register_ads_types(r);
}

// Services are configured in the constructor, while the scene is still unloaded, so the component
// finds its address and version in place. open() can be called again after the object is
// destroyed; the new component then works over the same data directory.
struct Downloader {
    TestWorld w{register_types};
    explicit Downloader(const std::string& address, std::string version = "1.1") {
        w.host.service<persist::Storage>().open(w.data_dir);
        w.host.service<AdSettings>().settings_address = address;
        w.host.service<AppServices>().set_version(std::move(version));
    }
    FileDownloader& open() {
        w.load(R"([{"name": "Downloader", "components": [{"type": "FileDownloader"}]}])");
        return w.get<FileDownloader>("/Downloader");
    }
    std::filesystem::path file() const { return w.data_dir / "Data.Olives"; }
    // A missing file reads as an empty text, because nothing is inserted from a stream that failed
    // to open.
    std::string file_text() const {
        std::ifstream in(file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(FileDownloader, FrequencyOfTheSettingsFile) {
    const char* review =
        R"({"frequency":3,"reviewAdfrequency":0,"isInReview":1,"reviewVersion":1.1})";
    struct Case {
        const char* file;
        const char* version;
        int frequency;
    };
    // The review value applies when isInReview is 1 and reviewVersion equals the app version: 1.1
    // against 1.1 gives 0, while 1.2 falls back to 3. A flag of 2 gives the normal 4 although the
    // version matches.
    const Case cases[] = {
        {review, "1.1", 0},
        {review, "1.2", 3},
        {review, "1.2.3", 3},  // not a number: not matching, logged once
        {review, "", 3},
        {R"({"frequency":5})", "1.1", 5},
        {R"({"frequency":4,"reviewAdfrequency":9,"isInReview":2,"reviewVersion":1.1})", "1.1", 4},
        {R"({"frequency":4,"other":"x","reviewAdfrequency":9,"isInReview":1,"reviewVersion":1.2})",
         "1.2", 9},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so the error count below starts from an empty log.
        Downloader d("https://settings.example/ads.json", c.version);
        offline_net(d.w.host,
                    {{"https://settings.example/ads.json", {.status = 200, .body = c.file}}});
        FileDownloader& f = d.open();
        EXPECT_EQ(f.Frequency(), 0) << "nothing parsed before the first frame";
        d.w.host.run_frames(3);
        EXPECT_EQ(f.Frequency(), c.frequency) << c.file << " version '" << c.version << "'";
        // One more query after the result is known, so that a bad version reported on every query
        // would push the count past 1.
        f.Frequency();
        const bool bad_version = std::string(c.version) == "1.2.3" || *c.version == 0;
        int reported = 0;
        for (const LogLine& l : d.w.host.log().lines())
            reported += l.level == LogLevel::Error;
        EXPECT_EQ(reported, bad_version ? 1 : 0) << c.version;
        EXPECT_EQ(d.file_text(), c.file);
    }
}

TEST(FileDownloader, VersionsParseWholeWithADotWhateverTheLocale) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Exact float comparison works here because a correctly rounded parse of 1.1 gives the same
    // float as the literal 1.1f. The comma, leading space and trailing letter rows must be refused
    // as a whole, not parsed up to the odd character.
    for (const Case& c : {Case{"1.1", true, 1.1f}, Case{"1.2", true, 1.2f}, Case{"1", true, 1.f},
                          Case{"1.2.3", false, 0}, Case{"", false, 0}, Case{"1,2", false, 0},
                          Case{" 1.2", false, 0}, Case{"1.2b", false, 0}}) {
        // The value is compared on success alone; what a failed parse leaves in v is not fixed by
        // this test.
        float v = -1;
        EXPECT_EQ(parse_version_number(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(FileDownloader, TextThatIsNotTheRecordIsAnErrorAndChangesNothing) {
    // 4294967296 is 2 to the power 32, which would become 0 if it were cut down to 32 bits instead
    // of being refused.
    for (const char* text :
         {"", "not json", "[1,2]", "3", R"({"frequency":"3"})", R"({"frequency":3.5})",
          R"({"frequency":4294967296})", R"({"isInReview":true})", R"({"reviewVersion":"1.1"})"}) {
        Downloader d("https://settings.example/ads.json");
        offline_net(d.w.host);
        FileDownloader& f = d.open();
        // A valid record goes in first, so a refused text that still changed the frequency would
        // show up as something other than 7. No frames run, so both texts reach the parser
        // directly.
        f.Processjson(R"({"frequency":7})");
        f.Processjson(text);
        EXPECT_TRUE(d.w.host.log().lines().back().level == LogLevel::Error) << text;
        EXPECT_EQ(f.Frequency(), 7) << text << ": the earlier settings stay";
    }
}

TEST(FileDownloader, AFailedDownloadKeepsTheFileAndQueriesJoinTheDownloadInFlight) {
    bool found = true;
    // Atomic because the handler increments it on a server thread while the test reads it.
    std::atomic<int> asked{0};
    LocalServer<> server([&](httplib::Server& s) {
        s.Get("/ads.json", [&](const httplib::Request&, httplib::Response& res) {
            ++asked;
            // The delay keeps the request open while the five queries below are made, which gives
            // them a download to join.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (found)
                res.set_content(R"({"frequency":6})", "application/json");
            else
                res.status = 404;
        });
    });
    Downloader d(server.url("/ads.json"));
    { std::ofstream(d.file()) << "earlier"; }
    found = false;
    FileDownloader& f = d.open();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.Frequency(), 0);
        d.w.host.frame();
    }
    // Real network traffic takes wall-clock time, so the loop steps frames until the log shows the
    // reply or three seconds have gone.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!d.w.host.log().contains("HTTP/1.1 404 Not Found") &&
           std::chrono::steady_clock::now() < end) {
        d.w.host.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(d.w.host.log().contains("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(asked.load(), 1) << "queries while a download is in flight join it";
    EXPECT_EQ(d.file_text(), "earlier") << "a 404 leaves the file as it was";
    EXPECT_EQ(f.Frequency(), 0) << "and a query afterwards starts another";
    // An abort (the scene leaves with the download running) leaves it as well.
    found = true;
    // The query just above began a second download, which is now set to succeed and would
    // overwrite the file if the abort did not stop it.
    d.w.host.frame();
    d.w.host.destroy(f.object());
    d.w.host.frame();
    // Waiting 150 ms outlasts the handler's 50 ms delay, and the frames after it give a late
    // completion the chance to be delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    d.w.host.run_frames(3);
    EXPECT_EQ(d.file_text(), "earlier");
    // And a download that goes through replaces it.
    FileDownloader& again = d.open();
    end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The query in the condition both starts the download and polls it. Zero means no answer yet,
    // so the served frequency has to be non-zero for the loop to end early.
    while (again.Frequency() == 0 && std::chrono::steady_clock::now() < end) {
        d.w.host.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(again.Frequency(), 6);
    EXPECT_EQ(d.file_text(), R"({"frequency":6})");
}

}  // namespace
}  // namespace gw::test
