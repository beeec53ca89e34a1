// One gun of the first-person framework as the player carries it: the clip, the reserve
// ammunition, damage per hit, the delay between shots and whether the player owns it. The gun
// save loader pushes the saved gun table into these and reads the ammunition back. While it is
// the weapon in hand it fires as long as the fire input is held, reloads, and sends each shot
// down the weapon hit test (weapon_hit_test.hpp).
#pragma once

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/math.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

class WeaponSet;
class FPSPlayer;

// What a pull of the trigger did.
enum class ShotStatus {
    Fired,      // a round left the clip and went down the hit test
    NotReady,   // too soon after the last shot or the switch, paused, or input is off
    Reloading,  // a reload is in progress
    Empty,      // clip empty: a reload started when there was reserve ammunition
    NotOwned,   // the player does not own this weapon
};

class Weapon : public Component {
  public:
    // --- settings (the save loader writes the first six) ---
    int ammo = 0;               // reserve rounds outside the clip
    int bulletsLeft = 0;        // rounds left in the current clip
    int bulletsPerClip = 0;     // rounds a full clip holds
    int damage = 0;             // damage per hit, what the game's hit checks receive
    float fireRate = 0.f;       // seconds between shots: smaller fires faster (at most one a frame)
    bool haveWeapon = false;    // the player owns it and may select it
    AtLeastZero range = 100.f;  // metres the shot's ray reaches
    AtLeastZero reloadTime = 1.2f;      // seconds a reload takes
    AtLeastZero readyTime = 0.3f;       // seconds after being switched in before it fires
    bool silentShots = false;           // shots are not heard (NPC hearing)
    bool firstPersonSight = false;      // aiming it in third person drops the view to first person
    AtLeastZero meleeSwingDelay = 0.f;  // seconds a melee swing holds the gun; 0: not melee

    // --- state ---
    double shootStartTime = -100;  // game time the latest shot started
    bool reloading = false;
    int shotsFired = 0;         // shots since the level started
    int lastShotHits = 0;       // hits the latest shot reported
    Vec3 lastImpactPoint;       // where the latest shot's last reported hit landed
    double releaseTime = -100;  // game time the fire input was last let go

    // Fills the clip from the reserve the first time the weapon is in hand (so it comes loaded
    // and no round is made up: the save counts reserve + clip).
    void start() override;
    // Fire held: try_fire(); Reload pressed: Reload().
    void update() override;
    // Ends a reload in progress (the rounds are not moved).
    void on_disable() override;

    // One pull of the trigger now, checking ownership, the reload, the delay since the last
    // shot (fireRate) and since the switch (readyTime), the time scale and the player's input.
    ShotStatus try_fire();
    // Starts a reload when the clip is not full and there is reserve ammunition; after
    // reloadTime the clip takes min(bulletsPerClip - bulletsLeft, ammo) from the reserve.
    bool Reload();

    // Origin and direction of this weapon's shots: the player's view (the weapon's own object
    // when there is no player).
    void aim_ray(Vec3& origin, Vec3& direction) const;

    WeaponSet* weapon_set() const;
    FPSPlayer* player() const;

    static void reflect(TypeBuilder<Weapon>& t);

  private:
    // A round leaves the clip: the hit test, the framework's impact work and the game's checks.
    void shoot();
    Routine reload_routine();
    bool loaded_once_ = false;
};

}  // namespace gw
