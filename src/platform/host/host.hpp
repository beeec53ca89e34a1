// The engine host: owns the objects of the loaded scene and of the survivors, runs the frame in
// its eight steps, keeps the clock, the seeded random source, the log, the routines, the scene
// manager, the services and the class-wide state of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/host/component.hpp"
#include "platform/host/frame_profile.hpp"
#include "platform/host/log.hpp"
#include "platform/host/object.hpp"
#include "platform/host/random.hpp"
#include "platform/host/routine.hpp"

namespace gw {

// Steps of the frame at which services do their work.
enum class FramePhase {
    Triggers,        // step 4: trigger contacts from last frame's positions
    BeforeRoutines,  // step 6, first: network polling, so routines see finished requests
    Tweens,          // step 6, after routines and delayed calls
    Navigation,      // step 6: agents move
    Animation,       // step 6, last: animation controllers and their events, timelines
};

// A service of the host (physics world, navigation, tweens, ...). Created on first use with the
// host, destroyed with it, stepped at the phases it asks for.
class Service {
  public:
    virtual ~Service() = default;
    virtual void step(FramePhase) {}
    // After the old scene's objects are destroyed and before the new scene is built.
    virtual void on_scene_unloaded() {}
    // After a new scene was built and enabled.
    virtual void on_scene_loaded() {}
};

// Class-wide state of the game (the scene singletons' instance and the like), one per host.
struct ContextState {
    virtual ~ContextState() = default;
};

// Makes copies of components for instantiate (the type registry knows how).
class ComponentCloner {
  public:
    virtual ~ComponentCloner() = default;
    // A copy of `c`'s settings; null when the type cannot be copied.
    virtual std::unique_ptr<Component> clone(const Component& c) const = 0;
    // Points references of `c` that name something in the original tree at its copy.
    virtual void remap(Component& c,
                       const std::unordered_map<const Tracked*, Tracked*>& copies) const = 0;
};

// A scene ready to be built: parsed and checked, so building it cannot fail.
class PreparedScene {
  public:
    virtual ~PreparedScene() = default;
    // Creates the scene's objects (not yet awake: the host enables them afterwards).
    virtual std::vector<Object*> build(Host& host) = 0;
};

// Turns a scene name into a prepared scene (the scene files live with the data layer).
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    // Null with `error` set when the scene cannot be prepared.
    virtual std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) = 0;
};

// A background scene load. progress() runs 0..1 and stops at 0.9 while activation is held.
class AsyncLoad {
  public:
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    bool allow_scene_activation = true;

  private:
    friend class Host;
    std::string scene;
    float progress_ = 0;
    bool done_ = false;
    std::unique_ptr<PreparedScene> prepared;
};

struct Clock {
    double time = 0;           // game time, seconds
    double delta = 0;          // game time of this frame
    double unscaled_time = 0;  // wall time of the run
    double unscaled_delta = 0;
    float time_scale = 1;
    // Game time stands still while this is set (a full-screen ad covers the game); kept apart
    // from the time scale, which the game itself writes and restores.
    bool covered = false;
    uint64_t frame = 0;          // frames run so far
    double scene_loaded_at = 0;  // game time when the active scene finished loading
    // The frame delta, smoothed: equal to `delta` in fixed-step frames, 0 while the time scale is
    // 0, an exponential average of `delta` in frames of measured wall time.
    double smooth_delta = 0;
};

class Host {
  public:
    struct Config {
        double fixed_step = 1.0 / 60.0;
        uint64_t seed = 1;
    };
    Host() : Host(Config{}) {}
    explicit Host(Config config);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- the frame ---
    // One frame of the fixed step (or of `dt` seconds of measured wall time).
    void frame();
    void frame(double dt);
    void run_frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    double fixed_step() const { return config_.fixed_step; }

    // --- clock ---
    const Clock& clock() const { return clock_; }
    double time() const { return clock_.time; }
    double delta_time() const { return clock_.delta; }
    // Game time since the active scene finished loading; reset by every scene load. During the
    // new scene's first frame it reads that frame's delta.
    double scene_time() const { return clock_.time - clock_.scene_loaded_at; }
    double smooth_delta() const { return clock_.smooth_delta; }
    float time_scale() const { return clock_.time_scale; }
    // [Limits: 0 <= scale] With 0, game time and every timed wait stand still.
    void set_time_scale(float scale);
    // A full-screen overlay the game does not own (an ad) covers the game: while set, game time
    // and timed waits stand still as under time scale 0, whatever the scale says; per-frame
    // calls, unscaled time and scene loads go on. Takes effect from the next frame's clock.
    void set_covered(bool on) { clock_.covered = on; }
    bool covered() const { return clock_.covered; }

    Random& random() { return random_; }
    Log& log() { return log_; }
    Scheduler& scheduler() { return scheduler_; }
    FrameProfile& profile() { return profile_; }

    // --- objects ---
    // A new, empty object in the loaded scene (under `parent` if given), active and awake.
    Object& create_object(std::string name, Object* parent = nullptr);
    // An object under construction: no hook runs until awaken() hands it to the frame.
    Object& create_unawake(std::string name, Object* parent = nullptr);
    // Hands a built tree to the frame: on_enable of each active component, parents first.
    void awaken(Object& root);
    void awaken_trees(const std::vector<Object*>& roots);
    // A template's prototype: never awake, never found, survives everything.
    Object& create_prototype(std::string name, Object* parent = nullptr);
    // A copy of `original` and its children, with their components' settings, under `parent`
    // (a root when null), awake. References inside the copied tree point at the copies.
    Object& instantiate(const Object& original, Object* parent = nullptr);
    Object& instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr);
    // A copy that is not yet awake (scene building); awaken() hands it to the frame.
    Object& instantiate_unawake(const Object& original, Object* parent = nullptr);
    // Frees a tree that never woke (a scene or template that failed to build): no hooks run.
    void discard(Object& root);
    // Deferred to the end of the frame (step 8): components get on_disable, then on_destroy.
    void destroy(Object& o);
    void destroy(Component& c);
    void dont_destroy_on_load(Object& o);

    // The first enabled T whose object is active in the hierarchy: survivors first, then the
    // loaded scene, in scene order.
    template <class T>
    T* find_first() {
        const std::vector<Component*>& list = candidates(
            typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        for (int pass = 0; pass < 2; ++pass)
            for (Component* c : list) {
                if (c->destroy_pending_ || !c->is_active_and_enabled()) continue;
                if (c->object_->survives_scene_loads() != (pass == 0)) continue;
                return static_cast<T*>(c);
            }
        return nullptr;
    }
    // Every live component (active or not) in scene order.
    const std::vector<Component*>& components() const { return order_; }
    // Objects the host holds now: prototypes and those destroyed but not yet compacted among
    // them (soaks watch it stay flat).
    std::size_t object_count() const { return objects_.size(); }
    // Root objects: survivors first, then the loaded scene, each in scene order.
    std::vector<Object*> roots() const;
    // An object by path "/A/B" among the loaded scene's and the survivors' roots.
    Object* find_path(std::string_view path) const;

    // --- scenes ---
    void set_scene_source(SceneSource* source) { scene_source_ = source; }
    void set_build_list(std::vector<std::string> names) { build_list_ = std::move(names); }
    const std::vector<std::string>& build_list() const { return build_list_; }
    // Carried out at the start of the next frame. A name or index not in the build's list logs
    // an error naming it and leaves the current scene running.
    void load_scene(const std::string& name);
    void load_scene(int index);
    // Prepares in the background; the scene replaces the current one at the start of the first
    // frame at which activation is allowed and preparing is done.
    std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name);
    std::shared_ptr<AsyncLoad> load_scene_async(int index);
    // Loads now, outside the frame (start of a run, tests).
    void load_scene_now(const std::string& name);
    const std::string& active_scene() const { return active_scene_; }
    int active_scene_index() const;

    // --- services and class-wide state ---
    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        services_.emplace(typeid(S), std::move(s));
        service_order_.push_back(&ref);
        return ref;
    }
    template <class S>
    S* find_service() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class T>
    T& context() {
        auto it = context_.find(typeid(T));
        if (it == context_.end()) it = context_.emplace(typeid(T), std::make_unique<T>()).first;
        return static_cast<T&>(*it->second);
    }
    void set_cloner(const ComponentCloner* cloner) { cloner_ = cloner; }

    // Runs `fn`, catching what escapes: logged at error level with `what`, the game goes on.
    template <class F>
    void guard(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            report_exception(what, e.what());
        } catch (...) {
            report_exception(what, "unknown exception");
        }
    }
    void report_exception(const char* what, const char* message);

    SlotTable& slots() { return slots_; }

    // --- moved objects (for the physics world) ---
    // From now on, objects whose local placement, parent or layer changes are listed. One
    // consumer: taking the list starts a new one.
    void watch_moves() { moves_.watched = true; }
    // The objects moved since the last call, each once, in the order they first moved; freed
    // ones read null. `out`'s old contents are dropped (its storage is reused).
    void take_moved(std::vector<Object*>& out);

  private:
    friend class Object;
    friend class Component;

    Object& new_object(std::string name, Object* parent, bool awake);
    void adopt_component(Component& c);
    void refresh(Component& c);
    void queue_start(Component& c);
    void mark_destroy(Object& o);
    void destroy_now(Object& o);
    void free_object(Object& o);
    void end_component(Component& c);
    void run_deferred_destroys();
    void compact();
    void enter_order(Component& c);
    // Every component in scene order that `is` accepts; kept up to date once asked for, so a
    // lookup by type touches only the candidates (the singletons read it every frame).
    using TypeTest = bool (*)(const Component*);
    const std::vector<Component*>& candidates(std::type_index type, TypeTest is);
    void carry_out_scene_load();
    void run_frame(double dt, bool measured);
    void step_services(FramePhase phase);
    // Weight of the newest frame in the smoothed delta of measured frames.
    static constexpr double kSmoothDeltaWeight = 0.1;
    void activate_scene(const std::string& name, std::unique_ptr<PreparedScene> prepared);
    std::optional<std::string> scene_name(int index) const;
    void clone_tree(const Object& src, Object* parent,
                    std::unordered_map<const Tracked*, Tracked*>& copies,
                    std::vector<Object*>& made);

    Config config_;
    MovedObjects moves_;
    Clock clock_;
    FrameProfile profile_;
    Random random_;
    Log log_;
    SlotTable slots_;
    Scheduler scheduler_;

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> order_;
    // Those that have an update / after_update hook, in scene order.
    std::vector<Component*> update_order_;
    std::vector<Component*> after_order_;
    bool hooks_changed_ = false;
    struct TypeIndex {
        TypeTest is;
        std::vector<Component*> list;
    };
    std::unordered_map<std::type_index, TypeIndex> by_type_;
    std::vector<Component*> start_queue_;
    std::vector<Object*> destroy_objects_;
    std::vector<Component*> destroy_components_;
    bool needs_compact_ = false;
    uint64_t next_order_ = 1;

    SceneSource* scene_source_ = nullptr;
    std::vector<std::string> build_list_;
    std::string active_scene_;
    int scene_serial_ = 1;
    int next_serial_ = 2;
    std::optional<std::string> pending_load_;
    std::shared_ptr<AsyncLoad> pending_async_;

    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<Service*> service_order_;
    std::unordered_map<std::type_index, std::unique_ptr<ContextState>> context_;
    const ComponentCloner* cloner_ = nullptr;
};

}  // namespace gw
