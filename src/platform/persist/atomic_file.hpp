// Whole-file reads and crash-safe whole-file writes for the game's data folder.
// A write either fully replaces the target or leaves the old file as it was, even if the
// process dies or the machine loses power half-way.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gw::persist {

// A file operation failed. what() names the file, the step and the OS error text.
class FileError : public std::runtime_error {
  public:
    FileError(std::filesystem::path file, std::string_view step, int os_error);

    const std::filesystem::path& file() const { return file_; }
    // The errno value of the failure (EIO for an injected test fault).
    int os_error() const { return os_error_; }

  private:
    std::filesystem::path file_;
    int os_error_;
};

// Replaces `file` with exactly `bytes`. Writes a temp file next to the target (named
// ".NAME.tmp-XXXXXX", see is_atomic_temp_name), fsyncs it, renames it over the target and
// fsyncs the folder, so after a return the new content survives a power loss.
// The new file is owner read/write only (0600): these are the player's files.
// Throws FileError if any step fails. If it fails before the rename, the temp file is
// removed and the old target is untouched. If only the final folder fsync fails, the target
// has already been replaced but its durability is not confirmed; FileError is thrown too.
// The folder must exist; it is not created here (see prepare_data_dir).
void write_file_atomic(const std::filesystem::path& file, std::string_view bytes);

// The whole content of `file` as bytes; std::nullopt if it does not exist (ENOENT).
// Throws FileError for any other failure, e.g. no permission or `file` is a folder.
std::optional<std::string> read_file(const std::filesystem::path& file);

// True if `file` names an existing regular file (symlinks are followed). False if nothing,
// or something other than a regular file, is there. Throws FileError if the OS cannot tell
// (e.g. a parent folder is not searchable).
bool file_exists(const std::filesystem::path& file);

// True if `filename` (a bare name, no folder) has the shape of write_file_atomic's temp
// files: "." + non-empty NAME + ".tmp-" + 6 letters or digits.
bool is_atomic_temp_name(std::string_view filename);

// Test hook: makes write_file_atomic on the calling thread fail on purpose, so tests can
// show that an interrupted write keeps the old file. The fault stays set until replaced;
// set WriteFaults{} to switch it off. Per thread, so parallel tests do not see each other's.
struct WriteFaults {
    // Fail with `error` once this many bytes of the temp file are written.
    std::size_t fail_after_bytes = SIZE_MAX;
    // Fail the rename over the target with `error`, after the temp file is complete and synced.
    bool fail_rename = false;
    // The errno an injected failure reports (ENOSPC for a full disk, EROFS, ...).
    int error = EIO;
    // The process kills itself (SIGKILL) at this point of the next write: the crash harness
    // shows a write cut short there leaves the old file or the new one, nothing else.
    enum class Crash { Never, AfterTempWrite, BeforeRename, BeforeFolderSync };
    Crash crash_at = Crash::Never;
};
void set_write_faults_for_testing(const WriteFaults& faults);

}  // namespace gw::persist
