// Navigation mesh cache files: one Detour tile per file, named by the content key of the
// geometry and bake settings it was built from. A versioned header with checksums guards the
// bytes; a file that is damaged, from another version or for another key is never trusted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/nav/nav_build.hpp"

namespace gw {

inline constexpr uint32_t kNavCacheFormatVersion = 1;

// "navmesh-<16 hex digits>.cache" under `dir`.
std::filesystem::path nav_cache_file(const std::filesystem::path& dir, uint64_t key);

enum class NavCacheRead {
    Hit,      // `out` holds the tile, checked
    Missing,  // no file for this key
    Damaged,  // a file is there but unusable (`why` says how); it must be rebuilt and rewritten
};

NavCacheRead read_nav_cache(const std::filesystem::path& file, uint64_t key, NavTileData& out,
                            std::string& why);

// The bytes of a cache file holding `tile` for `key`.
std::string encode_nav_cache(uint64_t key, const NavTileData& tile);

// Writes the file atomically (temp file, fsync, rename). Throws persist::FileError.
void write_nav_cache(const std::filesystem::path& file, uint64_t key, const NavTileData& tile);

}  // namespace gw
