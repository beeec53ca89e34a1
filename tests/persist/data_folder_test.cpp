/*
 * Exercises how the default data folder is derived from the environment, and how preparing a
 * folder creates it and clears leftover temporary files. The environment tests swap XDG_DATA_HOME
 * and HOME through a scope guard, so these process-wide variables return to their former state
 * before the next case runs. The folder tests work in a scratch directory: one prepare_data_dir
 * call builds the tree, files are planted, and a second call shows what it deletes and what it
 * leaves.
 */
#include "platform/persist/data_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <stdexcept>

#include "persist/temp_dir.hpp"
#include "platform/persist/atomic_file.hpp"

namespace gw::persist {
namespace {

using testing::TempDir;

// Sets (or unsets, for nullopt) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that was unset becomes unset again, not empty.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    // An unset, empty or relative XDG_DATA_HOME falls back to HOME: "relative/data" with /home/p
    // gives /home/p/.local/share/gravewick. An absolute one is enough by itself, even with HOME
    // unset.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/gravewick"},
        {std::nullopt, "/home/p", "/home/p/.local/share/gravewick"},
        {"", "/home/p", "/home/p/.local/share/gravewick"},
        {"relative/data", "/home/p", "/home/p/.local/share/gravewick"},
        {"/xdg/data", std::nullopt, "/xdg/data/gravewick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(default_data_dir(), std::filesystem::path(c.expected));
    }
}

TEST(DataFolder, NoUsableBaseThrows) {
    const std::optional<std::string> homes[] = {std::nullopt, "", "relative/home"};
    for (const auto& h : homes) {
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", h);
        try {
            default_data_dir();
            ADD_FAILURE() << "no error for HOME=" << h.value_or("(unset)");
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("HOME"), std::string::npos) << e.what();
        }
    }
}

TEST(DataFolder, PrepareCreatesFolderAndRemovesOnlyStrayTemps) {
    TempDir root;
    const auto dir = root.path() / "a" / "b" / "gravewick";
    // Neither "a" nor "b" exists yet, so the whole chain of parents has to be created.
    prepare_data_dir(dir);
    ASSERT_TRUE(std::filesystem::is_directory(dir));

    const char* strays[] = {".prefs.sqlite.tmp-a1B2c3", ".save.json.tmp-000000"};
    // Each keeper misses the stray pattern in some way: no temp suffix, no leading dot, three
    // characters after "tmp-" instead of six, or no file name before ".tmp-".
    const char* keepers[] = {"prefs.sqlite",         "save.json",          ".hidden",
                             "save.json.tmp-a1B2c3", ".save.json.tmp-abc", ".tmp-abcdef"};
    for (const char* name : strays)
        write_file_atomic(dir / name, "stray");
    for (const char* name : keepers)
        write_file_atomic(dir / name, "keep");
    // A folder with a temp-like name is not something we wrote.
    std::filesystem::create_directory(dir / ".level.tmp-qwerty");
    // Nor is a link; the file it points to must survive too.
    const auto outside = root.path() / "outside.txt";
    write_file_atomic(outside, "precious");
    std::filesystem::create_symlink(outside, dir / ".link.tmp-zzzzzz");

    prepare_data_dir(dir);

    for (const char* name : strays)
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const char* name : keepers)
        EXPECT_EQ(read_file(dir / name), "keep") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".level.tmp-qwerty"));
    // is_symlink looks at the link itself, so this would fail if the link had been removed while
    // its target survived.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".link.tmp-zzzzzz"));
    EXPECT_EQ(read_file(outside), "precious");
}

TEST(DataFolder, PrepareOverAFileFails) {
    TempDir root;
    write_file_atomic(root.path() / "file", "x");
    EXPECT_THROW(prepare_data_dir(root.path() / "file"), FileError);
    EXPECT_THROW(prepare_data_dir(root.path() / "file" / "below"), FileError);
}

}  // namespace
}  // namespace gw::persist
