// `gravewick bench arena`: the zombie-arena workload (assets/bench/arena.json, a copy of the
// shared workload file) played by the real game, headless at the file's time step: a real
// LevelManager in endless mode whose start routine does not run, N copies of the real zombie
// template placed at the file's spawn points, the player walking the file's circle
// (invulnerable), and the weapon's ray query once a frame. Prints one line per zombie count:
//   RESULT gravewick N=300 median_us=812.4 p95_us=901.7
// (CPU time of whole frames on this thread after the warm-up; with more than one thread, wall
// time, as the workers' time is not this thread's), and on standard error the memory a zombie
// costs: the heap in use after the warm-up, less that of the same arena with no zombies,
// divided by the count. The Google Benchmark program
// bench/bench_arena.cpp runs the same ArenaGame beside the raw libraries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/math.hpp"
#include "platform/nav/nav_build.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

class GameApp;
class Host;
class Mutent;
class Object;

struct BenchArenaOptions {
    std::vector<int> zombies;          // counts to run; empty: the arena file's counts
    int frames = 600;                  // [Limits: 1 <= frames] measured frames per count
    int warmup = 60;                   // [Limits: 0 <= warmup] frames run first, not measured
    std::filesystem::path assets_dir;  // the game's assets folder
    std::filesystem::path arena_file;  // empty: assets_dir / "bench/arena.json"
    uint64_t seed = 1;
    int threads = 1;  // [Limits: 1 <= threads <= Jobs::kMaxThreads] the game's engine.threads
    // Record what the workload does (as the golden record of autoplay does): print the record
    // instead of the results (which go to standard error then), or compare it with a pinned one.
    bool golden_hash = false;
    std::optional<std::filesystem::path> validate_hash;
    std::optional<std::filesystem::path> golden_trace;  // what the record saw, written here
};

// Runs every count and prints its RESULT line to standard output (the workload and the one
// difference from the file go to standard error first). Returns 0, or 2 with a message on
// standard error for bad options or an arena file that does not read.
int run_bench_arena(const BenchArenaOptions& options);

// Bytes the heap has handed out and not had back: malloc's own count, so Bullet's and the
// navigation library's allocations are in it as well as operator new's.
std::size_t heap_in_use();

// The inputs of the arena file, as both the game and the raw-library peer read them.
struct ArenaBox {
    Vec3 centre, half_extents;
};
struct ArenaInputs {
    Vec3 floor_min, floor_max;  // y of both: the floor's top
    std::vector<ArenaBox> boxes;
    NavBakeSettings bake;
    std::vector<Vec3> waypoints;
    std::vector<Vec3> spawns;
    // The player's circle about the centre: radius, speed, start angle 0 at (radius, 0, 0),
    // counter-clockwise (x towards z).
    float circle_radius = 15, walk_speed = 4;
    float capsule_radius = 0.4f, capsule_height = 1.8f, eye_height = 1.6f;
    float ray_length = 50;
    float speed = 2, acceleration = 8, radius = 0.4f, height = 1.8f;
    float notice_radius = 10, attack_radius = 1.2f;
    // The file's avoidance, as the navigation service's quality level (0 low .. 3 high) whose
    // preset matches its divisions, rings and depth, and its separation weight.
    int avoidance_quality = 2;
    float separation_weight = 2;
    double dt = 1.0 / 60.0;
    int warmup = 60, measured = 600;
    std::vector<int> counts;

    // Where the player stands on frame `frame`, and the way it walks.
    Vec3 player_at(int frame) const;
    Vec3 heading_at(int frame) const;
};

// Throws std::runtime_error naming the file and what is wrong.
ArenaInputs read_arena(const std::filesystem::path& file);

// One launch of the game holding the arena scene and `zombies` zombies, ready for frame 0.
// Uses a fresh data folder of its own (removed with it). [Limits: zombies <= spawns]
class ArenaGame {
  public:
    // `threads`: the engine.threads setting the game launches with (0: automatic).
    ArenaGame(const ArenaInputs& inputs, int zombies, const std::filesystem::path& assets_dir,
              uint64_t seed = 1, int threads = 1);
    ~ArenaGame();
    ArenaGame(const ArenaGame&) = delete;
    ArenaGame& operator=(const ArenaGame&) = delete;

    // One whole frame: the player steps along the circle, the host runs its frame, and the
    // weapon's ray goes out from the eye along the walk (its hits are not handed to the damage
    // hooks).
    void frame();

    Host& host();
    const std::filesystem::path& data_dir() const { return data_dir_; }
    int frames_run() const { return frame_; }
    // Hits of the last frame's ray, nearest first.
    std::span<const RaycastHit> last_hits() const { return {hits_, hit_count_}; }
    std::size_t total_hits() const { return total_hits_; }
    // Zombies that have noticed the player / stand in attack pose, now.
    int chasing() const;
    int attacking() const;

  private:
    const ArenaInputs& in_;
    std::filesystem::path data_dir_;
    std::unique_ptr<GameApp> app_;
    std::vector<Ref<Mutent>> zombies_;
    Ref<Object> player_;
    int frame_ = 0;
    RaycastHit hits_[32];
    std::size_t hit_count_ = 0;
    std::size_t total_hits_ = 0;
};

}  // namespace gw
