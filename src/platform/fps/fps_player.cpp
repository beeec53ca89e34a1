/*
 * Keeps the player's hit points and carries a blow through to death. ApplyDamage lowers the
 * points, records the blow, runs the game's hooks and sends "Die", which the type registry routes
 * back to Die on this component. Die shuts off input and starts a routine that lowers and tilts
 * the view over the following frames. Having less than 1 hit point is what blocks further blows,
 * healing and input, whether or not Die has run.
 */
#include "platform/fps/fps_player.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/data/refs.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/npc_use.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void FPSPlayer::on_enable() {
    // The maximum is raised to at least 1 first, so the clamp below gets a valid range and a full
    // player counts as alive.
    maximumHitPoints = std::max(maximumHitPoints, 1.f);
    hitPoints = std::clamp(hitPoints, 0.f, maximumHitPoints);
}

void FPSPlayer::update() {
    InputState& in = host().service<InputState>();
    // Recomputed each frame, so aiming ends by itself once input is off.
    zoomed = input_enabled() && in.held(InputButton::Aim);
    if (input_enabled() && in.pressed(InputButton::Use)) use_npc(*this);
}

void FPSPlayer::ApplyDamage(float amount, Ref<Object> attacker, bool melee) {
    // A dead player is never hurt or reported again.
    if (hitPoints < 1.f) {
        hitPoints = 0;
        return;
    }
    if (invulnerable) return;

    // The lower bound absorbs overkill: 30 points less a blow of 50 gives 0, not -20. A remainder
    // such as 0.5 is kept here but already counts as dead below.
    hitPoints = std::clamp(hitPoints - amount, 0.f, maximumHitPoints);
    // The record of the blow is written before the hooks run, so a hook that reads the attacker or
    // the time sees this blow and not the previous one.
    lastDamageTime = host().time();
    lastAttacker = attacker;
    lastDamageMelee = melee;
    if (auto* pain = object().get_component<AudioSource>(); pain && pain->is_active_and_enabled())
        pain->play_one_shot();

    // The game's hooks are the operation's last steps: the health report first, then the death
    // report, and only then the framework's own death handling.
    FpsHooks& hooks = fps_hooks(host());
    if (hooks.after_player_damage) hooks.after_player_damage(*this);
    // The points are read again after the first hook, so a hook that sets them back to 1 or more
    // prevents the death.
    if (hitPoints < 1.f) {
        if (hooks.player_died) hooks.player_died(*this);
        // Without a registry to deliver messages (a bare host) the framework still dies.
        if (send_message(object(), "Die") == 0) Die();
    }
}

void FPSPlayer::HealPlayer(float amount) {
    if (dead()) return;
    hitPoints = std::clamp(hitPoints + amount, 0.f, maximumHitPoints);
}

void FPSPlayer::Die() {
    // Nothing in this class sets inputEnabled again, so raising the hit points alone does not give
    // control back.
    inputEnabled = false;
    zoomed = false;
    if (MouseLook* look = mouse_look()) look->set_enabled(false);
    if (is_active_and_enabled()) start_routine("drop_view", drop_view());
}

Routine FPSPlayer::drop_view() {
    MouseLook* look = mouse_look();
    if (!look) co_return;
    // The view is held by reference and looked up again on each pass, since it may be destroyed
    // while the routine waits between frames.
    Ref<Object> view(&look->object());
    const Vec3 from = view->local_position();
    const Vec3 to{from.x, deadCameraHeight, from.z};
    const Quat from_rot = view->local_rotation();
    const Quat to_rot = from_euler({-10.f, 0.f, 35.f});  // fallen on one side, looking up a bit
    const double start = host().time();
    for (;;) {
        Object* v = view.get();
        if (!v) co_return;
        // A duration of 0 skips the division and puts the view in its final pose on the first
        // pass. With 0.6 s, the pose is halfway after 0.3 s.
        const float t = deathDropSeconds <= 0
                            ? 1.f
                            : static_cast<float>((host().time() - start) / deathDropSeconds);
        v->set_local_position(lerp(from, to, t));
        v->set_local_rotation(slerp(from_rot, to_rot, t));
        if (t >= 1.f) co_return;
        co_await next_frame();
    }
}

// With a walker, the position may be snapped to the navigation mesh and any jump is dropped;
// without one it is taken exactly as given.
void FPSPlayer::MovePlayer(Vec3 position) {
    if (auto* walker = object().get_component<FPSWalker>())
        walker->warp(position);
    else
        object().set_position(position);
    moveTime = host().time();
}

MouseLook* FPSPlayer::mouse_look() const {
    if (Object* cam = cameraObj.get())
        if (auto* look = cam->get_component<MouseLook>()) return look;
    return object().get_component_in_children<MouseLook>(true);
}

int send_message(Object& target, std::string_view op) {
    Host& host = target.host();
    const TypeRegistry* registry = registry_of(host);
    if (!registry) return 0;
    // A receiver may add or remove components; walk a snapshot.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components())
        receivers.emplace_back(c.get());
    int received = 0;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        // An earlier receiver may have destroyed this component since the snapshot was taken.
        if (!c || c->destroyed()) continue;
        host.guard("message", [&] {
            // Counted only after the operation returns, so a receiver that throws does not count.
            // If none counts, ApplyDamage calls Die directly.
            if (call_operation(*registry, *c, op, {}, host)) ++received;
        });
    }
    return received;
}

void FPSPlayer::reflect(TypeBuilder<FPSPlayer>& t) {
    t.field("hitPoints", &FPSPlayer::hitPoints, "current hit points; below 1 the player is dead")
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints, "heals stop here")
        .field("invulnerable", &FPSPlayer::invulnerable, "blows are ignored")
        .field("weaponObj", &FPSPlayer::weaponObj, "the weapon holder (WeaponSet)")
        .field("cameraObj", &FPSPlayer::cameraObj, "the view object (MouseLook)")
        .field("topLevel", &FPSPlayer::topLevel, "the body is meant to have no parent")
        .field("deadCameraHeight", &FPSPlayer::deadCameraHeight,
               "eye height the view drops to on death, metres")
        .field("deathDropSeconds", &FPSPlayer::deathDropSeconds,
               "seconds the view takes to drop on death")
        .state("zoomed", &FPSPlayer::zoomed, "the player aims")
        .state("inputEnabled", &FPSPlayer::inputEnabled, "the player's components take input")
        .state("lastDamageTime", &FPSPlayer::lastDamageTime, "game time of the last blow")
        .state("lastAttacker", &FPSPlayer::lastAttacker, "attacker of the last blow")
        .state("lastDamageMelee", &FPSPlayer::lastDamageMelee, "the last blow was melee")
        .state("moveTime", &FPSPlayer::moveTime, "game time of the last forced move")
        .op("ApplyDamage", &FPSPlayer::ApplyDamage)
        .op("HealPlayer", &FPSPlayer::HealPlayer)
        .op("Die", &FPSPlayer::Die)
        .op("MovePlayer", &FPSPlayer::MovePlayer);
}

}  // namespace gw
