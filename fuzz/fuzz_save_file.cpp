// The gun save decoder on arbitrary text: it must refuse or accept, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/gun.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto saved =
        gw::decode_save_file(std::string_view(reinterpret_cast<const char*>(data), size), problem);
    if (!saved && problem.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
