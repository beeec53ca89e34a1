// The player's camera: follows the player with smoothing, bobs, rolls and dips on landing in first
// person, and orbits the player in third person with zoom and line of sight. Sits on the main
// camera's object, whose parent carries the mouse-look and camera-animation components.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/anim/animator.hpp"
#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/fps/cam_and_weap_anims.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/gun_sway.hpp"
#include "platform/fps/ironsights.hpp"
#include "platform/fps/legacy_animation.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/player_character.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/fps/world_recenter.hpp"
#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

class InputState;

// The line-of-sight sphere's radius: a cast needs a real sphere.
struct CastRadiusRule {
    static constexpr float fallback = 0.3f;
    static bool ok(float f) { return std::isfinite(f) && f > 0; }
    static std::string problem(const Json& given, float) {
        return "the line-of-sight sphere's radius must be above 0, got " + given.dump();
    }
};
using CastRadius = CheckedFloat<CastRadiusRule>;

class CameraControl : public Component {
  public:
    Ref<Object> gun;          // not read
    Ref<Object> playerObj;    // the player object; the NPC brain finds the player through it
    Ref<Object> weaponObj;    // the player's weapon object (the framework player's, set at start)
    Ref<Object> myTransform;  // (private) this camera's own object
    Ref<FPSWalker> FPSWalkerComponent;
    Ref<Ironsights> IronsightsComponent;        // (private)
    Ref<MouseLook> MouseLookComponent;          // on the camera's parent
    Ref<WorldRecenter> WorldRecenterComponent;  // (private) optional
    Ref<FPSPlayer> FPSPlayerComponent;
    InputState* InputComponent = nullptr;           // (private) the input service
    Ref<GunSway> GunSwayComponent;                  // on weaponObj
    Ref<CamAndWeapAnims> CamAndWeapAnimsComponent;  // on the camera's parent
    Ref<LegacyAnimation> AnimationComponent;        // (private) not read
    Ref<Animator> AnimatorComponent;                // (private) the camera's own animation
    Ref<WeaponSet> PlayerWeaponsComponent;          // (private) on weaponObj
    Ref<Weapon> CurrentWeaponBehaviorComponent;     // (private) refreshed every frame
    Ref<Object> PlayerCharacterObj;                 // written by the third-person character
    Ref<PlayerCharacter> PlayerCharacterComponent;  // told the time of each switch to first person
    bool constantLooking = false;                   // no idle orbit
    Vec3 CameraAnglesAnim;     // angle offsets the camera's animation writes (pitch, yaw, roll)
    Vec3 bobAngles;            // not read
    Quat tempCamAngles;        // (private) the local rotation last given in first person
    float deltaAmt = 0;        // (private)
    float returnSpeedAmt = 4;  // (private) rate the roll returns to level
    bool landState = false;    // (private) on the ground, landing timer started
    float landStartTime = 0;   // (private)
    float landTime = 0.35f;    // (private) length of the landing dip
    float landAmt = 1;         // (private) speed of the landing dip
    float landValue = 0;       // (private)
    float gunDown = 0;         // (private) the dip handed to the aiming component
    float dampOriginX = 0;     // not read
    float dampOriginY = 0;     // not read
    bool allowThirdPerson = true;
    bool allowFirstPerson = true;
    bool thirdPersonActive = false;
    Vec3 dampVel;  // (private)
    float camSmoothSpeed = 0.075f;
    float lerpSpeedAmt = 0;
    Ref<Object> playerObjTransform;  // (private)
    Ref<Object> mainCameraTransform;
    float movingTime = 0;  // last forced move of the player
    Vec3 targetPos = Vec3::one();
    Vec3 targetPos2;  // (private) third-person pivot
    Vec3 camPos;
    Vec3 tempLerpPos = Vec3::one();
    float rollAmt = 0;                // (private)
    float lookRollAmt = 0;            // (private)
    float horizontalRotateSpeed = 5;  // not read
    float verticalRotateSpeed = 5;    // not read
    Vec2 offset;                      // third-person shoulder offset: x sideways (+ left), y up
    Vec2 offsetAmt;                   // (private)
    float minZoom = 1.45f;
    float maxZoom = 10;
    float vertical = 0;    // (private) third-person pitch
    float horizontal = 0;  // (private) third-person yaw
    float verticalMin = -25;
    float verticalMax = 85;
    bool angleState = false;  // (private)
    bool tpState = false;     // (private)
    float tpPressTime = 0;
    bool tpPressState = true;  // (private)
    bool rotating = false;
    bool idleRotating = false;  // (private)
    bool rotated = false;       // (private)
    float zoomDistance = 0;
    float previousZoomDist = 0;  // (private)
    bool zoomState = false;      // (private)
    CastRadius sphereSizeTpCol = 0.3f;
    float rayTestPadding = -0.5f;
    float smoothedDistance = 0;  // (private)
    float targetDistance = 0;    // (private)
    float currentDistance = 0;
    RaycastHit hit;             // (private) not read
    Vec3 direction;             // (private)
    Quat camRotation;           // (private)
    bool tpSwitching = false;   // (private)
    bool tpScopeState = false;  // (private)
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;
    float distanceVelocity = 0;  // (private)
    float dampVelocity = 0;      // (private)
    float dampOrg = 0;           // (private)
    float stancePos = 0;         // (private)
    float stancePosAmt = 0;      // (private)
    bool viewUnderwater = false;
    uint32_t clipMask = 1;  // layers that block the third-person camera

    void start() override;
    void update() override;

    // The remainder of angle / 360 (sign kept), clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // How much nearer than zoomDistance the camera must come so that scenery does not stand
    // between `target` and it (<= 0; 0 when nothing is in the way).
    float AdjustLineOfSight(Vec3 target, Vec3 direction);

    // "first person", "third person" or "switching".
    const char* mode_name() const;
    std::string mode() const { return mode_name(); }
    // What InputComponent stands for: "InputState" once start found it, else empty.
    std::string InputComponentName() const;

    static void reflect(TypeBuilder<CameraControl>& t);

  private:
    void set_view(bool third, bool switching, const char* reason);
    void third_person(float dt, float sdt, double now);
    void first_person(float dt, double now);
    void landing_dip(float dt, double now);
    // The parts found at start are still there (a part destroyed later stops the camera).
    bool parts_alive() const;
    bool ready_ = false;  // start found every part the camera needs
};

}  // namespace gw
