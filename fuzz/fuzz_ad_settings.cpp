// The downloaded ad settings ("Data.Olives") on arbitrary text, through the component that
// parses them: settings taken whole, or an error logged and the old ones kept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/file_downloader.hpp"
#include "platform/host/host.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static gw::Host host;
    static gw::FileDownloader& fd =
        host.create_object("FileDownloader").add_component<gw::FileDownloader>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    host.log().clear();
    fd.Processjson(text);
    float v = 0;
    (void)gw::parse_version_number(text, v);
    return 0;
}
