/*
 * Checks the app's identity settings and what open_url does with an address, with and without a
 * desktop launcher. By default an address is just recorded; after set_desktop_launch it is checked
 * and passed to a program, which host.frame() later reaps. FakeLauncher stands in for that program
 * and writes down its arguments, so nothing real is opened.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/device/app_services.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/settings.hpp"
#include "support/scratch_dir.hpp"

namespace gw {
namespace {

TEST(AppServices, IdentityFromTheSettings) {
    Host host;
    AppServices& app = host.service<AppServices>();
    app.apply_settings(persist::Settings::from_toml_text(R"(
[app]
identifier = "com.example.zombies"
product_name = "Zombie Nights"
version = "1.2"
store_address = "https://store.example/"
)",
                                                         "test settings"));
    EXPECT_EQ(app.identifier(), "com.example.zombies");
    EXPECT_EQ(app.product_name(), "Zombie Nights");
    EXPECT_EQ(app.version(), "1.2");
    // The trailing slash of the setting is dropped, so a path starting with "/" can be appended
    // without doubling it.
    EXPECT_EQ(app.store_address(), "https://store.example");

    EXPECT_FALSE(app.never_sleep());
    app.set_never_sleep(true);
    EXPECT_TRUE(app.never_sleep());
}

TEST(AppServices, HeadlessOpenIsRecordedOnly) {
    Host host;
    AppServices& app = host.service<AppServices>();
    std::string page = app.store_address() + "/store/apps/details?id=" + app.identifier();
    EXPECT_EQ(app.open_url(page), OpenResult::Recorded);
    // Recorded here although the same address is refused once desktop launch is on: the refusal
    // belongs to launching.
    EXPECT_EQ(app.open_url("file:///etc/passwd"), OpenResult::Recorded);
    EXPECT_EQ(app.opened(), (std::vector<std::string>{page, "file:///etc/passwd"}));
    EXPECT_EQ(app.opened_json(), Json::array({page, "file:///etc/passwd"}));
    EXPECT_EQ(app.pending_launches(), 0u);
}

// A launcher that writes how many arguments it got and each one on its own line.
struct FakeLauncher {
    test::ScratchDir scratch{"gw-launch"};
    // Uses scratch, so it must stay declared after it; members are initialised in declaration
    // order.
    std::filesystem::path dir = scratch.path(), script, out;
    FakeLauncher() {
        script = dir / "open";
        out = dir / "args.txt";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string()
                              << "'\n";
        // A newly written file is not executable, and the script could not be started without
        // this.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string args() const {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(AppServices, DesktopLaunchPassesTheAddressAsOneArgument) {
    FakeLauncher launcher;
    Host host;
    AppServices& app = host.service<AppServices>();
    app.set_desktop_launch(true, launcher.script.string());

    // Nothing in it is read by a shell: spaces, quotes and ';' arrive untouched.
    const std::string address = "https://store.example/a b?id=x;touch /tmp/gw-owned&q='$(id)'";
    ASSERT_EQ(app.open_url(address), OpenResult::Launched);
    // Waits up to about 500 * 10 ms = 5 s, and stops as soon as the launcher has been reaped.
    for (int i = 0; i < 500 && app.pending_launches() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        host.frame();  // reaps the finished launcher
    }
    EXPECT_EQ(app.pending_launches(), 0u);
    EXPECT_EQ(launcher.args(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists("/tmp/gw-owned"));

    // Another scheme, something a launcher could take for an option, an address with no host, and
    // one with a line break.
    for (const char* bad : {"file:///etc/passwd", "-h", "javascript:alert(1)", "https://",
                            "https://x.example/\nsecond"}) {
        EXPECT_EQ(app.open_url(bad), OpenResult::Refused) << bad;
    }
    EXPECT_EQ(app.pending_launches(), 0u);

    app.set_desktop_launch(true, (launcher.dir / "missing").string());
    EXPECT_EQ(app.open_url("https://store.example/"), OpenResult::LaunchFailed);
    // One launched, five refused and one failed launch make 7; all but the first log an error,
    // hence 6 below.
    EXPECT_EQ(app.opened().size(), 7u) << "every ask is recorded, launched or not";
    int errors = 0;
    for (auto& l : host.log().lines())
        errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 6);
}

}  // namespace
}  // namespace gw
