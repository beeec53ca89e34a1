/*
 * Drops messages below the set level, keeps the rest in a capture ring and, while a sink is
 * attached, also prints them through a private spdlog logger. Each message goes through write();
 * set_echo() decides whether the logger has a sink, and keep_last() bounds the ring.
 */
#include "platform/host/log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace gw {

namespace {

constexpr std::size_t kLineRoom = 128;

spdlog::level::level_enum to_spd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

const char* to_string(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

Log::Log() {
    // A logger of our own, not registered globally, so every host has a clean one.
    logger_ = std::make_shared<spdlog::logger>("gravewick");
    // spdlog loggers start at info, which would swallow echoed debug lines; level_ is the filter
    // that counts.
    logger_->set_level(spdlog::level::trace);
}

Log::~Log() = default;

void Log::set_echo(bool on) {
    logger_->sinks().clear();
    if (on) {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_st>();
        sink->set_pattern("[%l] %v");
        logger_->sinks().push_back(sink);
    }
}

void Log::keep_last(std::size_t n) {
    // Room for a typical line in every slot; a longer one grows its slot once.
    lines_.set_keep(n, [](LogLine& l) { l.text.reserve(kLineRoom); });
    // write() swaps this buffer into a slot, so it needs the same room or that slot would lose its
    // reserve.
    if (n > 0) incoming_.reserve(kLineRoom);
}

void Log::write(LogLevel level, std::string_view text) {
    if (level < level_) return;
    incoming_.assign(text);
    LogLine& line = lines_.push_slot();
    line.level = level;
    line.text.swap(incoming_);
    // As an argument to "{}", text holding braces is not parsed as a format.
    if (!logger_->sinks().empty()) logger_->log(to_spd(level), "{}", line.text);
}

bool Log::contains(std::string_view text) const {
    // Compares whole lines: "load" does not match "load failed".
    return std::any_of(lines().begin(), lines().end(),
                       [&](const LogLine& l) { return l.text == text; });
}

}  // namespace gw
