/*
 * Carries one chapter's goal from its start to a single win. start() notes the game time, makes
 * the chapter's zombies and lists them; update() then polls the timer or the shrinking list, while
 * a ReachPlace goal waits for Reached() to be called from outside. Each of these paths asks
 * player_alive() first and ends in meet(), which switches the component off and then calls
 * LevelManager::Win().
 */
#include "level/chapter_goal.hpp"

#include <algorithm>
#include <string>

#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/host/host.hpp"

namespace gw {

namespace {

const char* kind_name(ChapterGoalKind k) {
    switch (k) {
        case ChapterGoalKind::ReachPlace:
            return "ReachPlace";
        case ChapterGoalKind::HoldOut:
            return "HoldOut";
        case ChapterGoalKind::ClearArea:
            return "ClearArea";
    }
    // Reached only by a value that is none of the three enumerators; meet() puts the result into a
    // log line, so it still has to be a string.
    return "?";
}

// Walks the whole tree below o, parents before children. o itself is not tested, and neither is
// the active state.
void collect_zombies(const Object& o, std::vector<Ref<Mutent>>& out) {
    for (Object* c : o.children()) {
        if (Mutent* m = c->get_component<Mutent>()) out.emplace_back(m);
        collect_zombies(*c, out);
    }
}

}  // namespace

void ChapterGoal::start() {
    startTime = host().time();
    secondsLeft = holdSeconds;
    // Read once: if the place moves later, targetPosition keeps the old position.
    if (Object* p = place.get()) targetPosition = p->position();
    const std::string where = "ChapterGoal on '" + object().path() + "'";
    if (zombieCount < 0)
        host().log().error(where + ": zombieCount " + std::to_string(zombieCount) +
                           " is below 0; no zombies are made");
    if (kind == ChapterGoalKind::ClearArea && zombieCount > 0 && !zombiePrefab)
        host().log().error(where + ": zombieCount without a zombiePrefab; no zombies are made");
    // The kind is not tested here, so a prefab with a count above 0 makes zombies in a chapter of
    // another kind too. A negative count runs the loop zero times.
    if (Object* proto = zombiePrefab.get())
        for (int i = 0; i < zombieCount; ++i)
            host().instantiate(*proto, proto->local_position(), proto->local_rotation(), &object());
    zombies.clear();
    // Must follow the loop above, so that the list holds the zombies just made as well as those
    // already under the chapter.
    collect_zombies(object(), zombies);
    zombiesLeft = static_cast<int>(zombies.size());

    if (kind == ChapterGoalKind::ReachPlace && !place)
        host().log().error(where + ": ReachPlace without a place; the chapter cannot be won");
    if (kind == ChapterGoalKind::ClearArea && zombies.empty())
        host().log().error(where +
                           ": ClearArea without zombies under the chapter; it is met at "
                           "once");
}

// A missing level manager, player object or FPSPlayer counts as not alive, so no goal is met in
// such a scene.
bool ChapterGoal::player_alive() const {
    LevelManager* level = LevelManager::Instance(host());
    Object* o = level ? level->FpsPlayer.get() : nullptr;
    FPSPlayer* player = o ? o->get_component<FPSPlayer>() : nullptr;
    return player && !player->dead();
}

void ChapterGoal::count_zombies() {
    // A killed zombie is brought back later by the level run; it counts as cleared from its
    // first death on.
    std::erase_if(zombies, [](const Ref<Mutent>& z) {
        // A reference that yields no Mutent counts as cleared too. The list is filled only in
        // start(), so a zombie dropped here does not return to it: of three listed, one dead and
        // one gone leave zombiesLeft at 1.
        const Mutent* m = z.get();
        return !m || m->is_dead();
    });
    zombiesLeft = static_cast<int>(zombies.size());
}

void ChapterGoal::update() {
    switch (kind) {
        case ChapterGoalKind::ReachPlace:
            break;  // the place's trigger calls Reached
        case ChapterGoalKind::HoldOut:
            // Worked out from the start time rather than summed per frame, so rounding does not
            // build up. With holdSeconds 30 and a start at 12, time 20 gives 22 left, and from
            // time 42 on the result stays at 0.
            secondsLeft =
                std::max(0.f, holdSeconds - static_cast<float>(host().time() - startTime));
            if (secondsLeft <= 0 && player_alive()) meet();
            break;
        case ChapterGoalKind::ClearArea:
            count_zombies();
            if (zombiesLeft == 0 && player_alive()) meet();
            break;
    }
}

void ChapterGoal::Reached() {
    // The call comes from outside at a moment this goal does not choose, so kind, earlier win and
    // enabled state are all tested here. A call turned away is not remembered; the place has to
    // report again.
    if (kind != ChapterGoalKind::ReachPlace || isMet || !is_active_and_enabled()) return;
    if (player_alive()) meet();
}

void ChapterGoal::meet() {
    // Set before Win() runs, so a Reached() arriving during it is turned away.
    isMet = true;
    host().log().info("ChapterGoal on '" + object().path() + "': " + kind_name(kind) + " met");
    // Off first: whatever Win sets in motion, this goal does not fire again.
    set_enabled(false);
    if (LevelManager* level = LevelManager::Instance(host()))
        level->Win();
    else
        host().log().error("ChapterGoal on '" + object().path() + "': no LevelManager to win");
}

void ChapterGoal::reflect(TypeBuilder<ChapterGoal>& t) {
    t.field("kind", &ChapterGoal::kind, "ReachPlace, HoldOut or ClearArea")
        .field("place", &ChapterGoal::place,
               "ReachPlace: the marked place, a trigger volume whose enter event calls Reached")
        .field("holdSeconds", &ChapterGoal::holdSeconds,
               "HoldOut: game seconds to stay alive from the chapter's start")
        .field("zombiePrefab", &ChapterGoal::zombiePrefab,
               "ClearArea: template of the zombies made under the chapter when it starts")
        .field("zombieCount", &ChapterGoal::zombieCount,
               "ClearArea: how many zombies are made from zombiePrefab, 0 or more")
        .state("targetPosition", &ChapterGoal::targetPosition,
               "ReachPlace: world position of the place")
        .state("secondsLeft", &ChapterGoal::secondsLeft, "HoldOut: game seconds still to go")
        .state("zombiesLeft", &ChapterGoal::zombiesLeft,
               "ClearArea: the chapter's zombies not killed yet")
        .state("isMet", &ChapterGoal::isMet, "the goal was met and the level won")
        .state("startTime", &ChapterGoal::startTime, "game time at the chapter's start")
        .state("zombies", &ChapterGoal::zombies, "ClearArea: the chapter's zombies still standing")
        .op("Reached", &ChapterGoal::Reached);
}

void register_chapter_goal_types(TypeRegistry& r) {
    // A new enumerator needs an entry here, a name in kind_name() and a case in update().
    r.enumeration<ChapterGoalKind>("ChapterGoalKind", {{"ReachPlace", ChapterGoalKind::ReachPlace},
                                                       {"HoldOut", ChapterGoalKind::HoldOut},
                                                       {"ClearArea", ChapterGoalKind::ClearArea}});
    r.reflect_component<ChapterGoal>("ChapterGoal");
}

}  // namespace gw
