// The terminal front end's picture of the running game, laid out on a grid of character cells
// from the shared scene view: the screen's buttons as a list and its texts in reading order, and
// in a level a top-down map of the arena with the HUD line. Nothing here touches the terminal,
// so the layout can be checked without one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/scene_view.hpp"

namespace gw::tui {

enum class Ink : uint8_t {
    Plain,
    Dim,
    Title,
    Selected,
    Wall,
    Low,
    Zombie,
    Dead,
    Player,
    Bar,
    Warn,
    Ally,   // NPCs on the player's side
    Enemy,  // NPCs against it
};

// One character cell: a UTF-8 code point (or a plain character) and its colour.
struct Cell {
    std::array<char, 5> glyph{' ', 0, 0, 0, 0};
    Ink ink = Ink::Plain;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The characters drawn for the map, bars and marks: box drawing and arrows on a UTF-8 terminal,
// plain ASCII anywhere else.
struct Glyphs {
    const char* wall;
    const char* low;
    const char* zombie;
    const char* dead;
    std::array<const char*, 8> facing;  // by yaw, clockwise from +z (north, up the map)
    const char* bar_full;
    const char* bar_empty;
    const char* star_on;
    const char* star_off;
    const char* pointer;  // the selected button
    const char* heart;
    const char* coin;
    const char* place;   // where the player is sent (a check point, a chapter's gate)
    const char* camera;  // the player camera, when it is out of the player's head
    static const Glyphs& utf8();
    static const Glyphs& ascii();
};

class Grid {
  public:
    Grid(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
    // Writes `text` (UTF-8) from column x, at most `max_cols` cells (to the right edge when < 0).
    // Returns the column after the last cell written. Control characters become spaces; on an
    // ASCII grid every other character becomes '?'.
    int put(int x, int y, std::string_view text, Ink ink = Ink::Plain, int max_cols = -1);
    void set(int x, int y, const char* glyph, Ink ink);
    void fill_row(int y, Ink ink);
    // Row y as text (for tests and for the terminal's own writes).
    std::string row(int y) const;
    bool ascii_only = false;

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_, height_;
    std::vector<Cell> cells_;
};

// Columns `text` takes (one per code point).
int columns(std::string_view text);
// Cuts `text` into lines of at most `width` columns, at spaces where it can; '\n' starts a line.
std::vector<std::string> wrap(std::string_view text, int width);

// One entry of the button list: the widget and what it reads.
struct ListEntry {
    const frontend::WidgetView* widget = nullptr;
    std::string label;      // text of the button, with its pictures (stars) after it
    bool pressable = true;  // false: shown for what it says (a locked level), pressing says so
};

// The screen's pressable buttons in draw order, with labels, and the level grid's locked levels
// among them. Buttons reading alike are numbered ("Page 1", "Page 2").
std::vector<ListEntry> button_list(const std::vector<frontend::WidgetView>& widgets,
                                   const Glyphs& glyphs);

// The texts a player sees (not under a panel, not the label of a listed button) and the fill
// bars, in reading order: top to bottom, and items at one height side by side on one line.
std::vector<std::string> screen_texts(const std::vector<frontend::WidgetView>& widgets,
                                      const Glyphs& glyphs, int width);

// The top-down map of the level into the grid's rectangle (x0, y0, w, h): north (+z) up, the
// arena fitted in with cells twice as tall as wide; walls, low cover, zombies and the player
// with a facing arrow.
void draw_map(Grid& grid, int x0, int y0, int w, int h, const frontend::WorldView& world,
              const Glyphs& glyphs);

// "♥ [██████░░░░]  62  Pistol 7|36  ◉ 1,250  kills 3/10  1:05  PAUSED"
std::string hud_line(const frontend::HudFacts& hud, const Glyphs& glyphs);

// What the terminal shows of one frame.
struct Screen {
    std::string scene;
    const std::vector<frontend::WidgetView>* widgets = nullptr;
    const frontend::WorldView* world = nullptr;  // null on a menu screen
    const std::vector<ListEntry>* buttons = nullptr;
    int selected = -1;   // index into buttons, -1: none
    std::string status;  // the answer to the last key (a press that did not take, ...)
    const frontend::AdsView* ads = nullptr;  // an open ad's card and the banners, drawn on top
};

// Lays out a whole screen: the menu layout, or the level layout when the world has a player.
// A grid smaller than 80 x 24 shows only a message saying so.
void draw_screen(Grid& grid, const Screen& screen, const Glyphs& glyphs);

inline constexpr int kMinWidth = 80, kMinHeight = 24;

}  // namespace gw::tui
