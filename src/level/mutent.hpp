// The zombie ("mutent") of the level scene: patrols the level's waypoints, chases the player once
// its notice volume reports them, stops and attacks inside its attack sphere, takes shots and
// dies, reporting the kill to the level run, which revives the body later.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/device/figure_source.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Animator;
class LevelManager;
class NavMeshAgent;

class Mutent : public Component, public FigureSource {
  public:
    // --- public (others may read them) ---
    int destPoint = 0;  // index of the next waypoint under LevelManager.wavePointParent
    bool isPlayerInRange = false;
    bool isPlayerInAttackRange = false;
    int damageAmt = 0;     // damage of one attack; also the basis of the kill reward
    Ref<Object> particle;  // effect shown while the zombie is alive

    // --- hooks ---
    void on_enable() override;     // reset and place (on creation and on every revival)
    void update() override;        // movement decision
    void after_update() override;  // animation and facing
    // Contacts of the root's own volume: the attack range.
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    // --- operations ---
    void PlayerEnterInRange();
    void PlayerExitInRange();
    void GotoNextPoint();
    void SetDestinationLocal(Vec3 pos);
    void goTowardsPlayer();
    // A hit of `damage` at world position `point`.
    void TakeDamage(int damage, Vec3 point);
    // Deals damageAmt to the player (called by the attack animation through AnimationEvents).
    void Attack();

    // Read-only views for tests, the benchmark and queries.
    int current_health() const { return currentHealth; }
    bool is_dead() const { return isDie; }
    int attack_count() const { return attackCount; }
    const Vec3& last_pos() const { return lastPos; }
    NavMeshAgent* agent() const;
    Animator* animator() const;

    // Puts a freshly enabled zombie at `position` with no path and no last destination, to walk
    // on from waypoint `first_point` (the arena benchmark places its zombies this way).
    void restart_patrol_at(const Vec3& position, int first_point);

    FigureFacts figure_facts() const override {
        return {FigureKind::Zombie, isDie ? 0.f : (currentHealth > 0 ? 1.f : 0.f), isDie, {}, {}};
    }

    static void reflect(TypeBuilder<Mutent>& t);

  private:
    void set_colliders_enabled(bool on);
    // The player object the level names; null without a level or a player.
    Object* player() const;

    int currentHealth = 0;
    Ref<NavMeshAgent> nav;
    Ref<Animator> anim;
    Vec3 lastPos{};
    bool isDie = false;
    int attackCount = 0;
    Ref<LevelManager> lvl;
};

}  // namespace gw
