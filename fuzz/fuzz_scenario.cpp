// The scenario checker on arbitrary text: a scenario file is valid or refused with a message
// before anything runs, and checking it never crashes, whatever it nests or names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const gw::ScenarioChecker checker(GW_ASSETS_DIR);
    auto problem =
        checker.check(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (problem && problem->empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
