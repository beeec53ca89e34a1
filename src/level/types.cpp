/*
 * Registers the level components by name in the type registry, leaving the zombie and chapter goal
 * groups to their own functions, so one call covers them all.
 */
#include "level/types.hpp"

#include "level/chapter_goal.hpp"
#include "level/dialogos.hpp"
#include "level/level_manager.hpp"
#include "level/tutorial_manager.hpp"
#include "level/tutorial_mutent.hpp"

namespace gw {

void register_level_types(TypeRegistry& r) {
    r.reflect_component<LevelManager>("LevelManager");
    register_mutent_types(r);
    r.reflect_component<TutorialManager>("TutorialManager");
    r.reflect_component<TutorialMutent>("TutorialMutent");
    r.reflect_component<Dialogos>("Dialogos");
    register_chapter_goal_types(r);
}

}  // namespace gw
