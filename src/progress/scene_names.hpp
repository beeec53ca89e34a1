// The scenes the game loads by name. The splash scene is not among them: it is the first scene
// of the build's list, the one the game opens with, and nothing loads it by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/persist/progress_store.hpp"
#include "progress/progress_keys.hpp"

namespace gw::scenes {

inline constexpr std::string_view HomeScreen = "HomeScreen";              // main menu
inline constexpr std::string_view LevelSelection = "LevelSelection";      // paged level grid
inline constexpr std::string_view GunSelection = "GunSelection";          // weapon store
inline constexpr std::string_view GamePlay = "GamePlay";                  // a level of play
inline constexpr std::string_view GamePlayTutorial = "GamePlayTutorial";  // the tutorial level
inline constexpr std::string_view CutScenes = "CutScenes";                // story cutscene
inline constexpr std::string_view Outpost = "Outpost";  // free play's second arena

// The tutorial goes in front of play until it was played once: `next` when
// "Is_GamePlayTutorial_Played" is not 0, else "GamePlayTutorial". The free-play button passes
// "GamePlay", a level pick and the end of a cutscene "GunSelection".
inline std::string tutorial_first(const persist::ProgressStore& prefs, std::string_view next) {
    return std::string(prefs.get_int(keys::Is_GamePlayTutorial_Played, 0) != 0 ? next
                                                                               : GamePlayTutorial);
}

}  // namespace gw::scenes
