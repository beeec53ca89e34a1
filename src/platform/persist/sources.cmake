gw_library(gw_persist platform/persist gw_host SQLite::SQLite3 PkgConfig::TOMLPP nlohmann_json::nlohmann_json)
