/*
 * Gives the registry a text name for nine NPCState values and then the AI component under the name
 * "AI".
 */
#include "npc/types.hpp"

#include "npc/ai.hpp"

namespace gw {

void register_npc_types(TypeRegistry& r) {
    // The name table is written by hand, so a renamed or added state has to be changed here as
    // well.
    r.enumeration<NPCState>("NPCState", {{"Inert", NPCState::Inert},
                                         {"Spawning", NPCState::Spawning},
                                         {"Watch", NPCState::Watch},
                                         {"Patrol", NPCState::Patrol},
                                         {"Follow", NPCState::Follow},
                                         {"Travel", NPCState::Travel},
                                         {"Attack", NPCState::Attack},
                                         {"Search", NPCState::Search},
                                         {"Dead", NPCState::Dead}});
    r.reflect_component<AI>("AI");
}

}  // namespace gw
