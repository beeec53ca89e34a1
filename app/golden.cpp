/*
 * Samples a running game into checkpoints of hashes, keeps them as a pinned text and tells where
 * two such records first part. The recorder must be given a part with begin() before its frames
 * are counted; after_frame() and after_close() then both end in record(), which appends to one
 * list across the parts. A checkpoint's hash is built from its sums alone, so the writer may store
 * objects as changes and the reader can rebuild them and prove the result against the sums.
 * check_golden() ties the ends together: it reads the pinned file, drops unplayed parts on request
 * and hands both lists to golden_difference().
 */
#include "golden.hpp"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/host/host.hpp"
#include "platform/nav/nav_build.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/progress_store.hpp"
#include "platform/persist/storage.hpp"
#include "store/selectin_save.hpp"

#ifndef GW_GOLDEN_DIR
// A relative fallback, so it resolves against the working directory when the build does not define
// the folder.
#define GW_GOLDEN_DIR "tests/golden"
#endif

namespace gw {

namespace fs = std::filesystem;

namespace {

uint64_t fnv(std::string_view s) {
    Fnv64 h;
    h.bytes(s.data(), s.size());
    return h.digest();
}

uint32_t fnv32(std::string_view s) {
    // The upper half is folded into the lower by XOR, so the short hash still depends on 64 bits
    // of state. Changing the fold changes the pinned hashes.
    const uint64_t h = fnv(s);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

std::string hex(uint64_t v, int digits) {
    char buf[24];
    // Zero-padded to `digits`, so 0x2a with 8 digits gives "0000002a". The reader takes an
    // object's hash from a fixed column and relies on that width; 16 digits and the terminator fit
    // the buffer.
    std::snprintf(buf, sizeof buf, "%0*" PRIx64, digits, v);
    return buf;
}

// Millimetres; a coordinate that is not a number reads as such.
std::string mm(float v) {
    // Infinities take this branch as well as NaN, since rounding them to an integer has no defined
    // result.
    if (!std::isfinite(v)) return "nan";
    // Rounds to the nearest millimetre: 0.0126 becomes 12.6 and then "13". A tiny negative such as
    // -0.0004 becomes "0", never "-0", because the result is an integer.
    return std::to_string(std::llround(static_cast<double>(v) * 1000.0));
}

std::string prefs_text(const std::vector<persist::ProgressStore::Entry>& entries) {
    std::string s;
    for (const auto& e : entries) {
        s += e.key;
        if (e.kind == persist::ProgressStore::Kind::Int) {
            s += " int " + std::to_string(e.i);
        } else {
            // A float goes in by its bits, not as decimal text, so two values that would print
            // alike still differ: 1.0 reads as "3f800000".
            uint32_t bits = 0;
            std::memcpy(&bits, &e.f, sizeof bits);
            s += " float " + hex(bits, 8);
        }
        s += "\n";
    }
    return s;
}

std::string replace_all(std::string s, const std::string& what, const std::string& with) {
    // An empty `what` would be found at every position, and the loop below would insert text
    // without end.
    if (what.empty()) return s;
    // The search resumes behind the inserted text, so a replacement that contains `what` is not
    // replaced again.
    for (std::size_t at = s.find(what); at != std::string::npos;
         at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

std::string where(const GoldenCheckpoint& c) {
    return c.run + " frame " + std::to_string(c.frame);
}

// The line of the kept text that starts with `key` and a space (the object's observed values).
std::string text_line(const GoldenCheckpoint& c, const std::string& key) {
    // The trailing space ends the key, so "/A" does not match the line of "/AB" or "/A#2".
    const std::string start = "  " + key + " ";
    for (std::size_t at = c.text.find(start); at != std::string::npos;
         at = c.text.find(start, at + 1))
        if (at == 0 || c.text[at - 1] == '\n') {
            const std::size_t end = c.text.find('\n', at);
            return c.text.substr(at + start.size(), end - at - start.size());
        }
    // Also the result for a checkpoint whose text was not kept; golden_difference() then leaves
    // the values out of its message.
    return {};
}

uint32_t objects_sum(std::vector<std::pair<std::string, uint32_t>> objects) {
    // Sorting the copy makes the sum independent of scene order. The reader gets its objects from
    // a map in path order and must reach the same number; scene order has its own hash.
    std::sort(objects.begin(), objects.end());
    Fnv64 h;
    for (const auto& [key, v] : objects) {
        // The extra byte is the string's terminating zero, which separates the key from the value
        // after it.
        h.bytes(key.data(), key.size() + 1);
        h.value(v);
    }
    const uint64_t d = h.digest();
    return static_cast<uint32_t>(d ^ (d >> 32));
}

}  // namespace

uint64_t GoldenCheckpoint::hash() const {
    Fnv64 h;
    h.bytes(run.data(), run.size() + 1);
    // Widened to a fixed size, because `long` differs between platforms and the hash covers its
    // bytes.
    h.value(static_cast<int64_t>(frame));
    // The order of this list is part of the hash. Neither the single objects nor the text enter
    // here; the objects count through their sum.
    for (uint32_t v : {objects_sum, order, prefs, save, log})
        h.value(v);
    return h.digest();
}

void GoldenRecorder::begin(std::string run, fs::path data_dir) {
    run_ = std::move(run);
    data_dir_ = std::move(data_dir);
    // Read from the member, as the parameter has been moved from by now.
    data_name_ = data_dir_.string();
    log_seen_ = 0;
}

void GoldenRecorder::after_frame(Host& host, long frame) {
    // Frame 0 counts as a multiple too, so a caller that passes it gets a checkpoint of the
    // starting state.
    if (frame % kEvery == 0) record(&host, frame);
}

void GoldenRecorder::after_close(long frame) {
    const std::string run = run_;
    // The suffix makes the closed state a part of its own. Under the old name its empty object
    // list would be written as the removal of every object. The name is put back after the record.
    run_ += " closed";
    record(nullptr, frame);
    run_ = run;
}

void GoldenRecorder::record(Host* host, long frame) {
    GoldenCheckpoint c;
    c.run = run_;
    c.frame = frame;
    std::string& text = c.text;
    if (keep_text_) text = "@ " + where(c) + "\n";

    if (host) {
        std::map<std::string, int> seen;  // paths met so far (siblings may share a name)
        std::string order;
        // A child's place is told from its parent's, in world axes: a zombie that walks on
        // changes one line, one that turns changes its parts' lines too.
        auto walk = [&](auto& self, const Object& o, const std::string& parent,
                        const Vec3& parent_at) -> void {
            const std::string path = parent + "/" + o.name();
            // Counts visits of this path over the whole scene: the first keeps the plain path, the
            // second gets "#2", the third "#3".
            const int n = ++seen[path];
            std::string key = n > 1 ? path + "#" + std::to_string(n) : path;
            const Vec3 at = o.position();
            const Vec3 p = at - parent_at;
            const std::string line = std::string(o.active_self() ? "on " : "off ") + mm(p.x) + " " +
                                     mm(p.y) + " " + mm(p.z);
            c.objects.emplace_back(key, fnv32(line));
            order += key;
            order += '\n';
            if (keep_text_) text += "  " + key + " " + line + "\n";
            // Children get the plain path, not the numbered key. A child B under the second /A
            // therefore counts on the same path as the first one's and becomes "/A/B#2".
            for (const Object* child : o.children())
                self(self, *child, path, at);
        };
        // Roots are measured from the origin, so their line holds the world position.
        for (const Object* root : host->roots())
            walk(walk, *root, "", Vec3{});
        c.order = fnv32(order);
    }
    c.objects_sum = objects_sum(c.objects);

    std::string prefs;
    if (host) {
        // While the game runs, the entries come from its own store; once it has closed they are
        // read back from the file, which shows what was really left behind. A missing file hashes
        // like an empty store.
        prefs = prefs_text(host->service<persist::Storage>().prefs().entries());
    } else if (fs::exists(data_dir_ / persist::Storage::kPrefsFile)) {
        prefs = prefs_text(
            persist::ProgressStore::open(data_dir_ / persist::Storage::kPrefsFile).entries());
    }
    c.prefs = fnv32(prefs);
    // Read from disk in both cases, so what the game has not yet written does not show.
    const auto save = persist::read_file(data_dir_ / SelectinSave::kSaveFileName);
    // The "file" line keeps an empty save file apart from no file at all.
    const std::string save_text = save ? "file\n" + *save : "none\n";
    c.save = fnv32(save_text);

    std::string log;
    if (host) {
        const Log& record = host->log();
        const auto& lines = record.lines();
        // `log_seen_` is the log's total at the previous checkpoint, and new_since() turns it into
        // an index into `lines`. It is not an index itself, as the log may have dropped old lines.
        for (std::size_t i = record.new_since(log_seen_); i < lines.size(); ++i) {
            log += to_string(lines[i].level);
            log += ' ';
            log += replace_all(lines[i].text, data_name_, "<data>");
            log += '\n';
        }
        log_seen_ = record.total();
    }
    c.log = fnv32(log);

    if (keep_text_) {
        text += "prefs:\n" + prefs + "save: " + save_text;
        // A save file need not end in a newline; without this the "log:" heading would run on from
        // its last line.
        if (!save_text.empty() && save_text.back() != '\n') text += "\n";
        text += "log:\n" + log;
    }
    // `text` is a reference into `c`, so it has to be complete before the move.
    checkpoints_.push_back(std::move(c));
}

uint64_t golden_hash(const std::vector<GoldenCheckpoint>& record) {
    Fnv64 h;
    // Checkpoints are hashed in sequence, so the same ones in another order give another hash.
    for (const GoldenCheckpoint& c : record)
        h.value(c.hash());
    return h.digest();
}

// ---------------------------------------------------------------------------------------------
// The pinned form

void write_golden_record(std::ostream& out, const std::vector<GoldenCheckpoint>& record) {
    // The reader skips lines that start with '#', so the hash and count given here are for people
    // and are not checked.
    out << "# The golden record of a seeded run (see docs/engine.md, \"The golden record\").\n"
        << "# hash " << hex(golden_hash(record), 16) << ", " << record.size() << " checkpoints\n";
    // Settled in a pass of its own before anything is written, because one large checkpoint late
    // in a part decides for the earlier ones too.
    std::map<std::string, bool> listed;  // by part: whether its objects are listed
    for (const GoldenCheckpoint& c : record) {
        auto [it, fresh] = listed.emplace(c.run, true);
        // Once false it stays false: a part with 900, 1001 and 800 objects is summed throughout.
        it->second = it->second && c.has_objects && c.objects.size() <= kMaxPinnedObjects;
    }
    std::map<std::string, std::map<std::string, uint32_t>> last;  // by part: objects last seen
    for (const GoldenCheckpoint& c : record) {
        const bool list = listed[c.run];
        // A tab ends the part's name, since names such as "levels closed" contain spaces.
        out << "@ " << c.run << "\t" << c.frame << " " << hex(c.hash(), 16)
            << " objects=" << hex(c.objects_sum, 8) << (list ? " listed" : " summed")
            << " order=" << hex(c.order, 8) << " prefs=" << hex(c.prefs, 8)
            << " save=" << hex(c.save, 8) << " log=" << hex(c.log, 8) << "\n";
        if (!list) continue;
        std::map<std::string, uint32_t>& before = last[c.run];
        std::map<std::string, uint32_t> now;
        // Writes new and changed objects. With A:1 and B:2 before, and A:1, B:3 and C:4 now, it
        // writes lines for B and C.
        for (const auto& [key, v] : c.objects) {
            now.emplace(key, v);
            auto at = before.find(key);
            if (at == before.end() || at->second != v)
                out << "+ " << hex(v, 8) << " " << key << "\n";
        }
        for (const auto& [key, v] : before)
            if (!now.count(key)) out << "- " << key << "\n";
        before = std::move(now);
    }
}

std::vector<GoldenCheckpoint> read_golden_record(std::istream& in) {
    std::vector<GoldenCheckpoint> record;
    // Kept per part, as the writer's `last` is, so that each part's changes build on its own
    // objects.
    std::map<std::string, std::map<std::string, uint32_t>> state;  // by part: objects so far
    uint64_t pinned_hash = 0;
    int header = 0;  // the line of the last checkpoint's header
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + what + ": " + line);
    };
    // A checkpoint is whole when the next one starts: it must sum up to its hash.
    auto finish = [&] {
        // Nothing to check yet when the first header comes.
        if (record.empty()) return;
        GoldenCheckpoint& c = record.back();
        // The hash covers the sums as read, so an edited sum or name shows here. Edited object
        // lines show in the second check, where the rebuilt objects must give the stored sum.
        bool sums_up = c.hash() == pinned_hash;
        if (c.has_objects) {
            const auto& objects = state[c.run];
            c.objects.assign(objects.begin(), objects.end());
            sums_up = sums_up && objects_sum(c.objects) == c.objects_sum;
        }
        if (!sums_up)
            throw std::runtime_error("line " + std::to_string(header) + ": checkpoint " + where(c) +
                                     " does not sum up to its hash (an edited record?)");
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@ ", 0) == 0) {
            // Has to run before the new header overwrites `pinned_hash` and `header`, which still
            // belong to the checkpoint before.
            finish();
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) fail("no tab after the part's name");
            GoldenCheckpoint c;
            c.run = line.substr(2, tab - 2);
            unsigned long long h = 0;
            unsigned sum = 0, order = 0, prefs = 0, save = 0, log = 0;
            // Holds the seven characters that the format reads and a terminator. Both valid words
            // have six, so a longer word still differs after being cut.
            char kept[8] = {};
            if (std::sscanf(line.c_str() + tab + 1,
                            "%ld %16llx objects=%8x %7s order=%8x prefs=%8x save=%8x log=%8x",
                            &c.frame, &h, &sum, kept, &order, &prefs, &save, &log) != 8 ||
                (std::strcmp(kept, "listed") != 0 && std::strcmp(kept, "summed") != 0))
                fail("not a checkpoint");
            c.has_objects = std::strcmp(kept, "listed") == 0;
            c.objects_sum = sum;
            c.order = order;
            c.prefs = prefs;
            c.save = save;
            c.log = log;
            record.push_back(std::move(c));
            pinned_hash = h;
            header = number;
            continue;
        }
        if (record.empty() || !record.back().has_objects) fail("an object outside a listed part");
        auto& objects = state[record.back().run];
        // The layout is "+ ", eight hex digits, a space at index 10 and the key from index 11; the
        // size check demands a key of at least one character.
        if (line.rfind("+ ", 0) == 0 && line.size() > 11 && line[10] == ' ') {
            objects[line.substr(11)] =
                static_cast<uint32_t>(std::stoul(line.substr(2, 8), nullptr, 16));
        } else if (line.rfind("- ", 0) == 0) {
            // A removal that hits nothing means the changes do not fit the objects built up so
            // far.
            if (!objects.erase(line.substr(2))) fail("no such object to remove");
        } else {
            fail("not a record line");
        }
    }
    // No header follows the last checkpoint, so without this call it would stay without objects
    // and unchecked.
    finish();
    return record;
}

// ---------------------------------------------------------------------------------------------
// Comparing

std::string golden_difference(const std::vector<GoldenCheckpoint>& pinned,
                              const std::vector<GoldenCheckpoint>& actual) {
    // Runs to the longer length, so a record that merely stops early is reported and not taken as
    // equal.
    for (std::size_t i = 0; i < std::max(pinned.size(), actual.size()); ++i) {
        if (i >= pinned.size())
            return "the run goes on past the pinned record's end, from " + where(actual[i]);
        if (i >= actual.size())
            return "the run ends before " + where(pinned[i]) + " of the pinned record";
        const GoldenCheckpoint& p = pinned[i];
        const GoldenCheckpoint& a = actual[i];
        if (p.run != a.run || p.frame != a.frame)
            return "the pinned record has " + where(p) + " where the run has " + where(a);
        if (p.hash() == a.hash()) continue;

        const std::string at = "first difference at " + where(a) + ": ";
        if (p.objects_sum != a.objects_sum) {
            if (!p.has_objects || !a.has_objects)
                return at +
                       "the objects differ (the pinned record keeps only their sum here; "
                       "--golden-trace on both builds shows them)";
            // Found objects are struck from this map, so what is left after the loop exists in the
            // pinned record alone.
            std::map<std::string, uint32_t> expected(p.objects.begin(), p.objects.end());
            for (const auto& [key, v] : a.objects) {
                auto it = expected.find(key);
                if (it == expected.end()) return at + "object " + key + " is new";
                if (it->second != v) {
                    // Only the run's side can have text, as the pinned form stores hashes; the
                    // message therefore gives the new values and not the old ones.
                    const std::string seen = text_line(a, key);
                    return at + "object " + key + " differs (active flag or position" +
                           (seen.empty() ? std::string(")") : "; now " + seen + ")");
                }
                expected.erase(it);
            }
            if (!expected.empty()) return at + "object " + expected.begin()->first + " is gone";
        }
        // Tested after the objects, because a new or missing object changes the order hash too and
        // would be reported less precisely here.
        if (p.order != a.order) return at + "the same objects in another order";
        if (p.prefs != a.prefs) return at + "the progress store differs";
        if (p.save != a.save) return at + "the save file differs";
        if (p.log != a.log) return at + "the log texts since the checkpoint before differ";
        return at + "the checkpoint differs";
    }
    return {};
}

void write_golden_trace(std::ostream& out, const std::vector<GoldenCheckpoint>& record) {
    for (const GoldenCheckpoint& c : record)
        out << c.text;
}

int check_golden(const fs::path& pinned_file, const std::vector<GoldenCheckpoint>& actual,
                 std::ostream& out, bool parts_run_only) {
    std::ifstream in(pinned_file);
    if (!in) {
        out << "golden: cannot open " << pinned_file.string() << "\n";
        return 1;
    }
    std::vector<GoldenCheckpoint> pinned;
    try {
        pinned = read_golden_record(in);
    } catch (const std::exception& e) {
        out << "golden: " << pinned_file.string() << ": " << e.what() << "\n";
        return 1;
    }
    // Drops a part when no checkpoint of the run bears its name. A part that was started but cut
    // short stays, and is reported as ending early. The hash printed below is that of the reduced
    // record.
    if (parts_run_only)
        std::erase_if(pinned, [&](const GoldenCheckpoint& p) {
            return std::none_of(actual.begin(), actual.end(),
                                [&](const GoldenCheckpoint& a) { return a.run == p.run; });
        });
    const std::string diff = golden_difference(pinned, actual);
    if (!diff.empty()) {
        out << "golden: the run differs from " << pinned_file.string() << " (hash "
            << hex(golden_hash(pinned), 16) << ", now " << hex(golden_hash(actual), 16)
            << "): " << diff << "\n";
        out << "golden: a change meant to change behaviour re-pins with scripts/pin-golden and "
               "says so in its commit message (docs/engine.md)\n";
        return 1;
    }
    out << "golden: the run matches " << pinned_file.string() << " (hash "
        << hex(golden_hash(actual), 16) << ", " << actual.size() << " checkpoints)\n";
    return 0;
}

fs::path golden_dir() {
    return GW_GOLDEN_DIR;
}

}  // namespace gw
