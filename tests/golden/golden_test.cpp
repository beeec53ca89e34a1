/*
 * Tests the recorder that sums up a running host at checkpoints, together with the text form and
 * the comparison built on it. Each test makes a Fixture, calls begin with a part name and the data
 * folder, and then passes the host to after_frame with a frame number. The resulting checkpoints
 * are compared directly, or written to text, read back and put through golden_difference. The host
 * has its store open in the folder, so a change to the objects and a change to the progress can be
 * checked apart.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "golden.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"

namespace gw {
namespace {

namespace fs = std::filesystem;

// A host with a data folder and a small tree: /A with two children both named B.
struct Fixture {
    Fixture() {
        std::random_device rd;
        // The random number keeps this folder apart from those of other fixtures, in this process
        // or in one running beside it.
        dir = fs::temp_directory_path() / ("gw-golden-" + std::to_string(rd()));
        fs::create_directories(dir);
        host.service<persist::Storage>().open(dir);
        a = &host.create_object("A");
        b1 = &host.create_object("B", a);
        b2 = &host.create_object("B", a);
    }
    ~Fixture() {
        // With an error_code a failed removal is reported and not thrown; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    Host host;
    Object *a, *b1, *b2;
};

std::string written(const std::vector<GoldenCheckpoint>& record) {
    std::ostringstream s;
    write_golden_record(s, record);
    return s.str();
}

std::vector<GoldenCheckpoint> read_back(const std::string& text) {
    std::istringstream in(text);
    return read_golden_record(in);
}

TEST(GoldenRecord, OnlyWhatAPlayerCouldSeeChangesIt) {
    Fixture f;
    GoldenRecorder r;
    r.begin("part", f.dir);
    r.after_frame(f.host, 60);
    f.a->set_position({0.0004f, 0, 0});  // under half a millimetre: not seen
    r.after_frame(f.host, 120);
    f.b2->set_position({0, 0.002f, 0});  // 2 mm: seen, and told as the second B
    r.after_frame(f.host, 180);
    r.after_frame(f.host, 181);  // not a checkpoint
    f.host.service<persist::Storage>().prefs().set_int("ClearedLevel", 1);
    r.after_frame(f.host, 240);
    const auto& c = r.checkpoints();
    // Five calls leave four checkpoints, 60, 120, 180 and 240. The assert stops the test on a
    // wrong count because the lines below index up to c[3].
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].objects_sum, c[1].objects_sum);
    EXPECT_NE(c[1].objects_sum, c[2].objects_sum);
    EXPECT_EQ(c[2].objects_sum, c[3].objects_sum);
    EXPECT_NE(c[2].prefs, c[3].prefs);

    // The same checkpoints under the 180 label, less the move: the move is named.
    std::vector<GoldenCheckpoint> before = {c[1]};
    std::vector<GoldenCheckpoint> after = {c[2]};
    // c[1] was taken at 120 and c[2] at 180. With 120 in both, the labels agree and the comparison
    // gets as far as the objects.
    after[0].frame = before[0].frame;
    EXPECT_NE(golden_difference(before, after).find("object /A/B#2 differs"), std::string::npos)
        << golden_difference(before, after);
}

TEST(GoldenRecord, PinnedFormReadsBackAndNamesTheFirstDifference) {
    Fixture f;
    GoldenRecorder r(true);
    r.begin("levels", f.dir);
    r.after_frame(f.host, 60);
    f.host.destroy(*f.b1);  // gone from the next checkpoint on
    f.host.create_object("C");
    r.after_frame(f.host, 120);
    // A second begin goes on in the same record while the frame numbers start again, so c[0] and
    // c[1] are levels 60 and 120, and c[2] is endless 60.
    r.begin("endless", f.dir);
    r.after_frame(f.host, 60);
    const auto& record = r.checkpoints();

    const std::string text = written(record);
    const auto pinned = read_back(text);
    EXPECT_EQ(golden_difference(pinned, record), "");
    EXPECT_EQ(golden_hash(pinned), golden_hash(record));

    struct Case {
        const char* what;
        std::function<void(std::vector<GoldenCheckpoint>&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"a moved object",
         [](auto& c) {
             // XOR with 1 flips the lowest bit, so the value differs whatever it was. The sum is
             // changed along with the entry, as a real move would do.
             c[1].objects[0].second ^= 1;
             c[1].objects_sum ^= 1;
         },
         "first difference at levels frame 120: object /A differs"},
        {"a new object",
         [](auto& c) {
             c[1].objects.push_back({"/D", 1});
             c[1].objects_sum ^= 1;
         },
         "object /D is new"},
        {"a lost object",
         [](auto& c) {
             // The last entry is /C, the root made after the fixture's own objects.
             c[2].objects.pop_back();
             c[2].objects_sum ^= 1;
         },
         "first difference at endless frame 60: object /C is gone"},
        {"the store", [](auto& c) { c[2].prefs ^= 1; }, "the progress store differs"},
        {"a longer run", [](auto& c) { c.push_back(c.back()); }, "goes on past"},
        {"another part", [](auto& c) { c[2].run = "story"; }, "where the run has story"},
    };
    // Each case changes its own copy of the record. The pinned side is the first argument, so
    // "new" means the run alone has the object and "gone" means the pinned record alone has it.
    for (const Case& k : cases) {
        auto actual = record;
        k.change(actual);
        const std::string diff = golden_difference(pinned, actual);
        EXPECT_NE(diff.find(k.expected), std::string::npos) << k.what << ": " << diff;
    }

    // A hand-edited record does not read.
    std::string edited = text;
    // The 3 steps over the newline, the plus and the space to the first character after the
    // marker. Writing 1 over a 0, and 0 over anything else, is sure to change it.
    const std::size_t plus = edited.find("\n+ ") + 3;
    edited[plus] = edited[plus] == '0' ? '1' : '0';
    EXPECT_THROW(read_back(edited), std::runtime_error);
}

TEST(GoldenRecord, TheDataFolderNameInALogTextIsNotPartOfIt) {
    std::vector<uint32_t> logs;
    for (int run = 0; run < 2; ++run) {
        Fixture f;  // a fresh folder each time
        GoldenRecorder r;
        r.begin("part", f.dir);
        // Between the two runs this line differs only in the random folder name, so equal log sums
        // show that the name does not count.
        f.host.log().info("saved to " + (f.dir / "gunsData.data").string());
        r.after_frame(f.host, 60);
        logs.push_back(r.checkpoints().back().log);
    }
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace gw
