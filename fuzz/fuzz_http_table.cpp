// A scenario's "http" table on arbitrary JSON: a transport, or std::invalid_argument naming the
// address and member at fault.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/net/scenario_transport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    try {
        gw::ScenarioTransport t(gw::ScenarioTransport::parse(j));
        (void)t.active();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
