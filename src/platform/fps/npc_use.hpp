// The player's use command on NPCs: on the frame `use` is pressed, a short ray from the view
// finds the NPC looked at (or the one standing on the view point) and sends it the command.
#pragma once

namespace gw {

class FPSPlayer;
class NPCBrain;

// Metres the use ray reaches.
inline constexpr float kUseDistance = 2.5f;

// The NPC brain the player's view points at within kUseDistance, or whose collider holds the
// view point; null when none. Walls and props in between block it.
NPCBrain* npc_in_use_reach(FPSPlayer& player);
// The use command: command_by_player() on npc_in_use_reach(player). Returns the brain used.
NPCBrain* use_npc(FPSPlayer& player);

}  // namespace gw
