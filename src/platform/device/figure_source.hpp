// How a character describes itself to the front ends: what kind of figure it is, its health and
// what it is doing. The player, the zombies and the NPCs implement it, so a front end draws them
// without knowing the game's types.
#pragma once

#include <string_view>

namespace gw {

enum class FigureKind { Player, Zombie, TrainingZombie, Ally, Enemy };

struct FigureFacts {
    FigureKind kind = FigureKind::Zombie;
    float health = 1;  // 0..1
    bool dead = false;
    // What it is doing and whom it fights (NPCs); views valid until the next frame.
    std::string_view state;
    std::string_view target;
};

class FigureSource {
  public:
    virtual FigureFacts figure_facts() const = 0;

  protected:
    ~FigureSource() = default;
};

}  // namespace gw
