// The NPC brain: decides whom an armed NPC fights (the player or an NPC of a hostile faction),
// senses it by sight and hearing, and stands watch, walks a patrol route, follows the player,
// runs to ordered positions, turns, chases and shoots through the framework's NPC parts. The
// behaviour is a set of timed routines; the brain's state word names the duty for logs.
#pragma once

#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/device/debug_shapes.hpp"
#include "platform/device/figure_source.hpp"
#include "platform/fps/npc_brain.hpp"
#include "platform/host/math.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

class AudioSource;
class CapsuleCollider;
class FPSWalker;
class Weapon;
class WeaponSet;

// What the brain is doing, for the log's story of an NPC and for the front ends.
enum class NPCState { Inert, Spawning, Watch, Patrol, Follow, Travel, Attack, Search, Dead };
const char* to_string(NPCState s);

class AI : public NPCBrain, public FigureSource, public DebugShapeSource {
  public:
    AI();

    // Fields in declaration order (scene files set the public ones; working state is marked).
    bool spawned = false;
    Ref<Object> playerObj;
    Ref<Object> playerTransform;
    Ref<Object> NPCMgrObj;
    Ref<Object> weaponObj;
    Ref<gw::FPSWalker> FPSWalker;
    Ref<NPCAttack> NPCAttackComponent;
    Ref<WeaponSet> PlayerWeaponsComponent;
    Ref<Weapon> WeaponBehaviorComponent;  // working state
    Ref<CharacterDamage> TargetCharacterDamageComponent;
    Ref<CharacterDamage> CharacterDamageComponent;
    Ref<NPCSpawner> NPCSpawnerComponent;
    Ref<NPCRegistry> NPCRegistryComponent;
    Ref<AI> TargetAIComponent;
    Ref<NavMeshAgent> agent;
    std::vector<Ref<Collider>> colliders;
    bool collisionState = false;  // working state
    Ref<Object> AnimationComponent;
    Ref<Animator> AnimatorComponent;
    float animSpeed = 0;  // working state
    bool recycleNpcObjOnDeath = false;
    Ref<Object> objectWithAnims;
    float randomSpawnChance = 1;
    float runSpeed = 6;
    float walkSpeed = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float speedAmt = 1;     // working state
    float lastRunTime = 0;  // working state
    float idleYaw = 0;
    float movingYaw = 0;
    float yawAmt = 0;  // working state
    int factionNum = 1;
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = -16;
    Ref<Object> myTransform;
    Vec3 upVec = Vec3::up();  // working state
    bool huntPlayer = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    Ref<Object> curWayPoint;  // working state
    Ref<WaypointGroup> waypointGroup;
    int firstWaypoint = 1;
    bool standWatch = false;
    bool followPlayer = false;
    bool followOnUse = false;
    bool leadPlayer = false;
    bool orderedMove = false;
    bool playerFollow = false;
    bool animInit = false;         // working state
    bool animInitialized = false;  // working state
    float commandedTime = 0;       // working state
    float talkedTime = 0;          // working state
    bool countBackwards = false;   // working state
    float pickNextDestDist = 2.5f;
    Vec3 startPosition;   // working state
    float spawnTime = 0;  // working state
    float vocalVol = 0.7f;
    std::string stayFx1, stayFx2;
    std::string followFx1, followFx2;
    std::string moveToFx1, moveToFx2;
    std::string jokeFx, jokeFx2;
    int jokeActivate = 33;
    float jokePlaying = 0;  // working state
    int jokeCount = 0;      // working state
    std::vector<std::string> tauntSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0;  // working state
    float tauntDelay = 2;
    float tauntChance = 0.5f;
    float tauntVol = 0.7f;
    std::vector<std::string> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;  // working state
    Ref<AudioSource> vocalFx;
    Ref<AudioSource> footstepsFx;  // working state
    std::vector<std::string> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    float stepInterval = 0;  // working state
    float stepTime = 0;      // working state
    float shootRange = 15;
    float attackRange = 30;
    float listenRange = 30;
    float shotDuration = 0;
    float shootAnimSpeed = 1;
    float attackRangeAmt = 30;
    float sneakRangeMod = 0.4f;
    float shootAngle = 3;  // working state
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    float eyeHeight = 0.4f;
    bool drawDebugGizmos = false;
    Ref<Object> target;
    bool targetVisible = false;
    float lastVisibleTime = 0;  // working state
    Vec3 targetPos;             // working state
    float targetRadius = 0;
    float attackTime = -16;
    bool attackFinished = true;  // working state
    bool turning = false;        // working state
    bool cancelRotate = false;
    bool followed = false;
    float targetDistance = 0;      // working state
    Vec3 targetDirection;          // working state
    std::vector<RaycastHit> hits;  // working state: the last sight ray, reused
    bool sightBlocked = false;     // working state
    bool playerIsBehind = false;
    float targetEyeHeight = 0;
    bool pursueTarget = false;  // working state
    Vec3 lastVisibleTargetPosition;
    float timeout = 0;
    bool heardPlayer = false;
    bool heardTarget = false;
    bool damaged = false;
    bool damagedState = false;  // working state
    float lastDamageTime = 0;
    uint32_t searchMask = 0;
    RaycastHit attackHit;
    bool applyChildRotation = false;
    bool HaveMultiAttacks = false;
    int attackCounts = 0;

    // --- hooks ---
    void on_enable() override;  // the enable step
    void start() override;      // the start-up step

    // --- routines ---
    Routine SpawnNPC();
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    Routine PlayFootSteps();
    Routine UpdateModelYaw();

    // --- operations ---
    void CommandNPC();
    void GoToPosition(Vec3 position, bool runToPos);
    void ChangeFaction(int factionChange);
    void changeApplyRotation();
    void InitializeAnim();
    void SetSpeed(float speed);
    void TravelToPoint(Vec3 position);
    void CanSeeTarget();
    void SearchTarget(Vec3 position);
    Ref<Object> PickNextWaypoint(Ref<Object> currentWaypoint, int curWaypointNumber);

    NPCState state() const { return state_; }
    std::string state_word() const { return to_string(state_); }
    // Rows of the last sight ray that are in `hits`.
    int hit_count() const { return hit_count_; }

    // --- NPCBrain ---
    int faction() const override { return factionNum; }
    float eye_height() const override { return eyeHeight; }
    bool hunts_player() const override { return huntPlayer; }
    bool has_heard_player() const override { return heardPlayer; }
    bool is_damaged() const override { return damaged; }
    bool ignores_friendly_fire() const override { return ignoreFriendlyFire; }
    bool follows_player() const override { return followPlayer; }
    float sneak_range_mod() const override { return sneakRangeMod; }
    bool was_spawned() const override { return spawned; }
    Object* target_node() const override { return target.get(); }
    NPCBrain* target_brain() const override;
    float target_eye_height() const override { return targetEyeHeight; }
    Vec3 last_visible_target_position() const override { return lastVisibleTargetPosition; }
    uint32_t search_mask() const override { return searchMask; }
    Object* player_object() const override { return playerObj.get(); }
    const std::vector<Ref<Collider>>& body_colliders() const override { return colliders; }
    NavMeshAgent* nav_agent() const override;
    NPCAttack* attack_component() const override;
    NPCSpawner* spawner_component() const override;
    void aim_at_player(Object& player, float eye_height) override;
    void aim_at_npc(NPCBrain& other, bool remember) override;
    void note_player_attacked() override { playerAttacked = true; }
    void note_damaged() override { damaged = true; }
    void note_attacked_at(float time) override { attackedTime = time; }
    void take_spawn_orders(const NPCSpawnOrders& orders, NPCSpawner* spawner) override;
    void begin_spawn() override;
    void command_by_player() override { CommandNPC(); }
    void go_to(const Vec3& position, bool run) override { GoToPosition(position, run); }
    void say_move_to() override;
    const char* state_name() const override { return to_string(state_); }

    // Allies (faction 1) and the rest, with the brain's state and target.
    FigureFacts figure_facts() const override;

    // --- the debug figures (drawDebugGizmos) ---
    bool debug_shapes_wanted() const override { return drawDebugGizmos; }
    // The body and eye, the line to the last seen aim point (red when something lies between),
    // the line to the target's aim point, the point ahead and the agent's width.
    void debug_shapes(std::vector<DebugShape>& out) const override;

    static void reflect(TypeBuilder<AI>& t);

  private:
    float now() const;
    bool busy() const { return now() <= attackTime; }
    bool hurt_recently() const { return now() < attackedTime + 6; }
    Object* lean_point() const;
    Collider* lean_collider() const;
    CapsuleCollider* player_capsule() const;
    float player_eye_height() const;
    bool is_player_body(const Object* o) const;
    bool is_lean_point(const Object* o) const;
    bool target_brain_enabled() const;
    Vec3 aim_point() const;
    // A routine slot that must run at most once.
    void start_once(RoutineId& id, const char* name, Routine r);
    void start_spawn_routine();
    // The one place the brain's state changes; logs "from -> to: reason" at debug level.
    void set_state(NPCState to, const char* reason);
    // Logs one error naming this NPC and the missing part; the NPC stays inert.
    bool require(bool present, const char* part);
    bool parts_present();
    void halt();
    void follow_step();
    void voice_line(const std::string& clip);
    void voice_shout(const std::vector<std::string>& clips, float volume);
    bool joke_playing() const;
    // The sensing pass: true when the caller should wait for a new AttackTarget.
    bool sensing_pass();

    NPCState state_ = NPCState::Inert;
    int hit_count_ = 0;
    bool reported_missing_ = false;
    std::size_t step_clip_ = 0;
    RoutineId footsteps_id_;
    RoutineId yaw_id_;
};

}  // namespace gw
