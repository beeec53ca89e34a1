/*
 * Keeps a record of the addresses the game asks to open and, when desktop launching is on, starts
 * a launcher process for the web ones. open_url() puts the new process's pid in children_; step()
 * and the destructor call reap(), which drops the pids of launchers that have ended.
 */
#include "platform/device/app_services.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/persist/settings.hpp"

extern char** environ;

namespace gw {

AppServices::~AppServices() {
    reap();
}

void AppServices::step(FramePhase phase) {
    if (phase == FramePhase::BeforeRoutines && !children_.empty()) reap();
}

void AppServices::apply_settings(const persist::Settings& s) {
    identifier_ = s.get_string("app.identifier");
    product_name_ = s.get_string("app.product_name");
    version_ = s.get_string("app.version");
    set_store_address(s.get_string("app.store_address"));
}

void AppServices::set_store_address(std::string v) {
    while (!v.empty() && v.back() == '/')
        v.pop_back();
    store_address_ = std::move(v);
}

void AppServices::set_desktop_launch(bool on, std::string launcher) {
    desktop_launch_ = on;
    launcher_ = std::move(launcher);
}

namespace {

// Only web addresses leave the game: a path or another scheme could open local files, and an
// argument starting with '-' would read as an option of the launcher.
bool is_web_address(std::string_view a) {
    auto starts = [&](std::string_view p) {
        if (a.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    return std::none_of(a.begin(), a.end(),
                        [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

}  // namespace

OpenResult AppServices::open_url(std::string_view address) {
    opened_.emplace_back(address);
    if (!desktop_launch_) return OpenResult::Recorded;
    if (!is_web_address(address)) {
        host_.log().error("not opening '" + std::string(address) + "': not an http(s) address");
        return OpenResult::Refused;
    }
    // The view need not end in a null character and argv wants writable char pointers, so the
    // launcher gets this copy.
    std::string arg(address);
    char* argv[] = {launcher_.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, launcher_.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror takes rc, not errno.
    if (rc != 0) {
        host_.log().error("cannot start " + launcher_ + " to open '" + arg +
                          "': " + std::strerror(rc));
        return OpenResult::LaunchFailed;
    }
    children_.push_back(pid);
    return OpenResult::Launched;
}

void AppServices::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // WNOHANG gives 0 for a launcher still running, which stays in the list. ECHILD means
        // there is no such child left to wait for, so its pid is dropped instead of being polled
        // forever.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace gw
