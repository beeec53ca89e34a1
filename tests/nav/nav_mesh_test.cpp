/*
 * Loads small JSON scenes into a NavWorld and asks its NavMeshService for points, paths and the
 * build report, to check building, rebuilding, disk caching and the refusal of bad scene values.
 * The report's source, cache result, key and build count tell what a load or a frame really did,
 * which the mesh alone would not show. Most distances follow from the arena's wall, which reaches
 * 0.5 m to each side in x and 4 m each way in z, plus the 0.4 m agent radius kept clear around it.
 * The cache tests pass one folder from world to world, so that a file written by one is read by
 * the next. That needs the folder to be set before the scene loads and to outlive each of those
 * worlds.
 */
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstddef>
#include <cstring>
#include <limits>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "nav/nav_world.hpp"
#include "platform/nav/nav_cache.hpp"
#include "platform/persist/atomic_file.hpp"

namespace gw {
namespace {

using test::kArena;
using test::NavWorld;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison of cache
// files relies on. A file that cannot be opened gives an empty string, not an error.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(NavMesh, BuildsFromBoxesWithObstaclesCarvedOut) {
    NavWorld w;
    w.load(kArena);
    NavMeshService& nav = w.nav();
    ASSERT_TRUE(nav.has_mesh()) << nav.report().error;
    EXPECT_EQ(nav.report().source, NavBuildReport::Source::Built);
    // No cache folder was set on this world, so the report says Off and not Miss.
    EXPECT_EQ(nav.report().cache, NavBuildReport::Cache::Off);
    EXPECT_GT(nav.report().polygons, 0);

    // Floor, step top, and no floor where the wall stands or within an agent radius of it.
    NavPoint floor = nav.height_at({-5, 1, 0});
    ASSERT_TRUE(floor.ok());
    EXPECT_NEAR(floor.position.y, 0.f, 0.06f);  // within half a cell height
    NavPoint step = nav.height_at({6, 1, 6});
    ASSERT_TRUE(step.ok());
    EXPECT_NEAR(step.position.y, 0.3f, 0.06f);
    EXPECT_EQ(nav.height_at({0, 1, 0}).status, NavStatus::OffMesh);
    // The wall's side at 0.5 m plus the 0.4 m radius puts the edge of the floor near x = 0.9: 0.7
    // falls in the margin, while 1.2 on the next line is clear of it.
    EXPECT_EQ(nav.height_at({0.7f, 1, 0}).status, NavStatus::OffMesh);
    EXPECT_TRUE(nav.height_at({1.2f, 1, 0}).ok());
    // The step's top is 4.7 m below the asked height, more than the range of 2 m, so floor that
    // does exist there is not reported.
    EXPECT_EQ(nav.height_at({6, 5, 6}, 2.f).status, NavStatus::OffMesh);  // out of range above

    // The wall's top is an obstacle's, never floor, however wide.
    EXPECT_EQ(nav.nearest_point({0, 2, 0}, {0.3f, 0.5f, 0.3f}).status, NavStatus::OffMesh);
}

TEST(NavMesh, PointQueriesStayOnTheSurface) {
    NavWorld w;
    w.load(kArena);
    NavMeshService& nav = w.nav();

    NavPoint near = nav.nearest_point({0, 0, 0}, {2, 2, 2});
    ASSERT_TRUE(near.ok());
    // The floor begins near 0.9 m from the wall's middle; 0.85 leaves room for the edge being
    // rounded to cells. Either side of the wall is as near, hence the absolute value.
    EXPECT_GE(std::fabs(near.position.x), 0.85f);  // pushed out of the wall and its margin
    // A reach of 0.2 m ends inside the wall's own 0.5 m, so there is no floor to find. The box
    // bounds the search; it does not just rank the results.
    EXPECT_EQ(nav.nearest_point({0, 0, 0}, {0.2f, 2, 0.2f}).status, NavStatus::OffMesh);
    EXPECT_EQ(nav.nearest_point({50, 0, 0}, {2, 2, 2}).status, NavStatus::OffMesh);

    // Sliding into the wall stops at its margin; beside it the move goes through.
    NavPoint blocked = nav.move_along_surface({-3, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(blocked.ok());
    // The margin's edge is near x = -0.9, and the two bounds bracket it. The result is still Ok: a
    // blocked move ends early and is not a failure.
    EXPECT_LT(blocked.position.x, -0.8f);
    EXPECT_GT(blocked.position.x, -1.1f);
    // The move meets the wall head on, so nothing of it is left to slide along z.
    EXPECT_NEAR(blocked.position.z, 0.f, 0.05f);
    NavPoint open = nav.move_along_surface({-3, 0, -6}, {3, 5, -6});
    ASSERT_TRUE(open.ok());
    EXPECT_NEAR(open.position.x, 3.f, 0.01f);
    EXPECT_NEAR(open.position.y, 0.f, 0.11f);  // the surface's height, not the target's
    // Walking up onto the step takes its height.
    NavPoint up = nav.move_along_surface({3, 0, 6}, {6, 0, 6});
    ASSERT_TRUE(up.ok());
    EXPECT_NEAR(up.position.y, 0.3f, 0.11f);
    EXPECT_EQ(nav.move_along_surface({50, 0, 0}, {51, 0, 0}).status, NavStatus::OffMesh);
}

TEST(NavMesh, PathsGoAroundObstaclesIntoCallerStorage) {
    NavWorld w;
    w.load(kArena);
    NavMeshService& nav = w.nav();

    // The array's length is the limit on corners: 16 is ample for this path, and the array of two
    // further down shows what happens when it is not.
    Vec3 corners[16];
    NavPath p = nav.find_path({-5, 0, 0}, {5, 0, 0}, corners);
    ASSERT_EQ(p.status, NavStatus::Ok);
    // Start, at least one turn and the end. This has to stop the test on failure, because count is
    // unsigned and corners[p.count - 1] would wrap round at zero.
    ASSERT_GE(p.count, 3u);
    EXPECT_FALSE(p.truncated);
    EXPECT_LT(test::flat_distance(corners[0], {-5, 0, 0}), 0.05f);
    EXPECT_LT(test::flat_distance(corners[p.count - 1], {5, 0, 0}), 0.05f);
    float len = 0;
    for (std::size_t i = 1; i < p.count; ++i)
        len += distance(corners[i - 1], corners[i]);
    // The first and last corners are the end points at z = 0, so just the turns between them are
    // held to lie beyond the wall's end at 4 m.
    for (std::size_t i = 1; i + 1 < p.count; ++i)
        EXPECT_GT(std::fabs(corners[i].z), 4.f) << "corner " << i << " inside the wall's span";
    // The bound is the path that touches the wall's end at (0, 4): two legs of sqrt(5² + 4²),
    // about 12.8 m together. The margin makes the real path longer.
    EXPECT_GT(len, 2 * std::sqrt(25.f + 16.f));  // round the end of the wall, not through it

    Vec3 two[2];
    NavPath cut = nav.find_path({-5, 0, 0}, {5, 0, 0}, two);
    // Running out of room keeps the corners that fit and raises the flag, so a caller must look at
    // truncated before taking the last corner for the destination.
    EXPECT_EQ(cut.count, 2u);
    EXPECT_TRUE(cut.truncated);

    NavPath island = nav.find_path({-5, 0, 0}, {30, 0, 0}, corners);
    EXPECT_EQ(island.status, NavStatus::Partial);
    ASSERT_GT(island.count, 0u);
    EXPECT_LT(corners[island.count - 1].x, 10.f);  // ends on the arena's edge, nearest the island

    EXPECT_EQ(nav.find_path({50, 0, 50}, {5, 0, 0}, corners).status, NavStatus::OffMesh);
}

TEST(NavMesh, NoSurfaceOrNothingWalkableMeansNoMesh) {
    {
        // Floor but no NavMeshSurface: nothing asks for a mesh, so there is none and that is no
        // error.
        NavWorld w;
        w.load(
            R"([{"name": "Floor", "components": [{"type": "NavMeshGeometry", "size": [10, 0.1, 10]}]}])");
        EXPECT_FALSE(w.nav().has_mesh());
        EXPECT_EQ(w.nav().height_at({0, 0, 0}).status, NavStatus::NoMesh);
        EXPECT_TRUE(w.nav().report().error.empty());
        NavMeshAgent& a = w.spawn("Z", {0, 0, 0});
        EXPECT_FALSE(a.is_on_nav_mesh());
        // Without a mesh the destination cannot be judged, so it is kept as Waiting and counts as
        // pending, where a mesh with no floor near the point would give OffMesh.
        EXPECT_EQ(a.set_destination({1, 0, 1}), NavRequest::Waiting);
        EXPECT_TRUE(a.path_pending());
        w.host.run_frames(3);
        EXPECT_FALSE(a.is_on_nav_mesh());
    }
    {
        // Here a surface does ask for a mesh but the one piece of geometry is not walkable, so the
        // failed build leaves an error in the report and in the log.
        NavWorld w;
        w.load(R"([{"name": "Nav", "components": [{"type": "NavMeshSurface"}]},
                   {"name": "Rock", "components": [{"type": "NavMeshGeometry", "walkable": false}]}])");
        EXPECT_FALSE(w.nav().has_mesh());
        EXPECT_FALSE(w.nav().report().error.empty());
        EXPECT_TRUE(test::logged(w.host.log(), "cannot be built"));
    }
}

TEST(NavMesh, GeometryChangesRebuildTheMeshAndAgentsStayOnIt) {
    NavWorld w;
    w.load(kArena);
    NavMeshService& nav = w.nav();
    ASSERT_TRUE(nav.has_mesh());
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 0});
    a.set_destination({5, 0, 0});
    w.host.run_frames(10);
    EXPECT_EQ(nav.report().builds, 1);
    // Re-enabling the same content is no change.
    w.get<NavMeshGeometry>("/Step").set_enabled(false);
    // No frame or query comes between the two calls, so the next step meets the same geometry it
    // was built from.
    w.get<NavMeshGeometry>("/Step").set_enabled(true);
    w.host.frame();
    EXPECT_EQ(nav.report().builds, 1);

    // Unlike the step above, the wall stays off over the frame, so the geometry really differs and
    // the second build follows.
    w.host.find_path("/Wall")->set_active(false);
    w.host.frame();
    EXPECT_EQ(nav.report().builds, 2);
    Vec3 corners[8];
    EXPECT_EQ(nav.find_path({-5, 0, 0}, {5, 0, 0}, corners).count, 2u);  // straight through now
    EXPECT_TRUE(a.is_on_nav_mesh());
    // The agent gets no new destination after the rebuild, so arriving shows that it kept the old
    // one across the change of mesh.
    EXPECT_TRUE(w.run_until(
        [&] {
            return test::flat_distance(a.object().position(), {5, 0, 0}) < 0.2f;
        },
        600));
}

// Scenes as JSON strings, for scene loads without files.
struct InlineScenes : SceneSource {
    // Held by reference and passed on to each prepared scene as a pointer, so the world must
    // outlive both.
    test::TestWorld& w;
    std::map<std::string, std::string> scenes;
    explicit InlineScenes(test::TestWorld& world) : w(world) {}

    // An unknown name gives null with the reason in error. A known one is parsed here, so build
    // has just the objects left to create and no longer looks at the map.
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        struct Prepared : PreparedScene {
            test::TestWorld* w;
            std::string name;
            Json objects;
            std::vector<Object*> build(Host& host) override {
                return build_objects(host, w->registry, w->templates, objects, name, "/objects",
                                     nullptr, false);
            }
        };
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no such scene";
            return nullptr;
        }
        auto p = std::make_unique<Prepared>();
        p->w = &w;
        p->name = name;
        p->objects = Json::parse(it->second);
        return p;
    }
};

TEST(NavMesh, EachSceneLoadBuildsItsOwnMesh) {
    NavWorld w;
    InlineScenes scenes(w);
    // Scene A is the arena with one agent of its own, which has to disappear with the scene,
    // unlike the survivor spawned later.
    Json a = Json::parse(kArena);
    a.push_back(Json::parse(
        R"({"name": "Z", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]})"));
    scenes.scenes["A"] = a.dump();
    // The floor's middle is at y = -0.05 and it is 0.1 thick, so its top is at 0. It spans x 95 to
    // 105, far from anything in the arena.
    scenes.scenes["B"] = R"([{"name": "Nav", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Floor", "position": [100, -0.05, 0], "components": [{"type": "NavMeshGeometry", "size": [10, 0.1, 10]}]}])";
    w.host.set_scene_source(&scenes);

    w.host.load_scene_now("A");
    NavMeshService& nav = w.nav();
    EXPECT_EQ(nav.report().source, NavBuildReport::Source::Built);  // at the end of the load
    EXPECT_EQ(nav.report().builds, 1);
    EXPECT_TRUE(w.get<NavMeshAgent>("/Z").is_on_nav_mesh());
    NavMeshAgent& survivor = w.spawn("S", {5, 0, 6});
    // Without this the agent would be destroyed along with scene A, and there would be nobody left
    // to lose the old mesh.
    w.host.dont_destroy_on_load(survivor.object());
    survivor.set_destination({-5, 0, 6});
    w.host.run_frames(10);

    w.host.load_scene_now("B");
    EXPECT_EQ(nav.report().builds, 2);
    EXPECT_EQ(nav.agent_count(), 1u);  // the scene's agent went with its scene
    EXPECT_TRUE(nav.height_at({100, 1, 0}).ok());
    // Scene A's floor must be gone: the new mesh replaces the old one and is not added to it.
    EXPECT_EQ(nav.height_at({-5, 1, 0}).status, NavStatus::OffMesh);
    // The survivor stands where the old floor was: off this mesh, and without its old path.
    EXPECT_FALSE(survivor.is_on_nav_mesh());
    EXPECT_FALSE(survivor.has_path());
    survivor.object().set_position({100, 0, 2});
    w.host.frame();
    EXPECT_TRUE(survivor.is_on_nav_mesh());
    // Joining the new mesh does not bring back the destination given in scene A. This differs from
    // an agent that was given its destination while waiting off the mesh.
    EXPECT_FALSE(survivor.path_pending());
}

// --- cache ---

struct CacheWorld : NavWorld {
    // The folder comes before the load so that the first build already goes through the cache;
    // otherwise it would be reported as Off. ensure_ready then makes sure the mesh and its report
    // are there when the constructor returns.
    explicit CacheWorld(const std::filesystem::path& dir, const char* scene = kArena) {
        nav().set_cache_dir(dir);
        load(scene);
        nav().ensure_ready();
    }
};

TEST(NavMeshCache, MissBuildsAndWritesThenHitReadsTheSameMesh) {
    NavWorld keep;  // owns the temporary folder
    const auto dir = keep.data_dir / "cache";
    uint64_t key = 0;
    std::vector<Vec3> built_path(16);
    {
        CacheWorld w(dir);
        const NavBuildReport& r = w.nav().report();
        EXPECT_EQ(r.cache, NavBuildReport::Cache::Miss);
        EXPECT_EQ(r.source, NavBuildReport::Source::Built);
        key = r.key;
        EXPECT_TRUE(persist::file_exists(nav_cache_file(dir, key)));
        // The query sees all 16 slots as storage and returns how many it filled; the vector is
        // then cut to that count, so that comparing it with the second path leaves out unused
        // slots.
        built_path.resize(w.nav().find_path({-5, 0, 0}, {5, 0, 0}, built_path).count);
    }
    {
        CacheWorld w(dir);
        const NavBuildReport& r = w.nav().report();
        EXPECT_EQ(r.cache, NavBuildReport::Cache::Hit);
        EXPECT_EQ(r.source, NavBuildReport::Source::Cache);
        EXPECT_EQ(r.key, key);
        std::vector<Vec3> path(16);
        path.resize(w.nav().find_path({-5, 0, 0}, {5, 0, 0}, path).count);
        // Exact equality, with no tolerance: a mesh read from the cache must give the very same
        // corners as the one that was built.
        EXPECT_EQ(path, built_path);
    }
    {
        // Other geometry: another key, another file.
        std::string moved = kArena;
        // Nine is the length of the replaced text. The arena must contain it, since replace throws
        // when find comes back with npos.
        moved.replace(moved.find("[0, 1, 0]"), 9, "[2, 1, 0]");
        CacheWorld w(dir, moved.c_str());
        EXPECT_EQ(w.nav().report().cache, NavBuildReport::Cache::Miss);
        EXPECT_NE(w.nav().report().key, key);
    }
}

TEST(NavMeshCache, DamagedOrMismatchingFilesAreRebuiltAndRewritten) {
    NavWorld keep;
    const auto dir = keep.data_dir / "cache";
    uint64_t key = 0;
    std::string good;
    {
        CacheWorld w(dir);
        key = w.nav().report().key;
        good = read_all(nav_cache_file(dir, key));
    }
    std::string other;  // a sound file for other geometry
    {
        std::string moved = kArena;
        moved.replace(moved.find("[0, 1, 0]"), 9, "[2, 1, 0]");
        NavWorld keep2;
        // A separate folder keeps this file apart from the one under test. Its bytes are later
        // stored under the first key's file name, so that the name fits and the content does not.
        CacheWorld w(keep2.data_dir, moved.c_str());
        other = read_all(nav_cache_file(keep2.data_dir, w.nav().report().key));
    }
    // Takes the string by value, so good stays whole for the other cases. An exclusive or with a
    // nonzero value is sure to change the byte.
    auto flip = [](std::string s, std::size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x5a);
        return s;
    };
    const std::string junk_tile(4000, '\x11');
    // Rounds up to a multiple of four, as Detour aligns the sections of a tile: 13 becomes 16, and
    // 16 stays 16.
    auto a4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    // A tile edited inside and summed again: the checksums hold, the indices do not.
    auto tampered = [&](auto edit) {
        // The tile follows the cache file's own 48-byte header. Detour lays it out as header,
        // vertices, polygons, links, detail meshes, detail vertices and detail triangles, so each
        // offset below adds the sizes of the sections before it. A vertex is three floats, 12
        // bytes.
        std::string tile = good.substr(48);
        dtMeshHeader h;
        std::memcpy(&h, tile.data(), sizeof h);
        const std::size_t verts = a4(sizeof(dtMeshHeader));
        const std::size_t polys = verts + a4(12 * std::size_t(h.vertCount));
        const std::size_t details = polys + a4(sizeof(dtPoly) * std::size_t(h.polyCount)) +
                                    a4(sizeof(dtLink) * std::size_t(h.maxLinkCount));
        edit(tile, h, polys, details);
        // Encoding under the real key gives a matching key, length and checksums, so the edit can
        // be caught just by checking the tile's contents.
        return encode_nav_cache(key, NavTileData::copy_of(tile.data(), int(tile.size())));
    };
    // Copies bytes because a position in a string need not be aligned for the type written. The
    // length stays the same, so offsets worked out from the header still hold; the caller must
    // keep at + n inside the tile.
    auto poke = [](std::string& t, std::size_t at, const void* v, std::size_t n) {
        std::memcpy(t.data() + at, v, n);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each case names the reason expected in the log, which also pins down the order of the
    // checks. A flipped key byte is a header checksum mismatch and not a foreign key, and the file
    // of x's has the right length, so its reason is that it is no cache file.
    const Case cases[] = {
        {"empty", "", "shorter than its header"},
        {"cut in the header", good.substr(0, 20), "shorter than its header"},
        {"cut in the tile", good.substr(0, good.size() - 100), "wrong length"},
        {"flipped tile byte", flip(good, good.size() / 2), "tile checksum mismatch"},
        {"flipped key byte", flip(good, 17), "header checksum mismatch"},
        {"not a cache file", std::string(good.size(), 'x'), "not a navmesh cache file"},
        {"another key's file", other, "built from other geometry or settings"},
        {"sound header, junk tile",
         encode_nav_cache(
             key, NavTileData::copy_of(junk_tile.data(), static_cast<int>(junk_tile.size()))),
         "not a Detour tile"},
        {"a polygon corner past the vertices",
         tampered([&](std::string& t, const dtMeshHeader& h, std::size_t polys, std::size_t) {
             // Valid indices end at vertCount - 1. The value goes into the first corner of the
             // first polygon.
             const unsigned short v = static_cast<unsigned short>(h.vertCount + 100);
             poke(t, polys + offsetof(dtPoly, verts), &v, sizeof v);
         }),
         "not a Detour tile"},
        {"a neighbour past the polygons",
         tampered([&](std::string& t, const dtMeshHeader& h, std::size_t polys, std::size_t) {
             // Detour stores a neighbour as its index plus one, with zero for none, so polyCount
             // is the highest valid value inside a tile.
             const unsigned short n = static_cast<unsigned short>(h.polyCount + 5);
             poke(t, polys + offsetof(dtPoly, neis), &n, sizeof n);
         }),
         "not a Detour tile"},
        {"a detail mesh past its triangles",
         tampered([&](std::string& t, const dtMeshHeader& h, std::size_t, std::size_t details) {
             // The first polygon's detail triangles now start right after the last one in the
             // tile, so even a single triangle lies outside.
             const unsigned int base = static_cast<unsigned int>(h.detailTriCount);
             poke(t, details + offsetof(dtPolyDetail, triBase), &base, sizeof base);
         }),
         "not a Detour tile"},
        {"a detail mesh based past 2^31",
         tampered([&](std::string& t, const dtMeshHeader&, std::size_t, std::size_t details) {
             // This is 2^31, which no longer fits a signed int. A bounds check done in signed
             // arithmetic could take it for a negative number and let it through.
             const unsigned int base = 0x80000000u;
             poke(t, details + offsetof(dtPolyDetail, vertBase), &base, sizeof base);
             // With a count of zero the base would not be used for anything, so one vertex is
             // claimed to make it matter.
             const unsigned char count = 1;
             poke(t, details + offsetof(dtPolyDetail, vertCount), &count, sizeof count);
         }),
         "not a Detour tile"},
        {"a polygon without detail triangles",
         tampered([&](std::string& t, const dtMeshHeader&, std::size_t, std::size_t details) {
             // Zero triangles keep every index in range, so this is found by looking at the count
             // itself and not by a bounds check.
             const unsigned char none = 0;
             poke(t, details + offsetof(dtPolyDetail, triCount), &none, sizeof none);
         }),
         "not a Detour tile"},
        {"a polygon whose detail triangles have no outline edge",
         tampered([&](std::string& t, const dtMeshHeader& h, std::size_t, std::size_t details) {
             dtPolyDetail d;
             std::memcpy(&d, t.data() + details, sizeof d);
             // Detail triangles come after the detail meshes and the detail vertices. Each takes
             // four bytes: three corner indices and a byte of edge flags. Clearing the fourth byte
             // in each of the first polygon's triangles leaves the indices valid but marks no edge
             // as lying on the outline.
             const std::size_t tris = details + a4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                                      a4(12 * std::size_t(h.detailVertCount));
             for (std::size_t k = 0; k < d.triCount; ++k)
                 t[tris + 4 * (d.triBase + k) + 3] = 0;
         }),
         "not a Detour tile"},
        {"a vertex that is not a number",
         tampered([&](std::string& t, const dtMeshHeader&, std::size_t, std::size_t) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // The offset is that of the first vertex, worked out again because edit is not given
             // it; the value lands in its x.
             poke(t, (sizeof(dtMeshHeader) + 3) & ~std::size_t(3), &nan, sizeof nan);
         }),
         "not a Detour tile"},
    };
    for (const Case& c : cases) {
        // Written under the name the arena's key leads to, so the next world finds it. Each case
        // overwrites what the one before left behind.
        persist::write_file_atomic(nav_cache_file(dir, key), c.bytes);
        {
            CacheWorld w(dir);
            const NavBuildReport& r = w.nav().report();
            EXPECT_EQ(r.cache, NavBuildReport::Cache::Damaged) << c.what;
            EXPECT_EQ(r.source, NavBuildReport::Source::Built) << c.what;
            EXPECT_TRUE(test::logged(w.host.log(), c.reason))
                << c.what << ": expected '" << c.reason << "'";
            EXPECT_TRUE(w.nav().has_mesh()) << c.what;
        }
        // Comparing with the first file also requires that building the same geometry twice gives
        // the same bytes.
        EXPECT_EQ(read_all(nav_cache_file(dir, key)), good) << c.what << ": not rewritten";
        // A second world must accept the rewritten file, which shows that one bad file costs one
        // rebuild and not one at each start.
        CacheWorld again(dir);
        EXPECT_EQ(again.nav().report().cache, NavBuildReport::Cache::Hit) << c.what;
    }
}

// --- scene values ---

TEST(NavLoad, ImpossibleValuesFailTheSceneLoad) {
    struct Case {
        const char* component;
        const char* message;
    };
    // The wording tells whether zero is allowed: an agent's radius must be greater than 0, while
    // its speed and the surface's agentRadius may be 0. Some entries give just the end of the
    // path, as the message is searched for as a part of the whole text.
    const Case cases[] = {
        {R"({"type": "NavMeshAgent", "radius": -0.5})",
         "/components/0/radius: must be greater than 0"},
        {R"({"type": "NavMeshAgent", "radius": 0})",
         "/components/0/radius: must be greater than 0"},
        {R"({"type": "NavMeshAgent", "speed": -1})", "/components/0/speed: must be at least 0"},
        {R"({"type": "NavMeshAgent", "acceleration": -3})", "/acceleration: must be at least 0"},
        {R"({"type": "NavMeshAgent", "height": 0})", "/height: must be greater than 0"},
        {R"({"type": "NavMeshAgent", "speed": "fast"})", "/speed: expected a number"},
        {R"({"type": "NavMeshSurface", "cellSize": 0})", "/cellSize: must be greater than 0"},
        {R"({"type": "NavMeshSurface", "cellHeight": -0.1})",
         "/cellHeight: must be greater than 0"},
        {R"({"type": "NavMeshSurface", "agentRadius": -1})", "/agentRadius: must be at least 0"},
        {R"({"type": "NavMeshSurface", "agentMaxSlope": 95})",
         "/agentMaxSlope: must be from 0 to 90"},
        {R"({"type": "NavMeshGeometry", "size": [1, -2, 1]})", "/size: a size is never negative"},
        {R"({"type": "NavMeshGeometry", "shape": "Sphere"})",
         "'Sphere' is not a member of NavShape"},
        {R"({"type": "NavMeshGeometry", "shape": "Mesh",
             "mesh": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]}})",
         "/mesh/triangles: holds 2 indices; a triangle takes three"},
        {R"({"type": "NavMeshGeometry", "shape": "Mesh",
             "mesh": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 5]}})",
         "/mesh/triangles/2: index 5 is not a vertex (3 vertices)"},
    };
    for (const Case& c : cases) {
        NavWorld w;
        // The component is the first in its object's list, which is where /components/0 in the
        // expected messages comes from.
        Json scene = Json::array({{{"name", "X"}, {"components", {Json::parse(c.component)}}}});
        try {
            w.load(scene);
            // Reached when the load did not throw. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.component << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got: " << e.what();
        }
    }
}

TEST(NavLoad, SceneFieldsReachTheComponentsAndOperationsAreCallable) {
    NavWorld w;
    w.load(kArena);
    // This load adds to the arena and does not replace it: the agent stands on the arena's floor.
    // As listed, the triangles face up, and the scale of -1 in x turns their winding over, so the
    // quad counts as floor only if the mirroring is allowed for.
    w.load(R"([{"name": "Z", "position": [-5, 0, 6], "components": [{"type": "NavMeshAgent",
        "speed": 3, "acceleration": 60, "angularSpeed": 90, "radius": 0.3, "height": 1.7,
        "autoBraking": false, "updateRotation": false}]},
      {"name": "Mesh", "scale": [-1, 1, 1], "components": [{"type": "NavMeshGeometry", "shape": "Mesh",
        "mesh": {"vertices": [[12,0,-2],[16,0,-2],[16,0,2],[12,0,2]], "triangles": [0,2,1, 0,3,2]}}]}])");
    NavMeshAgent& a = w.get<NavMeshAgent>("/Z");
    EXPECT_EQ(a.speed(), 3.f);
    EXPECT_EQ(a.acceleration(), 60.f);
    EXPECT_EQ(a.angular_speed(), 90.f);
    EXPECT_EQ(a.radius(), 0.3f);
    EXPECT_EQ(a.height(), 1.7f);
    EXPECT_FALSE(a.auto_braking());
    EXPECT_FALSE(a.update_rotation());
    // The quad made of a triangle list is floor too, mirrored by its object's scale to
    // x -16..-12, where it touches no other floor.
    EXPECT_TRUE(w.nav().height_at({-14, 1, 0}).ok());

    // Called by name with JSON arguments through the registry, and with the same effect as the
    // direct call: pending now, a path after the next frame.
    ASSERT_TRUE(call_operation(w.registry, a, "SetDestination", {Json::array({5, 0, 6})}, w.host));
    EXPECT_TRUE(a.path_pending());
    w.host.frame();
    EXPECT_TRUE(a.has_path());
    // No frame runs after this call or after Warp below, so both must take effect at once.
    ASSERT_TRUE(call_operation(w.registry, a, "ResetPath", {}, w.host));
    EXPECT_FALSE(a.has_path());
    ASSERT_TRUE(call_operation(w.registry, a, "Warp", {Json::array({-6, 0, -6})}, w.host));
    EXPECT_LT(test::flat_distance(a.object().position(), {-6, 0, -6}), 0.01f);
}

}  // namespace
}  // namespace gw
