/*
 * Registers the four component types of the home menu with the given registry, each under the same
 * name as its class.
 */
#include "menus/arena_choice.hpp"
#include "menus/comfort_panel.hpp"
#include "menus/home_screen.hpp"
#include "menus/switch_panels.hpp"
#include "menus/types.hpp"

namespace gw {

void register_home_types(TypeRegistry& r) {
    r.reflect_component<HomeScreen>("HomeScreen");
    r.reflect_component<SwitchPanels>("SwitchPanels");
    r.reflect_component<ComfortPanel>("ComfortPanel");
    r.reflect_component<ArenaChoice>("ArenaChoice");
}

}  // namespace gw
