// Every key the game keeps in the progress store, spelled exactly as stored. Nothing else in
// the game writes a literal key: scenes hand over to each other only through these.
#pragma once

#include <string>
#include <string_view>

namespace gw::keys {

// Level mode flag: 1 when the coming level was picked in the level selection.
inline constexpr std::string_view isLevelSelection = "isLevelSelection";
// Level index to play in level mode (zero-based).
inline constexpr std::string_view SelectedLevel = "SelectedLevel";
// Levels cleared in order; also the highest open level.
inline constexpr std::string_view ClearedLevel = "ClearedLevel";
// 1 once the first win outside story mode happened.
inline constexpr std::string_view isPlayed = "isPlayed";
// Smoothed level completion time in seconds (float).
inline constexpr std::string_view LastLevelTime = "LastLevelTime";
// Global difficulty counter, never reset.
inline constexpr std::string_view gameLvl = "gameLvl";
// Story mode flag.
inline constexpr std::string_view StoryMode = "StoryMode";
// Current story chapter.
inline constexpr std::string_view StoryIndex = "StoryIndex";
// 1 after the last story chapter was won.
inline constexpr std::string_view StoryIndex_complete = "StoryIndex_complete";
// Story-mode level starts so far.
inline constexpr std::string_view StoryModePlayCount = "StoryModePlayCount";
// 1 once the tutorial reached its success panel.
inline constexpr std::string_view Is_GamePlayTutorial_Played = "Is_GamePlayTutorial_Played";
// 1 once the user agreed to the privacy terms.
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
// 1 after the gun keys were written in the preferences save mode.
inline constexpr std::string_view isGunsDataSaved = "isGunsDataSaved";

// Stars of a level: "levelStart" followed directly by the level index.
inline constexpr std::string_view levelStartPrefix = "levelStart";
inline std::string levelStart(int levelIndex) {
    return std::string(levelStartPrefix) + std::to_string(levelIndex);
}

// Per-gun keys of the preferences save mode: "GunsData_" + gun index + suffix.
inline constexpr std::string_view GunsDataPrefix = "GunsData_";
inline constexpr std::string_view DamageSuffix = "_Damage";                // int
inline constexpr std::string_view ClipCapacitySuffix = "_ClipCapacity";    // int
inline constexpr std::string_view AmmoSuffix = "_Ammo";                    // int
inline constexpr std::string_view FireRateSuffix = "_FireRate";            // float
inline constexpr std::string_view IsGunBaughtedSuffix = "_IsGunBaughted";  // float, 1.0 or 0.0
inline std::string GunsData(int gunIndex, std::string_view suffix) {
    return std::string(GunsDataPrefix) + std::to_string(gunIndex) + std::string(suffix);
}

// What "LastLevelTime" reads as for the star rule when no level was won yet: the largest
// finite float.
inline constexpr float kNoLastLevelTime = 3.4028235e38f;

}  // namespace gw::keys
