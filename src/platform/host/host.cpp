/*
 * Owns a game's objects and components and drives them through one frame at a time. Work that
 * would disturb the lists being walked is put off: new components wait in a start queue, destroyed
 * ones are flagged and removed near the end of the frame, and scene changes wait for the start of
 * a frame. An object is built unawake or awake; awakening is what puts its components into the
 * frame's ordered lists and lets their hooks run. Those lists, the lookup by type and the move
 * list hold raw pointers, so they must be cleared of a dying object before its memory goes.
 */
#include "platform/host/host.hpp"

#include <algorithm>
#include <cassert>

namespace gw {

Host::Host(Config config) : config_(config), random_(config.seed), scheduler_(log_) {}

Host::~Host() {
    // Routines first: their frames may hold references into the objects.
    scheduler_.clear();
    // Everything is detached while all of it still exists, so a Ref held by one dying component
    // reads as empty when another has already been freed. This loop runs neither on_disable nor
    // on_destroy.
    for (auto& o : objects_) {
        for (auto& c : o->components_)
            slots_.detach(*c);
        slots_.detach(*o);
    }
    objects_.clear();
    service_order_.clear();
    services_.clear();
}

void Host::report_exception(const char* what, const char* message) {
    log_.error(std::string("exception in ") + what + ": " + message);
}

void Host::set_time_scale(float scale) {
    // Negative scales become 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails. At 0 the game time stands still while frames go on.
    clock_.time_scale = std::max(0.f, scale);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Host::frame() {
    run_frame(config_.fixed_step, false);
}

void Host::frame(double dt) {
    run_frame(dt, true);
}

// Index loop: a service's step may call into game code that asks for a service not made yet.
void Host::step_services(FramePhase phase) {
    // The size is read again on each pass, so a service added during a step is stepped in the same
    // phase.
    for (std::size_t i = 0; i < service_order_.size(); ++i)
        service_order_[i]->step(phase);
}

void Host::run_frame(double dt, bool measured) {
    // Counted before the scene load, so hooks run by that load already see the new frame's number.
    ++clock_.frame;
    scheduler_.set_frame(clock_.frame);

    // 1. A scene load that became due.
    carry_out_scene_load();

    // 2. Clock.
    clock_.unscaled_delta = dt;
    // Game time follows the scale and stops while covered; unscaled time takes the full dt. With
    // dt 0.02 and scale 0.5, time gains 0.01 and unscaled_time 0.02.
    clock_.delta = clock_.covered ? 0.0 : dt * clock_.time_scale;
    clock_.time += clock_.delta;
    clock_.unscaled_time += dt;
    // A fixed step needs no smoothing. A zero on either side restarts the average at the current
    // delta, so the first frame after a pause does not climb slowly from 0. Otherwise the value
    // moves by a fraction of the gap: from 0.020 towards a delta of 0.030, it gains the weight
    // times 0.010.
    if (!measured || clock_.delta == 0 || clock_.smooth_delta == 0)
        clock_.smooth_delta = clock_.delta;
    else
        clock_.smooth_delta += kSmoothDeltaWeight * (clock_.delta - clock_.smooth_delta);
    scheduler_.set_now(clock_.time);

    // 3. start for every enabled component that has not started.
    while (!start_queue_.empty()) {
        // Swapped out because a start() may create components that join start_queue_ and would
        // move the storage being walked. The outer loop then starts those newcomers in this same
        // frame.
        std::vector<Component*> batch;
        batch.swap(start_queue_);
        for (Component* c : batch) {
            // Cleared before the test below, so a component skipped for being disabled can be
            // queued again by refresh() when it is next enabled.
            c->start_queued_ = false;
            if (c->started_ || c->destroy_pending_ || !c->is_active_and_enabled()) continue;
            // Set before the call, so a refresh() during start() does not queue the component a
            // second time.
            c->started_ = true;
            guard("start", [&] { c->start(); });
        }
    }

    // 4. Trigger contacts.
    step_services(FramePhase::Triggers);
    // Time up to leave(outside) is charged to Hooks, except where the scopes below switch to their
    // own phase and back.
    const ProfilePhase outside = profile_.enter(ProfilePhase::Hooks);

    // 5. update, in scene order. Components added during the loop wait for their start.
    for (std::size_t i = 0, n = update_order_.size(); i < n; ++i) {
        Component* c = update_order_[i];
        if (c->started_ && c->is_active_and_enabled()) guard("update", [&] { c->update(); });
    }

    // 6. Routines and delayed calls that became due, tweens, agents, animation.
    step_services(FramePhase::BeforeRoutines);
    scheduler_.tick(clock_.time, clock_.frame);
    step_services(FramePhase::Tweens);
    {
        FrameProfile::Scope crowd(profile_, ProfilePhase::Crowd);
        step_services(FramePhase::Navigation);
    }
    {
        FrameProfile::Scope animator(profile_, ProfilePhase::Animator);
        step_services(FramePhase::Animation);
    }

    // 7. after_update.
    for (std::size_t i = 0, n = after_order_.size(); i < n; ++i) {
        Component* c = after_order_[i];
        if (c->started_ && c->is_active_and_enabled())
            guard("after_update", [&] { c->after_update(); });
    }
    profile_.leave(outside);

    // 8. Deferred destroys.
    run_deferred_destroys();
    // A component still on the base update() or after_update() is called until that version notes
    // the missing hook. It is dropped here, after both loops, because erasing earlier would shift
    // the indexes they use.
    if (hooks_changed_) {
        hooks_changed_ = false;
        std::erase_if(update_order_, [](Component* c) { return !c->wants_update_; });
        std::erase_if(after_order_, [](Component* c) { return !c->wants_after_update_; });
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and components

Object& Host::new_object(std::string name, Object* parent, bool awake) {
    // Held by unique_ptr so that an object's address stays the same when objects_ grows; parents,
    // children and the lists keep plain pointers to it.
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    slots_.attach(o);
    o.scene_ = scene_serial_;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.prototype_ = parent->prototype_;
    }
    o.active_in_hierarchy_ = o.active_self_ && (!parent || parent->active_in_hierarchy_);
    if (awake) {
        o.awake_ = true;
        o.order_ = next_order_++;
    }
    return o;
}

Object& Host::create_object(std::string name, Object* parent) {
    // A child of an unawake parent stays unawake too and enters the frame when awaken() reaches it
    // through the parent.
    return new_object(std::move(name), parent, !(parent && !parent->awake_));
}

Object& Host::create_unawake(std::string name, Object* parent) {
    return new_object(std::move(name), parent, false);
}

Object& Host::create_prototype(std::string name, Object* parent) {
    Object& o = new_object(std::move(name), parent, false);
    o.prototype_ = true;
    // Scene 0 belongs to no loaded scene, so a scene change leaves the prototype alone. The flag
    // also keeps it out of awakening, roots() and destruction.
    o.scene_ = 0;
    return o;
}

// On an awake object the component joins the frame at once and its on_enable may run before this
// returns. On an unawake one it gets only its slot; awaken_trees() does the rest.
void Host::adopt_component(Component& c) {
    slots_.attach(c);
    Object& o = *c.object_;
    if (!o.awake_) return;
    enter_order(c);
    refresh(c);
}

void Host::awaken(Object& root) {
    awaken_trees({&root});
}

void Host::awaken_trees(const std::vector<Object*>& roots) {
    // All of the trees enter the frame before any hook runs, so on_enable can find the rest.
    std::vector<Object*> made;
    // Numbers are given depth first: a root numbered 10 has first child 11, that child's child 12
    // and second child 13. Objects already awake keep their number but are still descended into,
    // and a prototype is skipped with everything below it.
    auto enter = [&](auto& self, Object& o) -> void {
        if (o.prototype_) return;
        if (!o.awake_) {
            o.awake_ = true;
            o.order_ = next_order_++;
            for (auto& c : o.components_)
                if (!c->in_order_) enter_order(*c);
            made.push_back(&o);
        }
        // Worked out before the children are visited, since they read their parent's result.
        o.active_in_hierarchy_ = o.active_self_ && (!o.parent_ || o.parent_->active_in_hierarchy_);
        for (Object* ch : o.children_)
            self(self, *ch);
    };
    for (Object* r : roots)
        enter(enter, *r);
    // Parents before children, siblings in scene order.
    for (Object* o : made)
        o->refresh_components();
}

// The first request for a type scans every component in order; after that enter_order() and
// compact() keep the list current. It includes disabled components and ones marked to go. Creating
// a matching component appends to this same list, so a caller must not hold iterators across that.
const std::vector<Component*>& Host::candidates(std::type_index type, TypeTest is) {
    auto it = by_type_.find(type);
    if (it == by_type_.end()) {
        TypeIndex index{is, {}};
        for (Component* c : order_)
            if (is(c)) index.list.push_back(c);
        it = by_type_.emplace(type, std::move(index)).first;
    }
    return it->second.list;
}

void Host::enter_order(Component& c) {
    c.in_order_ = true;
    order_.push_back(&c);
    for (auto& [type, index] : by_type_)
        if (index.is(&c)) index.list.push_back(&c);
    if (c.wants_update_) update_order_.push_back(&c);
    if (c.wants_after_update_) after_order_.push_back(&c);
}

void Host::refresh(Component& c) {
    bool now = c.is_active_and_enabled() && !c.destroy_pending_;
    if (now == c.notified_enabled_) return;
    // Recorded before the hook runs, so a nested refresh() compares against the new state. If
    // on_enable disables its own component, the nested call sees a change and runs on_disable; the
    // start queued afterwards is dropped by the test in run_frame().
    c.notified_enabled_ = now;
    if (now) {
        guard("on_enable", [&] { c.on_enable(); });
        if (!c.started_) queue_start(c);
    } else {
        guard("on_disable", [&] { c.on_disable(); });
        // Comes after the hook, so routines that on_disable itself starts are ended as well.
        c.stop_all_routines();
    }
}

void Host::queue_start(Component& c) {
    if (c.start_queued_) return;
    c.start_queued_ = true;
    start_queue_.push_back(&c);
}

Object& Host::instantiate(const Object& original, Object* parent) {
    std::unordered_map<const Tracked*, Tracked*> copies;
    std::vector<Object*> made;
    clone_tree(original, parent, copies, made);
    Object& root = *made.front();
    // Remapping waits until the whole tree is cloned, because a component may refer to an object
    // or component that is copied later than itself.
    if (cloner_)
        for (Object* o : made)
            for (auto& c : o->components_)
                cloner_->remap(*c, copies);
    if (!(parent && !parent->awake_)) awaken(root);
    return root;
}

Object& Host::instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                          Object* parent) {
    std::unordered_map<const Tracked*, Tracked*> copies;
    std::vector<Object*> made;
    clone_tree(original, parent, copies, made);
    Object& root = *made.front();
    // The pose is set before awakening, so on_enable already finds the copy in its place.
    root.set_position(position);
    root.set_rotation(rotation);
    if (cloner_)
        for (Object* o : made)
            for (auto& c : o->components_)
                cloner_->remap(*c, copies);
    if (!(parent && !parent->awake_)) awaken(root);
    return root;
}

// The copy stays outside the frame, whatever its parent, until it is passed to awaken() or given
// up through discard().
Object& Host::instantiate_unawake(const Object& original, Object* parent) {
    std::unordered_map<const Tracked*, Tracked*> copies;
    std::vector<Object*> made;
    clone_tree(original, parent, copies, made);
    if (cloner_)
        for (Object* o : made)
            for (auto& c : o->components_)
                cloner_->remap(*c, copies);
    return *made.front();
}

void Host::discard(Object& root) {
    // Components of an unawake tree have not entered the frame's lists, so the tree can be freed
    // at once, with no hooks and no compact().
    assert(!root.awake_);
    std::vector<Object*> tree;
    auto collect = [&](auto& self, Object& o) -> void {
        tree.push_back(&o);
        for (Object* ch : o.children_)
            self(self, *ch);
    };
    collect(collect, root);
    if (root.parent_) {
        auto& sib = root.parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &root));
        root.parent_ = nullptr;
    }
    for (Object* o : tree) {
        for (auto& c : o->components_)
            c->stop_all_routines();
        free_object(*o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->freed_; });
}

void Host::clone_tree(const Object& src, Object* parent,
                      std::unordered_map<const Tracked*, Tracked*>& copies,
                      std::vector<Object*>& made) {
    // Made unawake so that adding components below runs no on_enable on a half-built tree.
    Object& o = new_object(src.name_, parent, false);
    if (!parent) o.scene_ = scene_serial_;
    // Taken from the new parent, not the source: a copy of a prototype placed at the root is an
    // ordinary object.
    o.prototype_ = parent ? parent->prototype_ : false;
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.active_self_ = src.active_self_;
    o.local_position_ = src.local_position_;
    o.local_rotation_ = src.local_rotation_;
    o.local_scale_ = src.local_scale_;
    copies[&src] = &o;
    made.push_back(&o);
    for (auto& c : src.components_) {
        if (c->destroy_pending_) continue;
        std::unique_ptr<Component> copy = cloner_ ? cloner_->clone(*c) : nullptr;
        // With no cloner set, this happens for each component: the error is logged and the object
        // is still made, without it.
        if (!copy) {
            log_.error("instantiate: a component of " + src.path() + " cannot be copied");
            continue;
        }
        Component& ref = o.add_component(std::move(copy));
        copies[c.get()] = &ref;
    }
    for (Object* ch : src.children_)
        clone_tree(*ch, &o, copies, made);
}

void Host::destroy(Object& o) {
    mark_destroy(o);
}

void Host::mark_destroy(Object& o) {
    if (o.destroy_pending_ || o.prototype_) return;
    o.destroy_pending_ = true;
    destroy_objects_.push_back(&o);
    // The components are flagged but not added to destroy_components_, since they end along with
    // their object.
    for (auto& c : o.components_)
        c->destroy_pending_ = true;
    for (Object* ch : o.children_)
        mark_destroy(*ch);
}

void Host::destroy(Component& c) {
    if (c.destroy_pending_ || c.object_->prototype_) return;
    c.destroy_pending_ = true;
    destroy_components_.push_back(&c);
}

void Host::dont_destroy_on_load(Object& o) {
    // Marks just the root, which keeps the whole tree: activate_scene() tests the scene of roots
    // and reaches children through them.
    o.root()->scene_ = 0;
}

void Host::end_component(Component& c) {
    if (c.notified_enabled_) {
        c.notified_enabled_ = false;
        guard("on_disable", [&] { c.on_disable(); });
    }
    c.stop_all_routines();
    guard("on_destroy", [&] { c.on_destroy(); });
    // Stopped a second time because on_destroy may have started new routines, which would outlive
    // the component.
    c.stop_all_routines();
}

void Host::run_deferred_destroys() {
    // Hooks of the dying may destroy more; go until nothing is left.
    while (!destroy_objects_.empty() || !destroy_components_.empty()) {
        std::vector<Object*> objs;
        std::vector<Component*> comps;
        objs.swap(destroy_objects_);
        comps.swap(destroy_components_);
        for (Object* o : objs)
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                end_component(*o->components_[i]);
        for (Component* c : comps)
            end_component(*c);
        // The frame's lists must let go of the dying components before any of them is freed below.
        compact();
        for (Component* c : comps) {
            Object& o = *c->object_;
            if (o.destroy_pending_) continue;  // goes with its object
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [&](auto& p) { return p.get() == c; });
            slots_.detach(*c);
            o.components_.erase(it);
        }
        for (Object* o : objs) {
            // With A dying under a living P, and B under A, A is taken out of P's children while B
            // is left linked, because A goes too.
            if (o->parent_ && !o->parent_->destroy_pending_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::find(sib.begin(), sib.end(), o));
                o->parent_ = nullptr;
            }
        }
        for (Object* o : objs)
            free_object(*o);
        std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->freed_; });
    }
}

// Hands over the objects moved since the last call and lets them register again. Entries can be
// null where an object was freed in between, so callers must skip those. The cleared vector
// swapped in lends its storage to the next list.
void Host::take_moved(std::vector<Object*>& out) {
    out.clear();
    out.swap(moves_.list);
    for (Object* o : out)
        if (o) o->moved_slot_ = -1;
}

void Host::free_object(Object& o) {
    if (o.moved_slot_ >= 0) {
        // Blanked, not erased, because the other objects remember their own index: freeing B in
        // [A, B, C] leaves [A, null, C], and C's slot 2 stays right.
        moves_.list[static_cast<std::size_t>(o.moved_slot_)] = nullptr;
        o.moved_slot_ = -1;
    }
    for (auto& c : o.components_)
        slots_.detach(*c);
    slots_.detach(o);
    o.freed_ = true;
}

void Host::compact() {
    std::erase_if(order_, [](Component* c) { return c->destroy_pending_; });
    std::erase_if(update_order_, [](Component* c) { return c->destroy_pending_; });
    std::erase_if(after_order_, [](Component* c) { return c->destroy_pending_; });
    for (auto& [type, index] : by_type_)
        std::erase_if(index.list, [](Component* c) { return c->destroy_pending_; });
    std::erase_if(start_queue_, [](Component* c) { return c->destroy_pending_; });
}

std::vector<Object*> Host::roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent_ && o->awake_ && !o->prototype_ && !o->destroy_pending_)
            out.push_back(o.get());
    // Roots kept across loads (scene 0) come first, then the rest; within each group the order is
    // that of awakening.
    std::stable_sort(out.begin(), out.end(), [](Object* a, Object* b) {
        bool sa = a->scene_ == 0, sb = b->scene_ == 0;
        if (sa != sb) return sa;
        return a->order_ < b->order_;
    });
    return out;
}

Object* Host::find_path(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    std::vector<std::string_view> parts;
    std::size_t pos = 1;
    // "/A/B" gives A and B. "/" gives one empty part and is refused below.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    if (parts.empty() || parts[0].empty()) return nullptr;
    // Several roots may share a name, so a root whose children do not match the rest of the path
    // does not end the search.
    for (Object* r : roots()) {
        if (r->name_ != parts[0]) continue;
        Object* o = r;
        for (std::size_t i = 1; o && i < parts.size(); ++i)
            o = o->find_child(parts[i]);
        if (o) return o;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scenes

std::optional<std::string> Host::scene_name(int index) const {
    if (index < 0 || index >= static_cast<int>(build_list_.size())) return std::nullopt;
    return build_list_[static_cast<std::size_t>(index)];
}

int Host::active_scene_index() const {
    auto it = std::find(build_list_.begin(), build_list_.end(), active_scene_);
    return it == build_list_.end() ? -1 : static_cast<int>(it - build_list_.begin());
}

void Host::load_scene(const std::string& name) {
    if (std::find(build_list_.begin(), build_list_.end(), name) == build_list_.end()) {
        log_.error("scene \"" + name + "\" is not in the build's scene list");
        return;
    }
    // Just noted here; the load happens at the start of a frame, and a later request replaces this
    // one.
    pending_load_ = name;
}

void Host::load_scene(int index) {
    auto name = scene_name(index);
    if (!name) {
        log_.error("scene index " + std::to_string(index) + " is not in the build's scene list");
        return;
    }
    pending_load_ = *name;
}

std::shared_ptr<AsyncLoad> Host::load_scene_async(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    if (std::find(build_list_.begin(), build_list_.end(), name) == build_list_.end()) {
        // Never finishes: the current scene goes on.
        log_.error("scene \"" + name + "\" is not in the build's scene list");
        return op;
    }
    op->scene = name;
    // On by default, so the scene takes over as soon as it is prepared. A caller that clears this
    // holds the prepared scene back until setting it again.
    op->allow_scene_activation = true;
    pending_async_ = op;
    return op;
}

std::shared_ptr<AsyncLoad> Host::load_scene_async(int index) {
    auto name = scene_name(index);
    if (!name) {
        log_.error("scene index " + std::to_string(index) + " is not in the build's scene list");
        return std::make_shared<AsyncLoad>();
    }
    return load_scene_async(*name);
}

void Host::load_scene_now(const std::string& name) {
    std::string error;
    std::unique_ptr<PreparedScene> prepared;
    if (scene_source_) prepared = scene_source_->prepare(name, error);
    if (!prepared) {
        log_.error("scene \"" + name + "\" could not be loaded: " + error);
        return;
    }
    activate_scene(name, std::move(prepared));
}

void Host::carry_out_scene_load() {
    if (pending_load_) {
        // The request is taken out and cleared before loading, so a load asked for by hooks of the
        // new scene is kept for the next frame. A plain load also drops a waiting asynchronous
        // one.
        std::string name = std::move(*pending_load_);
        pending_load_.reset();
        pending_async_.reset();
        load_scene_now(name);
        return;
    }
    if (!pending_async_) return;
    AsyncLoad& op = *pending_async_;
    if (!op.prepared) {
        std::string error;
        if (scene_source_) op.prepared = scene_source_->prepare(op.scene, error);
        if (!op.prepared) {
            log_.error("scene \"" + op.scene + "\" could not be loaded: " + error);
            pending_async_.reset();
            return;
        }
        op.progress_ = 0.9f;
    }
    if (op.allow_scene_activation) {
        // Keeps the operation alive once pending_async_ is cleared, since op refers into it.
        // Clearing before activation means a load requested by the new scene's hooks is not lost.
        auto keep = pending_async_;
        pending_async_.reset();
        activate_scene(keep->scene, std::move(keep->prepared));
        keep->progress_ = 1.f;
        keep->done_ = true;
    }
}

void Host::activate_scene(const std::string& name, std::unique_ptr<PreparedScene> prepared) {
    // Build first, so a scene that fails leaves the current one running untouched.
    int old_serial = scene_serial_;
    // A fresh serial marks what build() creates, which is how the loop below tells the old scene's
    // roots from the new ones.
    scene_serial_ = next_serial_++;
    std::vector<Object*> made;
    try {
        made = prepared->build(*this);
    } catch (const std::exception& e) {
        scene_serial_ = old_serial;
        log_.error("scene \"" + name + "\" could not be loaded: " + e.what());
        return;
    }
    int new_serial = scene_serial_;
    for (auto& o : objects_)
        if (!o->parent_ && o->scene_ != 0 && o->scene_ != new_serial && !o->prototype_)
            mark_destroy(*o);
    // Run now and not at the end of the frame, so the old scene's on_disable and on_destroy are
    // over before the new scene's first on_enable in awaken_trees().
    run_deferred_destroys();
    for (Service* s : service_order_)
        s->on_scene_unloaded();
    active_scene_ = name;
    clock_.scene_loaded_at = clock_.time;
    awaken_trees(made);
    for (Service* s : service_order_)
        s->on_scene_loaded();
}

}  // namespace gw
