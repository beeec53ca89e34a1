/*
 * Builds the zombie arena as a scene from a JSON workload file, plays it headless with a player on
 * a fixed circle, and times the frames. read_arena fills an ArenaInputs, which ArenaGame keeps by
 * reference, so the inputs must outlive the game made from them. ArenaGame launches the app,
 * builds and awakens the scene, waits for the navigation mesh and places the zombies; after that
 * frame() may be called. run_bench_arena checks the options, weighs an arena without zombies, then
 * makes a new game for each count, warms it up, measures it and prints the figures. The golden
 * recorder and the empty arena's heap figure are what the counts share.
 */
#include "arena_workload.hpp"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>

#include "game_app.hpp"
#include "golden.hpp"
#include "level/damage_hooks.hpp"
#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/host/jobs.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kZombieTemplate = "templates/Mutent.json";

// A wrong shape throws std::runtime_error, and an element that is no number throws Json's own
// exception. read_arena catches both kinds and puts the file name in front.
Vec3 vec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) throw std::runtime_error("expected [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Json arr(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

// Counts the time the calling thread has spent on a processor; time asleep or on other threads is
// not in it. Just the difference of two readings means something: 2 s and 500000 ns read as
// 2000500 us.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Two random numbers in the name keep games that run side by side out of one another's folder. The
// folder belongs to the ArenaGame that asked for it, whose destructor removes it.
fs::path fresh_data_dir() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() /
                   ("gravewick-bench-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

// The arena as a scene: floor and boxes (navigation geometry and colliders), the bake
// settings, the zombie layer rules, the waypoints, the player, the shared blood effect and the
// level run that the zombies read.
Json arena_scene(const ArenaInputs& in, const fs::path& assets_dir) {
    Json objects = Json::array();
    const NavBakeSettings& b = in.bake;
    objects.push_back(
        {{"name", "Arena"},
         {"components",
          {{{"type", "NavMeshSurface"},
            {"cellSize", b.cell_size},
            {"cellHeight", b.cell_height},
            {"agentRadius", b.agent_radius},
            {"agentHeight", b.agent_height},
            {"agentMaxClimb", b.agent_max_climb}},
           {{"type", "PhysicsSettings"},
            {"ignoredLayerPairs", read_asset_json(assets_dir, "data/mutent_layers.json")}}}}});
    // The floor is a slab 0.1 thick, centred 0.05 under floor_min.y so that its top lies exactly
    // at that height. For x from -20 to 20 and y at 0 the size is 40 wide, the centre 0, and the
    // slab reaches from -0.1 up to 0.
    const Vec3 size{in.floor_max.x - in.floor_min.x, 0.1f, in.floor_max.z - in.floor_min.z};
    const Vec3 centre{(in.floor_min.x + in.floor_max.x) / 2, in.floor_min.y - 0.05f,
                      (in.floor_min.z + in.floor_max.z) / 2};
    objects.push_back({{"name", "Floor"},
                       {"position", arr(centre)},
                       {"components",
                        {{{"type", "NavMeshGeometry"}, {"size", arr(size)}},
                         {{"type", "BoxCollider"}, {"size", arr(size)}}}}});
    // The file gives half extents and the components take full sizes, hence the doubling: (0.5, 1,
    // 2) becomes (1, 2, 4). The same size goes to the navigation geometry and the collider, so the
    // two agree on where a box is.
    for (std::size_t i = 0; i < in.boxes.size(); ++i) {
        const Vec3 s = in.boxes[i].half_extents * 2.f;
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"position", arr(in.boxes[i].centre)},
                           {"components",
                            {{{"type", "NavMeshGeometry"}, {"size", arr(s)}, {"walkable", false}},
                             {{"type", "BoxCollider"}, {"size", arr(s)}}}}});
    }
    // The children keep the file's order, named P0, P1 and so on. The zombies' starting waypoints
    // are numbers into this same list.
    Json points = Json::array();
    for (std::size_t i = 0; i < in.waypoints.size(); ++i)
        points.push_back({{"name", std::string(1, 'P').append(std::to_string(i))},
                          {"position", arr(in.waypoints[i])}});
    objects.push_back({{"name", "Waypoints"}, {"children", points}});
    // The player starts where frame() will put it on frame 0. The capsule's centre is half its
    // height above the object, so the object's position is at the feet: a height of 1.8 gives a
    // centre at 0.9.
    objects.push_back({{"name", "Player"},
                       {"tag", "Player"},
                       {"layer", kPlayerLayer},
                       {"position", arr(in.player_at(0))},
                       {"components",
                        {{{"type", "FPSPlayer"}, {"invulnerable", true}},
                         {{"type", "CapsuleCollider"},
                          {"radius", in.capsule_radius},
                          {"height", in.capsule_height},
                          {"center", arr({0, in.capsule_height / 2, 0})}}}}});
    objects.push_back(
        {{"name", "Blood"}, {"active", false}, {"components", {{{"type", "BloodReactivator"}}}}});
    // The references are paths to root objects, so they must match the names given above. The
    // constructor finds "/Player" and "/Level" by these names as well.
    objects.push_back({{"name", "Level"},
                       {"components",
                        {{{"type", "LevelManager"},
                          {"wavePointParent", "/Waypoints"},
                          {"FpsPlayer", "/Player"},
                          {"blood", "/Blood"},
                          {"zombieSpeed", in.speed}}}}});
    return objects;
}

// The service's quality levels stand for Detour's sampling presets; the file names a preset by
// its numbers, which must be one of them (the ranges are the service's own, 12 and 30 radii).
void read_avoidance(const Json& q, ArenaInputs& in) {
    // Each row holds divisions, rings and depth, and the row's place is the quality level handed
    // to the navigation service: 5, 2, 2 gives level 1. Reordering the rows would change which
    // level a file selects.
    static const int presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    const int divs = q.at("adaptive_divisions"), rings = q.at("adaptive_rings"),
              depth = q.at("adaptive_depth");
    // An exact comparison is enough here because 0.5 has an exact binary form.
    if (q.at("velocity_bias").get<float>() != 0.5f)
        throw std::runtime_error("avoidance_quality: velocity_bias must be 0.5");
    // The field has a usable default, so it is set to -1 first; otherwise numbers that match no
    // row would pass unnoticed as that default.
    in.avoidance_quality = -1;
    for (int i = 0; i < 4; ++i)
        if (presets[i][0] == divs && presets[i][1] == rings && presets[i][2] == depth)
            in.avoidance_quality = i;
    if (in.avoidance_quality < 0)
        throw std::runtime_error("avoidance_quality: no preset of " + std::to_string(divs) +
                                 " divisions, " + std::to_string(rings) + " rings, depth " +
                                 std::to_string(depth));
    in.separation_weight = q.at("separation_weight");
    // Written as a negated test so that a value that is not a number is refused too.
    if (!(in.separation_weight >= 0))
        throw std::runtime_error("avoidance_quality: separation_weight must be 0 or more");
}

// Takes the samples by value because it sorts them. The median of an even count is the mean of the
// middle two, so 1, 2, 3, 10 gives 2.5. Other shares use the nearest rank, a sample that really
// occurred: 0.95 of 600 is rank 570, index 569.
double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // No samples give 0; below this line the indexes need at least one element.
    if (v.empty()) return 0;
    if (q == 0.5) {
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    const auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    // The clamp keeps the rank from 1 to the number of samples, so a share of 0 gives the smallest
    // one instead of an index below the start.
    return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
}

}  // namespace

// Adds the blocks in use inside malloc's arenas to those it mapped straight from the system. Large
// buffers are commonly mapped, so the first figure alone would miss them.
std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---------------------------------------------------------------------------------------------
// The inputs

Vec3 ArenaInputs::player_at(int frame) const {
    // The distance walked divided by the radius is the angle in radians. With the defaults, frame
    // 60 is one second: 4 units along a circle of 15, an angle of about 0.267, so the player
    // stands near x 14.47, z 3.95. Working from the frame number rather than adding steps keeps
    // rounding from building up and makes a frame's place repeatable.
    const double a = static_cast<double>(frame) * dt * walk_speed / circle_radius;
    return {static_cast<float>(circle_radius * std::cos(a)), floor_min.y,
            static_cast<float>(circle_radius * std::sin(a))};
}

// The direction in which player_at's angle grows, already of length 1: (0, 0, 1) on frame 0, when
// the player stands on the x axis. The angle formula must stay the same as in player_at, or the
// shot would no longer go along the walk.
Vec3 ArenaInputs::heading_at(int frame) const {
    const double a = static_cast<double>(frame) * dt * walk_speed / circle_radius;
    return {static_cast<float>(-std::sin(a)), 0.f, static_cast<float>(std::cos(a))};
}

ArenaInputs read_arena(const fs::path& file) {
    std::ifstream f(file);
    if (!f) throw std::runtime_error("cannot open " + file.string());
    // Two handlers are needed because Json's exceptions do not derive from std::runtime_error.
    // Both rethrow as that one type with the file in front.
    try {
        const Json j = Json::parse(f);
        ArenaInputs in;
        const Json& floor = j.at("arena").at("floor");
        // The floor's x and z are pairs of least and greatest, while y is a single height copied
        // into both corners.
        in.floor_min = {floor.at("x")[0].get<float>(), floor.at("y").get<float>(),
                        floor.at("z")[0].get<float>()};
        in.floor_max = {floor.at("x")[1].get<float>(), floor.at("y").get<float>(),
                        floor.at("z")[1].get<float>()};
        for (const Json& b : j.at("arena").at("boxes"))
            in.boxes.push_back({vec3(b.at("centre")), vec3(b.at("half_extents"))});
        const Json& bake = j.at("navmesh_bake");
        in.bake.cell_size = bake.at("cell_size");
        in.bake.cell_height = bake.at("cell_height");
        in.bake.agent_radius = bake.at("agent_radius");
        in.bake.agent_height = bake.at("agent_height");
        in.bake.agent_max_climb = bake.at("agent_max_climb");
        // validate() answers with a text, empty when the bake settings are usable. Checking here
        // reports bad settings with the file's name, before a game is launched.
        if (std::string e = in.bake.validate(); !e.empty()) throw std::runtime_error(e);
        for (const Json& w : j.at("waypoints"))
            in.waypoints.push_back(vec3(w));
        for (const Json& s : j.at("spawns"))
            in.spawns.push_back(vec3(s));
        const Json& p = j.at("player");
        in.capsule_radius = p.at("capsule_radius");
        in.capsule_height = p.at("capsule_height");
        in.eye_height = p.at("eye_height");
        const Json& z = j.at("zombies");
        in.speed = z.at("speed");
        in.acceleration = z.at("acceleration");
        in.radius = z.at("radius");
        in.height = z.at("height");
        in.notice_radius = z.at("notice_radius");
        in.attack_radius = z.at("attack_sphere_radius");
        read_avoidance(z.at("avoidance_quality"), in);
        const Json& fr = j.at("frames");
        in.dt = fr.at("dt");
        in.warmup = fr.at("warmup");
        in.measured = fr.at("measured");
        in.counts = j.at("counts").get<std::vector<int>>();
        // The constructor takes a zombie's number modulo the waypoint count and divides 1 by dt,
        // so an empty list or a dt of 0 must not get past this point. An empty spawn list is
        // accepted, but then a count of 0 is the largest that can run.
        if (in.waypoints.empty()) throw std::runtime_error("no waypoints");
        if (!(in.dt > 0)) throw std::runtime_error("dt must be above 0");
        return in;
    } catch (const Json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// The game's side

ArenaGame::ArenaGame(const ArenaInputs& in, int zombies, const fs::path& assets_dir, uint64_t seed,
                     int threads)
    : in_(in), data_dir_(fresh_data_dir()) {
    // Zombie i stands on spawn point i, so there can be no more zombies than spawn points. With
    // 300 points, 300 is accepted and 301 throws.
    if (zombies < 0 || static_cast<std::size_t>(zombies) > in.spawns.size())
        throw std::runtime_error("the arena has " + std::to_string(in.spawns.size()) +
                                 " spawn points; asked for " + std::to_string(zombies));
    LaunchOptions launch;
    launch.data_dir = data_dir_;
    launch.assets_dir = assets_dir;
    launch.seed = seed;
    // The game is launched at the rate that matches the file's step: a dt of 1/60 gives 60 frames
    // a second. player_at uses the same dt, so the walk and the game's clock keep pace.
    launch.fps = 1.0 / in.dt;
    launch.settings_overrides = {{"engine", {{"threads", threads}}}};
    // A bench runs as long as a soak: its log keeps what a long run keeps (the golden record
    // reads the new lines every frame, far fewer than that), and a bounded log allocates
    // nothing when a line is written.
    launch.keep_records = kLongRunRecords;
    app_ = std::make_unique<GameApp>(launch);
    Host& h = app_->host();
    install_damage_hooks(h);
    // Room for every zombie from the start, so the crowd is made once; the workload's avoidance,
    // not the game scenes' cheaper one.
    h.service<NavMeshService>().configure({.initial_capacity = std::max(zombies, 1),
                                           .avoidance_quality = in.avoidance_quality,
                                           .separation_weight = in.separation_weight});

    std::vector<Object*> made =
        build_objects(h, app_->registry(), app_->scenes().templates(), arena_scene(in, assets_dir),
                      "bench/arena.json", "/objects", nullptr, false);
    // The order matters: the objects are built and awakened, then the mesh is made ready, and
    // zombies come last. A failed bake stops here with the service's own message instead of
    // leaving a crowd with nothing to walk on.
    h.awaken_trees(made);
    h.service<NavMeshService>().ensure_ready();
    if (!h.service<NavMeshService>().has_mesh())
        throw std::runtime_error("the arena's navigation mesh did not build: " +
                                 h.service<NavMeshService>().report().error);
    player_ = Ref<Object>(h.find_path("/Player"));

    // No null test is made, since arena_scene adds this object and its component itself. The
    // pointer is kept for the end of the constructor, where the level is switched off.
    LevelManager* level = h.find_path("/Level")->get_component<LevelManager>();
    Object& proto = app_->scenes().templates().get(kZombieTemplate);
    zombies_.reserve(static_cast<std::size_t>(zombies));
    for (int i = 0; i < zombies; ++i) {
        Object& z = h.instantiate(proto);
        Mutent* m = z.get_component<Mutent>();
        if (!m) throw std::runtime_error(std::string(kZombieTemplate) + " holds no Mutent");
        // The file's zombie: its agent, its two volumes.
        if (NavMeshAgent* agent = m->agent()) {
            agent->set_acceleration(in.acceleration);
            agent->set_radius(in.radius);
            agent->set_height(in.height);
        }
        if (auto* attack = z.get_component<SphereCollider>()) attack->radius = in.attack_radius;
        // The attack sphere sits on the zombie's root and the notice sphere on its child named
        // "Notice". A zombie without one of them keeps going without that setting.
        for (Object* c : z.children())
            if (c->name() == "Notice")
                if (auto* notice = c->get_component<SphereCollider>())
                    notice->radius = in.notice_radius;
        const auto k = static_cast<std::size_t>(i);
        // The starting waypoints are dealt out in turn, so the crowd does not head for one place:
        // with 8 waypoints, zombies 1 and 9 both get waypoint 1. This comes after the agent's
        // figures are set.
        m->restart_patrol_at(in.spawns[k], static_cast<int>(k % in.waypoints.size()));
        zombies_.emplace_back(m);
    }
    // The zombies have taken the level as theirs; its start routine (which would make zombies
    // of its own) must not run.
    level->set_enabled(false);
}

// The app goes first, so that the game has closed before its folder is deleted; left to the
// members' own destruction it would outlive the folder. The error code form keeps a failed removal
// from throwing out of a destructor.
ArenaGame::~ArenaGame() {
    app_.reset();
    std::error_code ec;
    fs::remove_all(data_dir_, ec);
}

Host& ArenaGame::host() {
    return app_->host();
}

// The player's place and the shot's heading both come from the frame number before it is raised,
// so they belong to the same instant. The hit buffer is overwritten on each call, and the running
// total includes warm-up frames.
void ArenaGame::frame() {
    const Vec3 at = in_.player_at(frame_);
    if (Object* p = player_.get()) p->set_position(at);
    Host& h = app_->host();
    h.frame();
    const Vec3 eye = at + Vec3{0, in_.eye_height, 0};
    hit_count_ =
        trace_shot(h.service<PhysicsWorld>(), eye, in_.heading_at(frame_), in_.ray_length, hits_);
    total_hits_ += hit_count_;
    ++frame_;
}

// Counts the flags as the last frame left them. A zombie that no longer exists gives a null
// reference and is passed over.
int ArenaGame::chasing() const {
    int n = 0;
    for (const Ref<Mutent>& r : zombies_)
        if (const Mutent* m = r.get()) n += m->isPlayerInRange;
    return n;
}

int ArenaGame::attacking() const {
    int n = 0;
    for (const Ref<Mutent>& r : zombies_)
        if (const Mutent* m = r.get()) n += m->isPlayerInAttackRange;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The command

int run_bench_arena(const BenchArenaOptions& options) {
    const fs::path file = options.arena_file.empty() ? options.assets_dir / "bench" / "arena.json"
                                                     : options.arena_file;
    ArenaInputs in;
    try {
        in = read_arena(file);
    } catch (const std::exception& e) {
        std::cerr << "bench arena: " << e.what() << "\n";
        return 2;
    }
    const std::vector<int> counts = options.zombies.empty() ? in.counts : options.zombies;
    if (options.frames < 1 || options.warmup < 0) {
        std::cerr << "bench arena: --frames must be 1 or more and --warmup 0 or more\n";
        return 2;
    }
    // ArenaGame accepts 0 threads as automatic, but the bench refuses it: the choice of clock
    // below goes by this number, and 0 would select this thread's CPU time even with workers
    // running.
    if (options.threads < 1 || options.threads > Jobs::kMaxThreads) {
        std::cerr << "bench arena: --threads must be from 1 to " << Jobs::kMaxThreads << ", found "
                  << options.threads << "\n";
        return 2;
    }
    // One thread's frames are timed by its CPU time (steadier on a shared machine); the workers'
    // time is not this thread's, so more threads are timed by the wall clock.
    const bool wall = options.threads > 1;
    auto now_us = [wall] {
        if (!wall) return thread_cpu_us();
        return std::chrono::duration<double, std::micro>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // The counts are checked before the first game starts, so a bad one at the end of the list
    // does not waste the runs before it.
    for (int n : counts)
        if (n < 0 || static_cast<std::size_t>(n) > in.spawns.size()) {
            std::cerr << "bench arena: " << n << " zombies: the arena has " << in.spawns.size()
                      << " spawn points\n";
            return 2;
        }

    std::cerr << "bench arena: " << file.string() << ", dt " << in.dt << " s, " << options.warmup
              << " warm-up and " << options.frames << " measured frames per count, "
              << (wall ? std::to_string(options.threads) + " threads, wall time"
                       : std::string("one thread, CPU time"))
              << " of whole frames.\n"
                 "  One difference from the file: the game's chase hands the agent the "
                 "player's position every frame (the file re-targets every 0.5 s); the "
                 "navigation service stretches the end of the current path for such small "
                 "moves instead of searching again.\n";
    const bool recording = options.golden_hash || options.validate_hash || options.golden_trace;
    // The recorder is told to keep its text when a trace file is wanted; one recorder gathers the
    // checkpoints of every count.
    GoldenRecorder recorder(options.golden_trace.has_value());
    // The record takes the place of the results on standard output.
    std::ostream& results = options.golden_hash ? std::cerr : std::cout;
    // What the arena costs without zombies, so that a zombie's share is its own.
    auto heap_since = [](std::size_t before) {
        // Both figures are converted before subtracting: as unsigned numbers, a heap that had
        // shrunk would wrap round to a huge value.
        return static_cast<double>(heap_in_use()) - static_cast<double>(before);
    };
    double empty_heap = 0;
    try {
        // The empty arena gets the same launch and the same warm-up as the real ones, so that
        // subtracting its heap leaves the zombies' share. The game is destroyed at the end of this
        // block, before the first count starts.
        const std::size_t before = heap_in_use();
        ArenaGame empty(in, 0, options.assets_dir, options.seed, options.threads);
        for (int f = 0; f < options.warmup; ++f)
            empty.frame();
        empty_heap = heap_since(before);
    } catch (const std::exception& e) {
        std::cerr << "bench arena: no zombies: " << e.what() << "\n";
        return 2;
    }
    for (int n : counts) {
        try {
            const std::size_t heap_before = heap_in_use();
            ArenaGame game(in, n, options.assets_dir, options.seed, options.threads);
            NavMeshService& nav = game.host().service<NavMeshService>();
            // Between measured frames: the record costs no measured time.
            auto observe = [&] {
                if (recording) recorder.after_frame(game.host(), game.frames_run());
            };
            if (recording) recorder.begin("N=" + std::to_string(n), game.data_dir());
            for (int f = 0; f < options.warmup; ++f) {
                game.frame();
                observe();
            }
            // Taken before the sample buffer below is reserved, so the bench's own storage is not
            // charged to the zombies.
            const double zombie_heap = heap_since(heap_before) - empty_heap;
            // These counters have been running since the launch. Their values here are subtracted
            // later, which leaves the measured frames alone.
            const uint64_t searches = nav.path_searches(), adjusts = nav.path_adjusts();
            const std::size_t hits = game.total_hits();
            std::vector<double> us;
            us.reserve(static_cast<std::size_t>(options.frames));
            int chasing = 0, attacking = 0;
            FrameProfile& profile = game.host().profile();
            // Profiling is on for the measured frames alone, so its sums cover the same stretch as
            // the frame times they are divided by.
            profile.set_enabled(true);
            for (int f = 0; f < options.frames; ++f) {
                const double t0 = now_us();
                game.frame();
                us.push_back(now_us() - t0);
                observe();
                // The figures shown are the highest seen after a measured frame, not an average.
                chasing = std::max(chasing, game.chasing());
                attacking = std::max(attacking, game.attacking());
            }
            // The phases' sums are taken over the measured frames alone; the rest of their time
            // is the host's own and what no phase claims.
            std::array<double, FrameProfile::kPhases> phase_us{};
            // Entry 0 is skipped here and in the printing loop, so its time ends up under "host
            // and the rest".
            for (std::size_t p = 1; p < FrameProfile::kPhases; ++p)
                phase_us[p] = profile.total_us(static_cast<ProfilePhase>(p));
            profile.set_enabled(false);
            double frames_us = 0;
            for (double u : us)
                frames_us += u;
            char line[128];
            std::snprintf(line, sizeof line, "RESULT gravewick N=%d median_us=%.1f p95_us=%.1f", n,
                          percentile(us, 0.5), percentile(us, 0.95));
            // Flushed at once, so a finished count is visible while the next one runs.
            results << line << std::endl;
            // A floating count keeps the fractions of rare events: 90 searches in 600 frames print
            // as 0.15 rather than 0.
            const double frames = options.frames;
            std::cerr << "  N=" << n << ": at most " << chasing << " chasing and " << attacking
                      << " in attack range; per frame "
                      << static_cast<double>(nav.path_searches() - searches) / frames
                      << " path searches, "
                      << static_cast<double>(nav.path_adjusts() - adjusts) / frames
                      << " path ends stretched, "
                      << static_cast<double>(game.total_hits() - hits) / frames
                      << " ray hits; memory " << (n > 0 ? std::lround(zombie_heap / n) : 0L)
                      << " bytes a zombie (heap in use after the warm-up, less the arena's "
                      << std::lround(empty_heap / 1024) << " KiB without zombies)\n";
            std::cerr << "  N=" << n << " shares:";
            double claimed = 0;
            // A phase that took 1200000 us of 6000000 over 600 frames prints as 20.0 % and 2.00
            // ms. The tiny lower bound on the total avoids a division by zero.
            for (std::size_t p = 1; p < FrameProfile::kPhases; ++p) {
                std::snprintf(line, sizeof line, " %s %.1f %% (%.2f ms),",
                              profile_phase_name(static_cast<ProfilePhase>(p)),
                              100 * phase_us[p] / std::max(frames_us, 1e-9),
                              phase_us[p] / frames / 1000);
                std::cerr << line;
                claimed += phase_us[p];
            }
            std::snprintf(line, sizeof line, " host and the rest %.1f %%\n",
                          100 * (frames_us - claimed) / std::max(frames_us, 1e-9));
            std::cerr << line;
        } catch (const std::exception& e) {
            // The first count that fails ends the command with 2; RESULT lines of earlier counts
            // have already been printed.
            std::cerr << "bench arena: N=" << n << ": " << e.what() << "\n";
            return 2;
        }
    }
    if (options.golden_trace) {
        std::ofstream trace(*options.golden_trace);
        // One test after the writing is enough to notice a file that did not open, because a
        // stream keeps its failed state.
        write_golden_trace(trace, recorder.checkpoints());
        if (!trace) {
            std::cerr << "bench arena: cannot write " << options.golden_trace->string() << "\n";
            return 2;
        }
    }
    if (options.golden_hash) write_golden_record(std::cout, recorder.checkpoints());
    // The outcome of the comparison becomes the command's exit code. Printing the record and
    // comparing it can be asked for together.
    if (options.validate_hash)
        return check_golden(*options.validate_hash, recorder.checkpoints(), std::cout, true);
    return 0;
}

}  // namespace gw
