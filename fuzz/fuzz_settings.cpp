// The deployer's settings file on arbitrary text: a value, or a SettingsError that says why.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/persist/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto s = gw::persist::Settings::from_toml_text(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml");
        (void)s.get_number("net.timeout_seconds");
    } catch (const gw::persist::SettingsError&) {
    }
    return 0;
}
