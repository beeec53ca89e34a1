// The goal of one story chapter, on the chapter object under the level's story parent: reach a
// marked place, hold out for a while, or clear the chapter's own zombies. Met once, it wins the
// level (LevelManager.Win) and switches itself off. Only a living player meets a goal.
#pragma once

#include <vector>

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Mutent;

enum class ChapterGoalKind {
    ReachPlace,  // the player walks into `place`'s trigger volume (its enter event calls Reached)
    HoldOut,     // the player stays alive for holdSeconds of game time from the chapter's start
    ClearArea,   // every zombie under the chapter object has been killed once
};

class ChapterGoal : public Component {
  public:
    ChapterGoalKind kind = ChapterGoalKind::ReachPlace;
    Ref<Object> place;  // ReachPlace: the marked place (a trigger volume bound to Reached)
    AtLeastZero holdSeconds = 30;  // HoldOut: game seconds to survive
    // ClearArea: zombies made under the chapter object when the chapter starts (made then, not
    // authored in the scene, so the level's other ways of play never see them).
    Template zombiePrefab;
    int zombieCount = 0;

    void start() override;
    void update() override;

    // The player entered the place (bound to the place's trigger enter event).
    void Reached();

    bool met() const { return isMet; }
    const Vec3& target_position() const { return targetPosition; }
    float seconds_left() const { return secondsLeft; }
    int zombies_left() const { return zombiesLeft; }

    static void reflect(TypeBuilder<ChapterGoal>& t);

  private:
    bool player_alive() const;
    void count_zombies();
    void meet();

    // What a player (and the bot) reads to go for the goal.
    Vec3 targetPosition{};
    float secondsLeft = 0;  // HoldOut: game seconds still to survive
    int zombiesLeft = 0;
    bool isMet = false;

    double startTime = 0;
    std::vector<Ref<Mutent>> zombies;
};

// ChapterGoalKind and ChapterGoal.
void register_chapter_goal_types(TypeRegistry& r);

}  // namespace gw
