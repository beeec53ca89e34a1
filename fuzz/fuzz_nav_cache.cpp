// Navigation mesh cache files on arbitrary bytes: whatever read_nav_cache accepts must be safe
// to hand to Detour and to query, as the nav service does at scene load.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/nav/nav_cache.hpp"

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("gw-fuzz-nav-" + std::to_string(getpid()));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    if (bytes.rfind("GWNAVMSH", 0) == 0) {
        // A whole file: its header is under test. The key sits at bytes 16..23; take the
        // file's own so the content checks are reached.
        for (int i = 0; i < 8 && 16 + static_cast<size_t>(i) < size; ++i)
            key |= uint64_t(data[16 + i]) << (8 * i);
    } else {
        // A bare tile, sealed by the writer itself: an edited cache whose checksums were made
        // to match, so every input reaches the tile's own checks and then Detour.
        bytes = gw::encode_nav_cache(
            key, gw::NavTileData::copy_of(bytes.data(), static_cast<int>(bytes.size())));
    }
    { std::ofstream(scratch(), std::ios::binary | std::ios::trunc) << bytes; }
    gw::NavTileData tile;
    std::string why;
    if (gw::read_nav_cache(scratch(), key, tile, why) != gw::NavCacheRead::Hit) return 0;
    dtNavMesh* mesh = dtAllocNavMesh();
    const int tile_size = tile.size();
    if (dtStatusSucceed(mesh->init(tile.release(), tile_size, DT_TILE_FREE_DATA))) {
        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        if (dtStatusSucceed(q->init(mesh, 256))) {
            const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh)->getTile(0);
            dtQueryFilter filter;
            const float ext[3] = {50, 50, 50};
            float centre[3] = {0, 0, 0};
            if (t && t->header)
                for (int k = 0; k < 3; ++k)
                    centre[k] = 0.5f * (t->header->bmin[k] + t->header->bmax[k]);
            dtPolyRef ref = 0;
            float nearest[3];
            q->findNearestPoly(centre, ext, &filter, &ref, nearest);
            if (ref) {
                float h = 0;
                q->getPolyHeight(ref, nearest, &h);
                dtPolyRef path[32];
                int n = 0;
                q->findPath(ref, ref, centre, nearest, &filter, path, &n, 32);
            }
        }
        dtFreeNavMeshQuery(q);
    }
    dtFreeNavMesh(mesh);
    return 0;
}
