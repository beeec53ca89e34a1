/*
 * Runs the weapon in hand: update() reads the input each frame and passes it to try_fire and
 * Reload. try_fire holds the checks that decide whether a shot may go, and shoot() then spends the
 * round, traces the ray and runs the hit checks. Reloading is a timed routine guarded by the
 * reloading flag, which blocks both firing and a second reload until the routine ends or the
 * component is disabled. Rounds move between ammo and bulletsLeft without changing their sum,
 * except that a shot takes one away.
 */
#include "platform/fps/weapon.hpp"

#include <algorithm>
#include <array>

#include "platform/audio/audio_source.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/aim_assist.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {
// The clock adds up frame steps in double; without some give a delay of exactly six frames
// (0.1 s at 60 fps) would land one frame late now and then.
constexpr double kTimeGive = 1e-6;
}  // namespace

void Weapon::start() {
    // Keeps a repeated start from topping up the clip without a reload.
    if (loaded_once_) return;
    loaded_once_ = true;
    // Takes what the clip lacks, but no more than the reserve has: with a clip of 30 holding 10
    // and 15 in reserve, take is 15, leaving 25 and 0. An overfull clip or a negative reserve
    // gives 0.
    const int take = std::clamp(bulletsPerClip - bulletsLeft, 0, std::max(ammo, 0));
    bulletsLeft += take;
    ammo -= take;
}

void Weapon::update() {
    FPSPlayer* p = player();
    // With input off, a release of fire goes unrecorded too, and releaseTime keeps its older
    // value.
    if (p && !p->input_enabled()) return;
    InputState& input = host().service<InputState>();
    if (input.released(InputButton::Fire)) releaseTime = host().time();
    // Handled ahead of fire: when both come in one frame and the reload starts, try_fire answers
    // Reloading and no round is spent.
    if (input.pressed(InputButton::Reload)) Reload();
    if (input.held(InputButton::Fire)) try_fire();
}

void Weapon::on_disable() {
    reloading = false;  // the routine ends with the component
}

ShotStatus Weapon::try_fire() {
    if (!haveWeapon) return ShotStatus::NotOwned;
    if (reloading) return ShotStatus::Reloading;
    Host& h = host();
    if (h.time_scale() <= 0.f) return ShotStatus::NotReady;
    if (FPSPlayer* p = player(); p && !p->input_enabled()) return ShotStatus::NotReady;
    const double now = h.time();
    if (WeaponSet* set = weapon_set(); set && now + kTimeGive < set->switchTime + readyTime)
        return ShotStatus::NotReady;
    // With fireRate 0.1 and the last shot at 2.0, the next may go from 2.1, less the give. A
    // negative fireRate counts as 0.
    if (now + kTimeGive < shootStartTime + std::max(fireRate, 0.f)) return ShotStatus::NotReady;
    // One shot a frame at most, whatever the delay.
    if (shootStartTime >= now) return ShotStatus::NotReady;
    // Empty is returned whether or not Reload could start one; with fire still held, later calls
    // return Reloading while it runs.
    if (bulletsLeft <= 0) {
        Reload();
        return ShotStatus::Empty;
    }
    shoot();
    return ShotStatus::Fired;
}

void Weapon::shoot() {
    Host& h = host();
    // The time and the round are booked before the hit checks run, so a check that calls try_fire
    // again in this frame gets NotReady.
    shootStartTime = h.time();
    --bulletsLeft;
    ++shotsFired;
    if (auto* sound = object().get_component<AudioSource>();
        sound && sound->is_active_and_enabled())
        sound->play_one_shot();

    Vec3 origin, direction;
    aim_ray(origin, direction);
    std::array<RaycastHit, kMaxShotHits> hits;
    std::size_t n = trace_shot(h.service<PhysicsWorld>(), origin, direction, range, hits);
    // The first trace tells assist_aim what the plain aim meets. When it returns true, the second
    // trace replaces those hits, so damage goes by one trace and not by both.
    if (assist_aim(h, origin, direction, range, std::span<const RaycastHit>(hits.data(), n)))
        n = trace_shot(h.service<PhysicsWorld>(), origin, direction, range, hits);
    lastShotHits = static_cast<int>(n);
    // Hits come nearest first, so this is the farthest one: a character and then a wall give n = 2
    // and the wall's point. A shot that meets nothing keeps the older point, with lastShotHits at
    // 0.
    if (n > 0) lastImpactPoint = hits[n - 1].point;
    apply_shot_hits(h, std::span<const RaycastHit>(hits.data(), n), damage);
}

bool Weapon::Reload() {
    if (reloading || !haveWeapon || !is_active_and_enabled()) return false;
    if (bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
    reloading = true;
    start_routine("reload", reload_routine());
    return true;
}

Routine Weapon::reload_routine() {
    co_await seconds(reloadTime);
    // Worked out after the wait, from the counts as they are now. Nothing has moved before this,
    // so a reload cut short costs no rounds.
    const int take = std::clamp(bulletsPerClip - bulletsLeft, 0, std::max(ammo, 0));
    bulletsLeft += take;
    ammo -= take;
    reloading = false;
}

void Weapon::aim_ray(Vec3& origin, Vec3& direction) const {
    // The weapon's own object also serves when there is a player but its camera reference is
    // empty.
    const Object* view = &object();
    if (FPSPlayer* p = player())
        if (Object* cam = p->cameraObj.get()) view = cam;
    origin = view->position();
    direction = view->forward();
}

WeaponSet* Weapon::weapon_set() const {
    return object().get_component_in_parent<WeaponSet>();
}

FPSPlayer* Weapon::player() const {
    return object().get_component_in_parent<FPSPlayer>();
}

void Weapon::reflect(TypeBuilder<Weapon>& t) {
    t.field("ammo", &Weapon::ammo, "reserve rounds outside the clip")
        .field("bulletsLeft", &Weapon::bulletsLeft, "rounds left in the current clip")
        .field("bulletsPerClip", &Weapon::bulletsPerClip, "rounds a full clip holds")
        .field("damage", &Weapon::damage, "damage per hit")
        .field("fireRate", &Weapon::fireRate, "delay between shots, seconds")
        .field("haveWeapon", &Weapon::haveWeapon, "the player owns this weapon")
        .field("range", &Weapon::range, "metres the shot's ray reaches")
        .field("reloadTime", &Weapon::reloadTime, "seconds a reload takes")
        .field("readyTime", &Weapon::readyTime, "seconds after a switch before it fires")
        .field("silentShots", &Weapon::silentShots, "shots are not heard")
        .field("firstPersonSight", &Weapon::firstPersonSight,
               "aiming in third person drops the view to first person")
        .field("meleeSwingDelay", &Weapon::meleeSwingDelay, "melee swing seconds; 0: not melee")
        .state("shootStartTime", &Weapon::shootStartTime, "game time the latest shot started")
        .state("reloading", &Weapon::reloading, "a reload is in progress")
        .state("shotsFired", &Weapon::shotsFired, "shots fired")
        .state("lastShotHits", &Weapon::lastShotHits, "hits the latest shot reported")
        .state("lastImpactPoint", &Weapon::lastImpactPoint, "last reported hit of the latest shot")
        .state("releaseTime", &Weapon::releaseTime, "game time fire was last let go")
        .op("Reload", &Weapon::Reload);
}

}  // namespace gw
