// The engine log: spdlog underneath, every line also kept in a capture that tests and the
// scenario report read. Messages are written verbatim: no pattern is applied to the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/record_ring.hpp"

namespace spdlog {
class logger;
}

namespace gw {

enum class LogLevel { Debug, Info, Warning, Error };

const char* to_string(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Lines at or above this level are captured and echoed (default: Info).
    void set_level(LogLevel level) { level_ = level; }
    // Whether a line of `level` would be kept: hot paths build debug texts only when it is.
    bool wants(LogLevel level) const { return level >= level_; }
    // Echo every captured line to standard error as "[level] text".
    void set_echo(bool on);

    // The captured lines kept: every one so far, unless keep_last() limits them. Valid until
    // the next write.
    const std::vector<LogLine>& lines() const { return lines_.entries(); }
    // Lines captured so far, dropped and cleared ones among them: a reader that remembers it
    // finds what is new from lines()[new_since(seen)] on.
    std::size_t total() const { return lines_.total(); }
    std::size_t new_since(std::size_t seen) const { return lines_.index_after(seen); }
    // Long runs keep only the newest `n` lines at least (0: all, the default). The bounded
    // capture takes its whole memory at once, so writing a line allocates nothing.
    void keep_last(std::size_t n);
    void clear() { lines_.clear(); }
    bool contains(std::string_view text) const;

  private:
    LogLevel level_ = LogLevel::Info;
    RecordRing<LogLine> lines_;
    // The text being written, copied out first (it may be a view of a kept line) and then
    // swapped into its slot: the buffers go round without being given back.
    std::string incoming_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace gw
