// Kills a writer of the player's stored state at seeded random moments and at chosen points of
// an atomic write, and checks from a fresh process after each kill that every file holds the old
// state or the new one, the progress store opens, and each key equals its last acknowledged
// value or the one in flight. It shows the game survives being killed; it does not simulate a
// power cut (the kernel still writes back what the process handed it).
//   kill_harness run DIR --kills N --seed S   the whole harness; exit 0 when everything held
//   kill_harness child DIR FIRST MODE         the writer, spawned by run
//   kill_harness check DIR                    prints the stored state, spawned by run
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nav/nav_cache.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/data_folder.hpp"
#include "platform/persist/progress_store.hpp"
#include "store/gun.hpp"

namespace fs = std::filesystem;
using namespace gw;

namespace {

constexpr int kKeys = 4;
const char* const kSave = "gunsData.data";
const char* const kNav = "navmesh.cache";

std::string tile_bytes() {
    auto file = persist::read_file(fs::path(GW_SOURCE_DIR) / "fuzz/corpus/nav_cache/level.cache");
    if (!file || file->size() < 48) {
        std::fprintf(stderr, "kill_harness: no navmesh tile to write\n");
        std::exit(3);
    }
    return file->substr(48);
}

void say(const std::string& line) {
    std::string l = line + "\n";
    if (::write(STDOUT_FILENO, l.data(), l.size()) < 0) std::_Exit(4);
}

// --- the writer ---------------------------------------------------------------------------
// MODE: "random" (killed from outside), "crash:POINT" (kills itself inside a write of the save
// or the navmesh cache), "fsize" (a file size limit: writes fail as on a full disk),
// "errno:NAME" (writes fail with that error through the write-fault hook).
int child(const fs::path& dir, long first, const std::string& mode) {
    persist::prepare_data_dir(dir);
    auto prefs = persist::ProgressStore::open(dir / "prefs.sqlite");
    const std::string tile = tile_bytes();
    std::vector<Gun> guns(3);
    for (std::size_t g = 0; g < guns.size(); ++g)
        guns[g].name = "Gun " + std::to_string(g);
    if (mode == "fsize") {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    if (mode.starts_with("errno:")) {
        persist::WriteFaults f;
        f.fail_after_bytes = 16;
        f.error = mode == "errno:EROFS" ? EROFS : ENOSPC;
        persist::set_write_faults_for_testing(f);
    }
    for (long i = first;; ++i) {
        if (mode.starts_with("crash:") && i == first + 2) {
            persist::WriteFaults f;
            const std::string at = mode.substr(6);
            f.crash_at = at == "after_temp"      ? persist::WriteFaults::Crash::AfterTempWrite
                         : at == "before_rename" ? persist::WriteFaults::Crash::BeforeRename
                                                 : persist::WriteFaults::Crash::BeforeFolderSync;
            persist::set_write_faults_for_testing(f);
        }
        const std::string key = "k" + std::to_string(i % kKeys);
        const std::string n = std::to_string(i);
        auto attempt = [&](const char* kind, auto write) {
            say(std::string(kind) + " " + n + " flight");
            try {
                write();
                say(std::string(kind) + " " + n + " ack");
            } catch (const std::exception& e) {
                say(std::string(kind) + " " + n + " error " + e.what());
            }
        };
        attempt("P", [&] { prefs.set_int(key, static_cast<int32_t>(i)); });
        attempt("S", [&] {
            persist::write_file_atomic(dir / kSave, encode_save_file(static_cast<int>(i), guns));
        });
        attempt("N", [&] {
            write_nav_cache(dir / kNav, static_cast<uint64_t>(i),
                            NavTileData::copy_of(tile.data(), static_cast<int>(tile.size())));
        });
        if (mode == "fsize" || mode.starts_with("errno:")) {
            if (i >= first + 3) return 0;
        }
    }
}

// --- the checker --------------------------------------------------------------------------
// Prints "P KEY VALUE" per key, "S MONEY" or "S none", "N KEY" or "N none", "T COUNT" (temp
// files left after the start-up clean), or "X why" for anything unreadable.
int check(const fs::path& dir) {
    persist::prepare_data_dir(dir);  // what the game does at start: stray temps go
    int temps = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (persist::is_atomic_temp_name(e.path().filename().string())) ++temps;
    say("T " + std::to_string(temps));
    try {
        auto prefs = persist::ProgressStore::open(dir / "prefs.sqlite");
        for (int k = 0; k < kKeys; ++k)
            say("P k" + std::to_string(k) + " " +
                std::to_string(prefs.get_int("k" + std::to_string(k), -1)));
    } catch (const std::exception& e) {
        say(std::string("X prefs: ") + e.what());
    }
    if (auto text = persist::read_file(dir / kSave)) {
        std::string problem;
        auto saved = decode_save_file(*text, problem);
        if (!saved)
            say("X save: " + problem);
        else
            say("S " + std::to_string(saved->money));
    } else {
        say("S none");
    }
    // The key is the writer's counter: try each the writer can have left.
    if (persist::file_exists(dir / kNav)) {
        auto bytes = persist::read_file(dir / kNav);
        uint64_t key = 0;
        for (int b = 0; b < 8 && bytes->size() >= 24; ++b)
            key |= uint64_t(static_cast<unsigned char>((*bytes)[16 + b])) << (8 * b);
        NavTileData tile;
        std::string why;
        if (read_nav_cache(dir / kNav, key, tile, why) == NavCacheRead::Hit)
            say("N " + std::to_string(key));
        else
            say("X navmesh: " + why);
    } else {
        say("N none");
    }
    return 0;
}

// --- the parent ---------------------------------------------------------------------------
struct Spawned {
    pid_t pid;
    int out;
};

Spawned spawn(const std::vector<std::string>& args) {
    int p[2];
    if (::pipe(p) != 0) std::exit(5);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(p[1], STDOUT_FILENO);
        ::close(p[0]);
        ::close(p[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::_Exit(6);
    }
    ::close(p[1]);
    return {pid, p[0]};
}

// Reads what is there now (or within `wait_ms`) into `buffer`; false at end of output.
bool read_some(int fd, std::string& buffer, int wait_ms) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, wait_ms) <= 0) return true;
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// What the writer said: per kind and key, the last acknowledged value and the one in flight.
struct Expect {
    std::map<std::string, std::optional<long>> acked, flight;
    long last = -1;
    void take(const std::string& text) {
        std::istringstream in(text);
        std::string kind, what;
        long n = 0;
        while (in >> kind >> n >> what) {
            std::string rest;
            std::getline(in, rest);
            const std::string slot = kind == "P" ? "P k" + std::to_string(n % kKeys) : kind;
            if (what == "flight") flight[slot] = n;
            if (what == "ack") {
                acked[slot] = n;
                flight.erase(slot);
            }
            if (what == "error") flight.erase(slot);  // a failed write changes nothing
            last = std::max(last, n);
        }
    }
};

int run(const fs::path& dir, int kills, unsigned seed) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 rng(seed);
    Expect expect;
    int failures = 0, crash_points = 0, limited = 0;
    const char* modes[] = {
        "crash:after_temp", "crash:before_rename", "crash:before_folder_sync", "fsize",
        "errno:ENOSPC",     "errno:EROFS"};
    for (int k = 0; k < kills; ++k) {
        // Every seventh round a crash point or a full disk instead of a kill from outside.
        std::string mode = "random";
        if (k % 7 == 3) mode = modes[(k / 7) % std::size(modes)];
        if (mode.starts_with("crash:")) ++crash_points;
        if (mode == "fsize" || mode.starts_with("errno:")) ++limited;
        Spawned c =
            spawn({"kill_harness", "child", dir.string(), std::to_string(expect.last + 1), mode});
        std::string said;
        const int delay_ms = std::uniform_int_distribution<int>(0, 25)(rng);
        bool open = true;
        if (mode == "random") {
            // Let it start writing, then kill it at a random moment.
            while (open && said.find("ack") == std::string::npos)
                open = read_some(c.out, said, 200);
            for (int t = 0; open && t < delay_ms; ++t)
                open = read_some(c.out, said, 1);
            ::kill(c.pid, SIGKILL);
        }
        while (open)
            open = read_some(c.out, said, 1000);
        ::close(c.out);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        expect.take(said);

        Spawned ck = spawn({"kill_harness", "check", dir.string()});
        std::string state;
        while (read_some(ck.out, state, 5000)) {
        }
        ::close(ck.out);
        ::waitpid(ck.pid, &status, 0);
        std::istringstream in(state);
        std::string line;
        auto complain = [&](const std::string& what) {
            ++failures;
            std::fprintf(stderr, "round %d (%s): %s\n", k, mode.c_str(), what.c_str());
        };
        while (std::getline(in, line)) {
            if (line.starts_with("X ")) {
                complain(line.substr(2));
                continue;
            }
            if (line.starts_with("T ")) {
                if (line != "T 0") complain("temp files left after the start-up clean");
                continue;
            }
            const std::size_t sp = line.rfind(' ');
            const std::string slot = line.substr(0, sp), value = line.substr(sp + 1);
            std::optional<long> got;
            if (value != "none" && value != "-1") got = std::stol(value);
            const auto a = expect.acked[slot];
            const auto f = expect.flight.count(slot) ? expect.flight[slot] : std::nullopt;
            if (got != a && !(f && got == f))
                complain(slot + " reads " + value + ", acknowledged " +
                         (a ? std::to_string(*a) : "nothing") +
                         (f ? ", in flight " + std::to_string(*f) : ""));
            // What is on disk is what the next round builds on.
            expect.acked[slot] = got;
        }
        expect.flight.clear();
    }
    std::printf(
        "kill_harness: %d rounds (%d crash points, %d full-disk or read-only rounds), "
        "%d failures\n",
        kills, crash_points, limited, failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv, argv + argc);
    if (a.size() >= 5 && a[1] == "child") return child(a[2], std::stol(a[3]), a[4]);
    if (a.size() >= 3 && a[1] == "check") return check(a[2]);
    if (a.size() >= 3 && a[1] == "run") {
        int kills = 200;
        unsigned seed = 1;
        for (std::size_t i = 3; i + 1 < a.size(); i += 2) {
            if (a[i] == "--kills") kills = std::stoi(a[i + 1]);
            if (a[i] == "--seed") seed = static_cast<unsigned>(std::stoul(a[i + 1]));
        }
        return run(a[2], kills, seed);
    }
    std::fprintf(stderr, "usage: kill_harness run DIR [--kills N] [--seed S]\n");
    return 2;
}
