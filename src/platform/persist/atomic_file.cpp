// Crash-safe file replacement: temp file + fsync + rename + folder fsync.
#include "platform/persist/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace gw::persist {

namespace {

thread_local WriteFaults g_faults;

std::string describe(const std::filesystem::path& file, std::string_view step, int os_error) {
    std::string text = "'" + file.string() + "': " + std::string(step) + ": ";
    text += std::generic_category().message(os_error);
    return text;
}

// Closes the descriptor on every path out, so error returns cannot leak it.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Returns close()'s errno (0 on success): on some file systems a late write error only
    // shows up here, and a write must not be reported done when it did not land.
    int close_now() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// Writes all of `bytes`, retrying short writes and EINTR. Returns 0 or an errno value.
int write_all(int fd, std::string_view bytes) {
    const bool inject = g_faults.fail_after_bytes <= bytes.size();
    if (inject) bytes = bytes.substr(0, g_faults.fail_after_bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return inject ? g_faults.error : 0;
}

void crash_if(WriteFaults::Crash at) {
    if (g_faults.crash_at == at) ::raise(SIGKILL);
}

bool is_temp_suffix_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

FileError::FileError(std::filesystem::path file, std::string_view step, int os_error)
    : std::runtime_error(describe(file, step, os_error)),
      file_(std::move(file)),
      os_error_(os_error) {}

void set_write_faults_for_testing(const WriteFaults& faults) {
    g_faults = faults;
}

bool is_atomic_temp_name(std::string_view filename) {
    constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t suffix_len = 6;
    // "." + at least one NAME character + marker + suffix.
    if (filename.size() < 1 + 1 + marker.size() + suffix_len) return false;
    if (filename.front() != '.') return false;
    std::string_view tail = filename.substr(filename.size() - marker.size() - suffix_len);
    if (tail.substr(0, marker.size()) != marker) return false;
    for (char c : tail.substr(marker.size())) {
        if (!is_temp_suffix_char(c)) return false;
    }
    return true;
}

void write_file_atomic(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    if (!file.has_filename()) throw FileError(file, "not a file name", EINVAL);

    // The temp file must live in the target's folder: rename is only atomic within one
    // file system.
    std::string temp = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileError(file, "cannot create temp file", errno);

    auto fail = [&](std::string_view step, int err) {
        ::unlink(temp.c_str());
        throw FileError(file, step, err);
    };

    if (int err = write_all(fd.get(), bytes)) fail("cannot write temp file", err);
    crash_if(WriteFaults::Crash::AfterTempWrite);
    // Without this the rename can reach the disk before the data, and a power loss would
    // leave an empty or truncated target.
    if (::fsync(fd.get()) != 0) fail("cannot sync temp file", errno);
    if (int err = fd.close_now()) fail("cannot close temp file", err);

    crash_if(WriteFaults::Crash::BeforeRename);
    if (g_faults.fail_rename) fail("cannot rename temp file over target", g_faults.error);
    if (::rename(temp.c_str(), file.c_str()) != 0)
        fail("cannot rename temp file over target", errno);

    crash_if(WriteFaults::Crash::BeforeFolderSync);
    // The rename itself is only durable once the folder entry is synced.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() < 0) throw FileError(file, "replaced, but cannot open folder to sync", errno);
    if (::fsync(dir_fd.get()) != 0)
        throw FileError(file, "replaced, but cannot sync folder", errno);
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(file, "cannot open", errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(file, "cannot stat", errno);

    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    // Read to EOF rather than trusting st_size: the file may grow, or be a pseudo-file.
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(file, "cannot read", errno);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool file_exists(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        throw FileError(file, "cannot stat", errno);
    }
    return S_ISREG(info.st_mode);
}

}  // namespace gw::persist
