/*
 * Checks that an atomic write leaves either the complete new content or the old file untouched,
 * and never a stray temp file. Each test works in a temp folder of its own, writes there, then
 * reads the file back and in many cases lists the whole folder. Failures come from two sources: a
 * fault hook that breaks a write at a chosen byte or at the rename, and real obstacles such as
 * missing or read-only folders. The hook's setting outlives the call that makes it, so it is held
 * by a scope object. The rest covers how missing files differ from unreadable ones and which names
 * count as temp files.
 */
#include "platform/persist/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "persist/temp_dir.hpp"

namespace gw::persist {
namespace {

using testing::TempDir;

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory iterator is not specified, so the names are sorted to be comparable
    // with a fixed list. Hidden names are included, which is what makes leftover temp files show
    // up.
    std::sort(names.begin(), names.end());
    return names;
}

// Switches the fault hook off again even when an assertion bails out of the test.
struct ScopedFaults {
    explicit ScopedFaults(WriteFaults faults) { set_write_faults_for_testing(faults); }
    // Sets the hook to no faults, not to what it was before, so these objects are not meant to be
    // nested.
    ~ScopedFaults() { set_write_faults_for_testing({}); }
};

TEST(AtomicFile, WritesReplacesAndReadsBackExactBytes) {
    TempDir dir;
    const auto file = dir.path() / "save.bin";
    // The length is given because the text contains a zero byte; without it the string would end
    // after the "a".
    const std::string binary("a\0b\xff\n\r\x01", 7);

    write_file_atomic(file, "first version");
    write_file_atomic(file, binary);
    EXPECT_EQ(read_file(file), binary);

    write_file_atomic(file, "");
    // An empty file reads as an empty string, which is not the same as the nullopt of a missing
    // one.
    EXPECT_EQ(read_file(file), "");

    const std::string big(1 << 20, 'z');
    write_file_atomic(file, big);
    EXPECT_EQ(read_file(file), big);

    // No temp file left behind, and the player's file is private.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"save.bin"});
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, WriteRelativeToCurrentFolder) {
    TempDir dir;
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The path has no folder part, so the write has to manage with the current folder.
    write_file_atomic("plain.txt", "here");
    // Switched back before `dir` ends, so the process is not left standing in a folder that is
    // being removed.
    std::filesystem::current_path(old_cwd);
    EXPECT_EQ(read_file(dir.path() / "plain.txt"), "here");
}

TEST(AtomicFile, InterruptedWriteKeepsOldFile) {
    const std::string payload(6000, 'n');
    struct Case {
        const char* name;
        WriteFaults faults;
    };
    // The byte counts are 0, 1, 3000 and 6000. At 6000 the whole payload is written but not yet
    // renamed, so the old file must still be the one in place.
    const Case cases[] = {
        {"before first byte", {.fail_after_bytes = 0}},
        {"after one byte", {.fail_after_bytes = 1}},
        {"half-way", {.fail_after_bytes = payload.size() / 2}},
        {"after last byte", {.fail_after_bytes = payload.size()}},
        {"at rename", {.fail_rename = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path() / "progress.json";
        const auto fresh = dir.path() / "fresh.json";
        write_file_atomic(file, "old content");

        // Comes after the first write, which has to succeed to give the old content.
        ScopedFaults faults(c.faults);
        try {
            write_file_atomic(file, payload);
            ADD_FAILURE() << "write did not fail";
        } catch (const FileError& e) {
            EXPECT_EQ(e.os_error(), EIO);
            // The error names the file the caller asked for, not the temp file that was being
            // written.
            EXPECT_EQ(e.file(), file);
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Input/output error"), std::string::npos)
                << e.what();
        }
        // A first write of a new file that fails must not leave a file either.
        EXPECT_THROW(write_file_atomic(fresh, payload), FileError);

        EXPECT_EQ(read_file(file), "old content");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"progress.json"});
    }
}

TEST(AtomicFile, FaultPastThePayloadDoesNotFire) {
    TempDir dir;
    // The text has 9 bytes, so a fault at byte 10 is never reached. A fault at exactly the
    // payload's size does fire, as the test above shows.
    ScopedFaults faults({.fail_after_bytes = 10});
    write_file_atomic(dir.path() / "short", "123456789");
    EXPECT_EQ(read_file(dir.path() / "short"), "123456789");
}

TEST(AtomicFile, RealFailuresNameFileAndOsError) {
    TempDir dir;
    write_file_atomic(dir.path() / "plain", "x");
    std::filesystem::create_directory(dir.path() / "taken");
    // Gives the folder some content, so the end of the test can show that the failed rename left
    // it as it was.
    std::filesystem::create_directory(dir.path() / "taken" / "inside");

    struct Case {
        std::filesystem::path file;
        int os_error;
        const char* text;
    };
    const Case cases[] = {
        {dir.path() / "missing" / "save.json", ENOENT, "No such file or directory"},
        {dir.path() / "plain" / "save.json", ENOTDIR, "Not a directory"},
        // The temp file is complete here; only the rename over a folder fails.
        {dir.path() / "taken", EISDIR, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            write_file_atomic(c.file, "payload");
            ADD_FAILURE() << "write did not fail";
        } catch (const FileError& e) {
            EXPECT_EQ(e.os_error(), c.os_error);
            EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    // Only the top level is listed, so "inside" does not appear. No temp file may remain even
    // where one had been completed.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plain", "taken"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken" / "inside"));
}

TEST(AtomicFile, WriteIntoReadOnlyFolderFails) {
    // Root ignores folder permissions, so there is nothing to observe there.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root";
    TempDir dir;
    const auto locked = dir.path() / "locked";
    std::filesystem::create_directory(locked);
    write_file_atomic(locked / "save.json", "old");
    // The folder can still be entered and listed, but no entry can be added. The old file itself
    // is still writable, so the refusal comes from creating the temp file beside it.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        write_file_atomic(locked / "save.json", "new");
        ADD_FAILURE() << "write did not fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.os_error(), EACCES);
    }
    // Given back so that the folder can be emptied again when the test ends.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(read_file(locked / "save.json"), "old");
}

TEST(AtomicFile, ReadAndExistsDistinguishMissingFromBroken) {
    TempDir dir;
    const auto file = dir.path() / "f";
    write_file_atomic(file, "x");

    EXPECT_EQ(read_file(dir.path() / "none"), std::nullopt);
    EXPECT_EQ(read_file(file), "x");
    try {
        // A folder exists but has no content to read, so this is an error and not nullopt.
        read_file(dir.path());
        ADD_FAILURE() << "reading a folder did not fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.os_error(), EISDIR);
    }
    // A path that leads through a plain file is an error for read_file, while file_exists below
    // simply says no.
    EXPECT_THROW(read_file(file / "below-a-file"), FileError);

    EXPECT_TRUE(file_exists(file));
    EXPECT_FALSE(file_exists(dir.path() / "none"));
    // Only a regular file counts as existing here; a folder does not.
    EXPECT_FALSE(file_exists(dir.path()));
    EXPECT_FALSE(file_exists(file / "below-a-file"));
}

TEST(AtomicFile, TempNamePattern) {
    struct Case {
        const char* name;
        bool temp;
    };
    // A temp name is a dot, the target's name, ".tmp-" and exactly six letters or digits at the
    // very end. In "..tmp-abcdef" nothing is left for the target's name once the first dot is
    // taken, so it does not count.
    const Case cases[] = {
        {".save.json.tmp-a1B2c3", true},
        {".x.tmp-000000", true},
        {"..hidden.tmp-abcdef", true},  // the temp of a target named ".hidden"
        {"..tmp-abcdef", false},
        {"save.json.tmp-a1B2c3", false},
        {".save.json", false},
        {".tmp-abcdef", false},
        {".x.tmp-abc", false},
        {".x.tmp-abcdefg", false},
        {".x.tmp-ab_cd!", false},
        {".x.tmp-abcdef.bak", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_atomic_temp_name(c.name), c.temp) << c.name;
    }
}

}  // namespace
}  // namespace gw::persist
