// The notifications stand-in's file on arbitrary text: its records, or std::runtime_error saying
// what is wrong (the service then sets the file aside and starts empty).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/sdk/notifications_service.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto file = gw::sdk::parse_notifications_file(
            std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& n : file.notifications)
            (void)gw::sdk::notification_json(n).dump();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
