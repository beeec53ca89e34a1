// Checks of command-line values shared by the subcommands.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace gw {

// A seed is a whole number of 0 or more: "-1" would otherwise wrap to 2^64 - 1.
inline CLI::Validator seed_check() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
                return "a seed is a whole number of 0 or more, got '" + s + "'";
            return {};
        },
        "UINT");
}

}  // namespace gw
