/*
 * Packs one Detour tile behind a 48-byte header and turns such a file back into a tile only when
 * each check on it passes. Writing runs through encode_nav_cache into an atomic file write.
 * Reading goes from length and header to the payload, and copies into `out` last, so a file
 * rejected earlier leaves `out` as it was. The offsets given to get must match the order and
 * widths of the put calls, so a layout change touches both sides and needs a new
 * kNavCacheFormatVersion.
 */
#include "platform/nav/nav_cache.hpp"

#include <recastnavigation/DetourNavMesh.h>

#include <climits>
#include <cstdio>

#include "platform/persist/atomic_file.hpp"

namespace gw {

namespace {

// Header layout, little-endian:
//   0  magic "GWNAVMSH"        8 bytes
//   8  format version           u32
//  12  Detour tile version      u32
//  16  content key              u64
//  24  tile size in bytes       u64
//  32  tile checksum (FNV-1a)   u64
//  40  header checksum          u64 (of bytes 0..39)
constexpr char kMagic[8] = {'G', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::size_t kHeaderSize = 48;

// Lowest byte first by shifting, so the header does not depend on the host's byte order: put(out,
// 1, 4) appends 01 00 00 00.
void put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Indexes without a bounds check, so the caller must have checked the length. Without the unsigned
// char cast a byte of 0xff could sign-extend and set all higher bits of the result.
uint64_t get(const std::string& in, std::size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

uint64_t checksum(const void* p, std::size_t n) {
    Fnv64 h;
    h.bytes(p, n);
    return h.digest();
}

}  // namespace

std::filesystem::path nav_cache_file(const std::filesystem::path& dir, uint64_t key) {
    // 8 + 16 + 6 characters and the terminator take 31 bytes.
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.cache", static_cast<unsigned long long>(key));
    return dir / name;
}

std::string encode_nav_cache(uint64_t key, const NavTileData& tile) {
    std::string out;
    out.reserve(kHeaderSize + static_cast<std::size_t>(tile.size()));
    out.append(kMagic, sizeof kMagic);
    put(out, kNavCacheFormatVersion, 4);
    put(out, static_cast<uint32_t>(DT_NAVMESH_VERSION), 4);
    put(out, key, 8);
    put(out, static_cast<uint64_t>(tile.size()), 8);
    put(out, checksum(tile.data(), static_cast<std::size_t>(tile.size())), 8);
    // `out` holds exactly bytes 0 to 39 here (8 + 4 + 4 + 8 + 8 + 8), so this must run before the
    // tile is appended.
    put(out, checksum(out.data(), out.size()), 8);
    out.append(reinterpret_cast<const char*>(tile.data()), static_cast<std::size_t>(tile.size()));
    return out;
}

NavCacheRead read_nav_cache(const std::filesystem::path& file, uint64_t key, NavTileData& out,
                            std::string& why) {
    std::optional<std::string> bytes;
    try {
        bytes = persist::read_file(file);
    } catch (const persist::FileError& e) {
        why = e.what();
        return NavCacheRead::Damaged;
    }
    if (!bytes) return NavCacheRead::Missing;
    const std::string& b = *bytes;
    auto damaged = [&](const char* reason) {
        why = reason;
        return NavCacheRead::Damaged;
    };
    if (b.size() < kHeaderSize) return damaged("shorter than its header");
    if (b.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return damaged("not a navmesh cache file");
    if (get(b, 40, 8) != checksum(b.data(), 40)) return damaged("header checksum mismatch");
    if (get(b, 8, 4) != kNavCacheFormatVersion)
        return damaged("written by another cache format version");
    if (get(b, 12, 4) != static_cast<uint32_t>(DT_NAVMESH_VERSION))
        return damaged("written for another Detour version");
    if (get(b, 16, 8) != key) return damaged("built from other geometry or settings");
    const uint64_t size = get(b, 24, 8);
    // The subtraction cannot wrap, since the length was checked above. Equality rejects truncated
    // files and trailing bytes alike: a 1048-byte file must state 1000. The INT_MAX bound keeps
    // the cast for copy_of lossless.
    if (size != b.size() - kHeaderSize || size > uint64_t(INT_MAX)) return damaged("wrong length");
    const char* tile = b.data() + kHeaderSize;
    if (get(b, 32, 8) != checksum(tile, size)) return damaged("tile checksum mismatch");
    // A matching checksum only shows that the bytes are the ones written, not that they form a
    // tile.
    if (!is_detour_tile(reinterpret_cast<const unsigned char*>(tile), size))
        return damaged("not a Detour tile");
    out = NavTileData::copy_of(tile, static_cast<int>(size));
    if (!out) return damaged("out of memory");
    return NavCacheRead::Hit;
}

void write_nav_cache(const std::filesystem::path& file, uint64_t key, const NavTileData& tile) {
    persist::write_file_atomic(file, encode_nav_cache(key, tile));
}

}  // namespace gw
