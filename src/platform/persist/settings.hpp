// The deployer's settings: built-in defaults, overridden by a TOML file read at start and
// optionally by JSON overrides. Strict: unknown keys and wrong kinds are errors, never guessed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace gw::persist {

// A settings source is malformed. what() names the source (file name or "JSON overrides")
// and, as it applies, the line and column, the dotted key and the expected kind.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Settings are addressed by dotted key, "group.name" (e.g. "net.timeout_seconds"). The set of
// keys and the kind of each (string, number, integer, boolean) is fixed by the built-in
// defaults; a source may only change values. Where a number is expected, a whole number is
// accepted too ("timeout_seconds = 10"); everywhere else the kind must match exactly.
class Settings {
  public:
    // The built-in defaults alone.
    static Settings defaults();

    // The defaults with the TOML file's values over them. The file may set any subset.
    // Throws SettingsError if the file is missing or unreadable, or as from_toml_text.
    static Settings load(const std::filesystem::path& file);

    // As load, from TOML text; `origin_name` names the source in error messages.
    // Throws SettingsError on a TOML syntax error (with line and column), an unknown key,
    // or a known key holding the wrong kind (with the key and the expected kind).
    static Settings from_toml_text(std::string_view text, std::string_view origin_name);

    // Applies overrides in the same nested shape as the file: {"app": {"identifier": "x"}}.
    // Checked like a file; on SettingsError nothing is changed.
    void merge_json_overrides(const nlohmann::json& overrides);

    // The value of a setting. Asking for a key that does not exist, or with the wrong kind
    // (get_int of a number setting), is a bug in the caller: throws std::logic_error.
    std::string get_string(std::string_view dotted_key) const;
    double get_number(std::string_view dotted_key) const;
    int64_t get_int(std::string_view dotted_key) const;
    bool get_bool(std::string_view dotted_key) const;

    // True if `dotted_key` names a setting (not a group such as "app").
    bool has(std::string_view dotted_key) const;

  private:
    // Values by dotted key; the alternative held is the setting's kind.
    using Value = std::variant<std::string, double, int64_t, bool>;
    using Values = std::map<std::string, Value, std::less<>>;

    explicit Settings(Values values) : values_(std::move(values)) {}
    template <class T>
    const T& get_as(std::string_view dotted_key, const char* kind) const;

    Values values_;
};

}  // namespace gw::persist
