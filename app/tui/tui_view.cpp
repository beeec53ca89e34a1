/*
 * Turns a Screen into a Grid of character cells without touching the terminal. draw_screen()
 * blanks the grid and then takes one of two layouts: map, side panel and HUD line for a level, or
 * a button list beside the texts for a menu. button_list() and screen_texts() read the same
 * widgets and divide them, so that a pressable button's label stays out of the texts. Later writes
 * replace earlier ones in a cell, so the drawing order decides what stays visible, with ads last.
 */
#include "tui_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host/object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace gw::tui {

using frontend::WidgetView;

// The eight facings run clockwise from up in steps of 45 degrees; draw_map() indexes them by
// rounded yaw, so their order matters.
const Glyphs& Glyphs::utf8() {
    static const Glyphs g{"█", "▒", "Z", "x", {"↑", "↗", "→", "↘", "↓", "↙", "←", "↖"},
                          "█", "░", "★", "☆", "▶",
                          "♥", "◉", "◎", "◈"};
    return g;
}

// ASCII has no diagonal arrows, so the three facings on the right share one sign and the three on
// the left another.
const Glyphs& Glyphs::ascii() {
    static const Glyphs g{"#",  "+", "Z", "x", {"^", ">", ">", ">", "v", "<", "<", "<"},
                          "#",  "-", "*", ".", ">",
                          "HP", "$", "O", "C"};
    return g;
}

// ---------------------------------------------------------------------------------------------
// The grid

namespace {

// Length of the UTF-8 sequence starting with byte `c` (1 for a stray byte).
std::size_t sequence_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    // A plain ASCII byte, or a continuation byte (0x80 to 0xBF) met on its own. The length is
    // never 0, so loops that step by it always advance.
    return 1;
}

}  // namespace

Grid::Grid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void Grid::set(int x, int y, const char* glyph, Ink ink) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Cell& c = cells_[index(x, y)];
    c.glyph = {};
    // Up to four bytes of one code point; the fifth stays the terminating zero.
    std::memcpy(c.glyph.data(), glyph, strnlen(glyph, 4));
    c.ink = ink;
}

// Writes one code point per cell and returns the column after the last one. max_cols counts from
// x, and a negative value means up to the right edge: x 70 with max_cols 20 on an 80-column grid
// still stops at column 80.
int Grid::put(int x, int y, std::string_view text, Ink ink, int max_cols) {
    const int limit = max_cols < 0 ? width_ : std::min(width_, x + max_cols);
    std::size_t i = 0;
    while (i < text.size() && x < limit) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A sequence cut off by the end of the text is shortened to the bytes that are there,
        // which keeps the copy below inside the text.
        std::size_t n = std::min(sequence_length(c), text.size() - i);
        char glyph[5] = {0, 0, 0, 0, 0};
        if (c < 0x20 || c == 0x7F)
            glyph[0] = ' ';
        else if (n > 1 && ascii_only)
            glyph[0] = '?';
        else
            std::memcpy(glyph, text.data() + i, n);
        set(x, y, glyph, ink);
        i += n;
        ++x;
    }
    return x;
}

void Grid::fill_row(int y, Ink ink) {
    for (int x = 0; x < width_; ++x)
        set(x, y, " ", ink);
}

std::string Grid::row(int y) const {
    std::string out;
    for (int x = 0; x < width_; ++x)
        out += at(x, y).glyph.data();
    return out;
}

// Counts code points with the same step as Grid::put(), so widths measured here match the cells a
// text takes. Double-width characters and combining marks count as one each.
int columns(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++n)
        i += sequence_length(static_cast<unsigned char>(text[i]));
    return n;
}

// Splits at newlines first, then fills each paragraph word by word. Width 10 turns "press the
// button now" into "press the" and "button now", the second exactly 10 columns. Empty text and
// blank paragraphs give one empty line each; a width of 0 or less gives no lines at all.
std::vector<std::string> wrap(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        // Greedy fill by words; a word longer than the line is cut.
        std::string line;
        std::size_t i = 0;
        while (i < para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? sp : sp - i);
            i = sp == std::string_view::npos ? para.size() : sp + 1;
            // The open line is closed first to keep the order. The cut lands after exactly width
            // code points, which the loop condition guarantees the word has. At width 4,
            // "abcdefghij" leaves "abcd" and "efgh" as lines and "ij" to carry on as an ordinary
            // word.
            while (columns(word) > width) {
                if (!line.empty()) lines.push_back(std::move(line)), line.clear();
                std::size_t cut = 0;
                for (int c = 0; c < width; ++c)
                    cut += sequence_length(static_cast<unsigned char>(word[cut]));
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            if (word.empty()) continue;
            if (!line.empty() && columns(line) + 1 + columns(word) > width)
                lines.push_back(std::move(line)), line.clear();
            if (!line.empty()) line += ' ';
            line += word;
        }
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Screens

namespace {

// Star pictures as the game's art draws them: "stars_N" lights N + 1 of three.
std::string picture_marks(const std::string& name, const Glyphs& g) {
    // The length is tested before name[6] is read. "stars_1" gives two lit stars and one unlit.
    if (name.size() == 7 && name.starts_with("stars_") && name[6] >= '0' && name[6] <= '2') {
        const int lit = name[6] - '0' + 1;
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += i < lit ? g.star_on : g.star_off;
        return s;
    }
    if (name == "star_on") return g.star_on;
    if (name == "star_off") return g.star_off;
    return {};
}

std::string first_line(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

// Pages of the level grid wait off the reference canvas (1920 wide) until they slide in.
bool on_canvas(const UiRect& r) {
    const float x = r.center().x;
    return x >= 0 && x <= 1920;
}

}  // namespace

std::vector<ListEntry> button_list(const std::vector<WidgetView>& widgets, const Glyphs& glyphs) {
    std::vector<ListEntry> out;
    // These are pointers into widgets, matched below by a single index that moves forward only;
    // this relies on both having the same order.
    const std::vector<const WidgetView*> live = frontend::pressable(widgets);
    std::size_t next_live = 0;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetView* w = &widgets[i];
        const bool is_live = next_live < live.size() && live[next_live] == w;
        if (is_live) ++next_live;
        // A locked level has no button, but a player should still see the whole page of the
        // grid: it is listed where it stands, and pressing it only says so.
        if (!is_live) {
            const std::optional<frontend::LevelSlot> slot = frontend::level_slot(*w);
            if (slot && slot->locked && on_canvas(w->rect) && !frontend::obscured(widgets, i))
                out.push_back({w, std::to_string(slot->number) + " locked", false});
            continue;
        }
        frontend::ButtonFace face = frontend::face_of(widgets, i);
        std::string label = first_line(face.label);
        for (const std::string& p : face.pictures)
            if (std::string marks = picture_marks(p, glyphs); !marks.empty()) label += " " + marks;
        // A labelled toggle says what a press does; only a bare one shows its raw value.
        if (w->toggle && w->toggle->label_now().empty())
            label += w->toggle->is_on() ? " [on]" : " [off]";
        out.push_back({w, std::move(label)});
    }
    // Buttons that read alike (the page indicators) are numbered in screen order.
    std::vector<std::string> original;
    // The untouched labels are kept because the loop below renames entries as it goes. Three
    // entries reading "Page" become "Page 1", "Page 2" and "Page 3"; a label that occurs once
    // keeps its text.
    for (const ListEntry& e : out)
        original.push_back(e.label);
    for (std::size_t i = 0; i < out.size(); ++i) {
        int same = 0, place = 0;
        for (std::size_t j = 0; j < out.size(); ++j)
            if (original[j] == original[i]) {
                ++same;
                if (j <= i) ++place;
            }
        if (same > 1) out[i].label = original[i] + " " + std::to_string(place);
    }
    return out;
}

// Works in four steps: mark what the button list already says, collect the visible texts and bars,
// group them into rows by height, and wrap each row to the width.
std::vector<std::string> screen_texts(const std::vector<WidgetView>& widgets, const Glyphs& glyphs,
                                      int width) {
    // Texts inside a listed button, and the labels laid over one, are read in the list.
    std::vector<bool> in_button(widgets.size(), false);
    for (const WidgetView* w : frontend::pressable(widgets)) {
        const auto i = static_cast<std::size_t>(w - widgets.data());
        for (std::size_t j = i; j < w->end; ++j)
            in_button[j] = true;
        // A label may also be a later sibling laid over the button; it is taken as such only when
        // it has the same parent and exactly the text that face_of() found.
        const std::string label = frontend::face_of(widgets, i).label;
        for (std::size_t j = w->end; j < widgets.size(); ++j)
            if (widgets[j].text && widgets[j].object->parent() == w->object->parent() &&
                widgets[j].text->text() == label)
                in_button[j] = true;
    }
    struct Item {
        float top, left, mid;
        std::string text;
        bool block;  // a text of several lines stands on its own
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetView& w = widgets[i];
        if (in_button[i] || frontend::obscured(widgets, i)) continue;
        if (w.text && !w.text->text().empty() && w.text->color().a > 0) {
            items.push_back({w.rect.y + w.rect.height, w.rect.x, w.rect.center().y, w.text->text(),
                             w.text->text().find('\n') != std::string::npos});
        } else if (w.image && w.image->fill_amount() < 1.f && w.rect.width > 2 * w.rect.height) {
            // A fill bar (loading, health): ten cells.
            const int full = static_cast<int>(std::lround(w.image->fill_amount() * 10));
            std::string bar = "[";
            for (int k = 0; k < 10; ++k)
                bar += k < full ? glyphs.bar_full : glyphs.bar_empty;
            bar += "]";
            items.push_back({w.rect.y + w.rect.height, w.rect.x, w.rect.center().y, bar, false});
        }
    }
    // Larger y is higher on the screen, so descending middles read from top to bottom; the stable
    // sort keeps widget order between equals.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.mid > b.mid; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        // Each item is measured against the first of its row, not its neighbour, so a row cannot
        // drift downwards. With middles 500, 470 and 455 the second joins (30 apart) and the third
        // starts a new row (45 apart).
        if (!items[i].block)
            while (j < items.size() && !items[j].block && items[i].mid - items[j].mid < 40)
                ++j;
        std::vector<const Item*> row;
        for (std::size_t k = i; k < j; ++k)
            row.push_back(&items[k]);
        std::stable_sort(row.begin(), row.end(),
                         [](const Item* a, const Item* b) { return a->left < b->left; });
        std::string joined;
        for (const Item* it : row)
            joined += (joined.empty() ? "" : "  ") + it->text;
        for (std::string& l : wrap(joined, width))
            lines.push_back(std::move(l));
        i = j;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// The level

namespace {

struct Footprint {
    float x0, x1, z0, z1, y0, y1;
};

// Each world extent is the sum of the three half extents, weighted by how far their rotated axes
// point along it. A box with half extents of 1 turned 45 degrees about the vertical reaches 0.71 +
// 0.71, about 1.41, in x and z, so a slanted wall is drawn as its bounding rectangle.
Footprint footprint(const frontend::SolidBox& b) {
    const Vec3 ax = b.rotation * Vec3::right(), ay = b.rotation * Vec3::up(),
               az = b.rotation * Vec3::forward();
    const Vec3& h = b.half_extents;
    auto extent = [&](float Vec3::*axis) {
        return std::fabs(ax.*axis) * h.x + std::fabs(ay.*axis) * h.y + std::fabs(az.*axis) * h.z;
    };
    const float ex = extent(&Vec3::x), ey = extent(&Vec3::y), ez = extent(&Vec3::z);
    return {b.center.x - ex, b.center.x + ex, b.center.z - ez,
            b.center.z + ez, b.center.y - ey, b.center.y + ey};
}

}  // namespace

// Draws from the bottom layer up into the rectangle at (x0, y0): solids, goals, dead then living
// zombies, camera, dead then living NPCs, and the player. A cell holds one sign, so the last
// writer wins.
void draw_map(Grid& grid, int x0, int y0, int w, int h, const frontend::WorldView& world,
              const Glyphs& g) {
    if (w <= 0 || h <= 0) return;
    const float feet = world.figures.empty() ? 0.f : world.figures.front().position.y;
    // The arena: every solid at body height, else some way around the player.
    float lo_x = 1e30f, hi_x = -1e30f, lo_z = 1e30f, hi_z = -1e30f;
    for (const auto& b : world.solids) {
        Footprint f = footprint(b);
        lo_x = std::min(lo_x, f.x0), hi_x = std::max(hi_x, f.x1);
        lo_z = std::min(lo_z, f.z0), hi_z = std::max(hi_z, f.z1);
    }
    // Still inverted only when there were no solids; the map then covers 40 by 40 metres.
    if (lo_x > hi_x) {
        const Vec3 p = world.figures.empty() ? Vec3{} : world.figures.front().position;
        lo_x = p.x - 20, hi_x = p.x + 20, lo_z = p.z - 20, hi_z = p.z + 20;
    }
    // Metres per column; a row is twice as tall as a column is wide.
    const float per_col = std::max({(hi_x - lo_x) / static_cast<float>(w),
                                    (hi_z - lo_z) / (2.f * static_cast<float>(h)), 1e-3f});
    const float per_row = 2 * per_col;
    const float mid_x = (lo_x + hi_x) / 2, mid_z = (lo_z + hi_z) / 2;
    const float left = mid_x - per_col * static_cast<float>(w) / 2;
    const float top = mid_z + per_row * static_cast<float>(h) / 2;
    auto col_of = [&](float x) { return static_cast<int>(std::floor((x - left) / per_col)); };
    // Rows count downwards while z grows upwards on the map, hence top minus z.
    auto row_of = [&](float z) { return static_cast<int>(std::floor((top - z) / per_row)); };
    auto in = [&](int c, int r) { return c >= 0 && r >= 0 && c < w && r < h; };

    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            grid.set(x0 + c, y0 + r, " ", Ink::Plain);
    // Low cover first, so that walls win where both stand.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& b : world.solids) {
            Footprint f = footprint(b);
            // Floors and roofs are not in the way.
            if (f.y1 <= feet + 0.25f || f.y0 >= feet + 2.2f) continue;
            // Cover is what ends less than 1.3 above the feet: with feet at 0, a crate from 0 to 1
            // is low and a box from 0 to 3 is a wall.
            const bool low = f.y1 < feet + 1.3f;
            if (low != (pass == 0)) continue;
            // Every cell the footprint overlaps; a thin wall still takes its row or column.
            const int c0 = col_of(f.x0), c1 = std::max(c0, col_of(f.x1 - 1e-4f));
            // The small offset keeps a box that ends exactly on a cell border out of the next
            // cell, and max keeps at least one row. Since z runs against the rows, f.z1 gives the
            // first row and f.z0 the last.
            const int r0 = row_of(f.z1), r1 = std::max(r0, row_of(f.z0 + 1e-4f));
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (in(c, r))
                        grid.set(x0 + c, y0 + r, low ? g.low : g.wall, low ? Ink::Low : Ink::Wall);
        }
    // Places to go, under the figures.
    for (const auto& m : world.markers) {
        const int c = col_of(m.center.x), r = row_of(m.center.z);
        if (in(c, r)) grid.set(x0 + c, y0 + r, g.place, Ink::Title);
    }
    // The dead under the living, the player on top.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& f : world.figures) {
            const bool zombie = f.kind == frontend::Figure::Kind::Zombie ||
                                f.kind == frontend::Figure::Kind::TrainingZombie;
            if (!zombie || f.dead != (pass == 0)) continue;
            const int c = col_of(f.position.x), r = row_of(f.position.z);
            if (in(c, r))
                grid.set(x0 + c, y0 + r, f.dead ? g.dead : g.zombie,
                         f.dead ? Ink::Dead : Ink::Zombie);
        }
    // In third person the map shows where the camera looks from, under the player.
    if (world.camera && !world.camera->mode.empty() && world.camera->mode != "first person") {
        const int c = col_of(world.camera->eye.x), r = row_of(world.camera->eye.z);
        if (in(c, r)) grid.set(x0 + c, y0 + r, g.camera, Ink::Dim);
    }
    // NPCs with their facing: allies and enemies told apart by colour.
    auto facing = [&](float yaw) {
        // The double fmod brings negative yaws into the circle too, and the last % 8 folds a
        // rounded 8 back to 0. A yaw of -90 becomes 270 and picks entry 6, left; 350 rounds to 8
        // and picks entry 0, up.
        return g.facing[static_cast<std::size_t>(
            static_cast<int>(std::lround(std::fmod(std::fmod(yaw, 360.f) + 360.f, 360.f) / 45.f)) %
            8)];
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& f : world.figures) {
            const bool npc =
                f.kind == frontend::Figure::Kind::Ally || f.kind == frontend::Figure::Kind::Enemy;
            if (!npc || f.dead != (pass == 0)) continue;
            const int c = col_of(f.position.x), r = row_of(f.position.z);
            if (!in(c, r)) continue;
            if (f.dead)
                grid.set(x0 + c, y0 + r, g.dead, Ink::Dead);
            else
                grid.set(x0 + c, y0 + r, facing(f.yaw),
                         f.kind == frontend::Figure::Kind::Ally ? Ink::Ally : Ink::Enemy);
        }
    // Drawn last so that no other sign hides the player. Only the first figure is looked at, so
    // the player has to lead the list to appear.
    if (!world.figures.empty() && world.figures.front().kind == frontend::Figure::Kind::Player) {
        const auto& p = world.figures.front();
        const float yaw = world.player.present ? world.player.yaw : p.yaw;
        const int dir =
            static_cast<int>(std::lround(std::fmod(std::fmod(yaw, 360.f) + 360.f, 360.f) / 45.f)) %
            8;
        const int c = col_of(p.position.x), r = row_of(p.position.z);
        if (in(c, r))
            grid.set(x0 + c, y0 + r, g.facing[static_cast<std::size_t>(dir)],
                     p.dead ? Ink::Dead : Ink::Player);
    }
}

// Optional parts are appended only when they have something to say, so the line changes length
// with the state. Death outranks the pause, and also hides the out-of-ammo hint.
std::string hud_line(const frontend::HudFacts& hud, const Glyphs& g) {
    std::string s = std::string(g.heart) + " [";
    // A health of 0.64 fills 6 of the ten cells. The number after the bar is rounded up instead,
    // so the last fraction of a hit point still reads as 1 and not 0.
    const int full = static_cast<int>(std::lround(std::clamp(hud.health, 0.f, 1.f) * 10));
    for (int k = 0; k < 10; ++k)
        s += k < full ? g.bar_full : g.bar_empty;
    char buf[64];
    std::snprintf(buf, sizeof buf, "] %3d", static_cast<int>(std::ceil(hud.hit_points)));
    s += buf;
    if (!hud.weapon.empty()) {
        s += "  ";
        s += hud.weapon;
        std::snprintf(buf, sizeof buf, " %d|%d", hud.clip, hud.reserve);
        s += buf;
        if (hud.reloading) s += " reloading";
    }
    if (!hud.coins.empty()) {
        s += "  ";
        s += g.coin;
        s += " ";
        s += hud.coins;
    }
    if (hud.kill_target > 0) {
        std::snprintf(buf, sizeof buf, "  kills %d/%d", hud.kills, hud.kill_target);
        s += buf;
    }
    if (hud.level_seconds > 0) {
        const int secs = static_cast<int>(hud.level_seconds);
        std::snprintf(buf, sizeof buf, "  %d:%02d", secs / 60, secs % 60);
        s += buf;
    }
    if (hud.out_of_ammo() && !hud.dead) {
        s += "  ";
        s += frontend::kOutOfAmmoHint;
    }
    if (!hud.view.empty() && hud.view != "first person") {
        s += "  ";
        s += hud.view;
    }
    if (!hud.save_notice.empty()) {
        s += "  ";
        s += hud.save_notice;
    }
    if (hud.dead)
        s += "  DEAD";
    else if (hud.paused)
        s += "  PAUSED";
    return s;
}

namespace {

// The button list in the rectangle (x, y, w, h), scrolled to keep the selection in view.
void draw_list(Grid& grid, int x, int y, int w, int h, const Screen& s, const Glyphs& g) {
    if (!s.buttons || h <= 0) return;
    const int n = static_cast<int>(s.buttons->size());
    // No scroll position is stored; the offset follows from the selection alone. It stays 0 while
    // the selection fits, and after that the selection sits on the bottom row. With 10 rows and
    // entry 12 selected, entries 3 to 12 are shown.
    const int first = s.selected >= h ? s.selected - h + 1 : 0;
    for (int i = first; i < n && i - first < h; ++i) {
        const bool on = i == s.selected;
        const int row = y + i - first;
        const Ink ink = on ? Ink::Selected : Ink::Plain;
        grid.put(x, row, on ? g.pointer : " ", ink, 2);
        grid.put(x + 1, row, " ", ink, 1);
        grid.put(x + 2, row, (*s.buttons)[static_cast<std::size_t>(i)].label, ink, w - 2);
    }
    if (first > 0) grid.put(x + w - 1, y, "^", Ink::Dim, 1);
    if (first + h < n) grid.put(x + w - 1, y + h - 1, "v", Ink::Dim, 1);
}

void draw_texts(Grid& grid, int x, int y, int w, int h, const Screen& s, const Glyphs& g) {
    if (!s.widgets) return;
    std::vector<std::string> lines = screen_texts(*s.widgets, g, w);
    for (int i = 0; i < h && i < static_cast<int>(lines.size()); ++i)
        grid.put(x, y + i, lines[static_cast<std::size_t>(i)], Ink::Plain, w);
}

// A banner is a strip across the top or bottom of the body; an open full-screen ad a card over
// the whole body, which is all the player sees until it closes.
void draw_ads(Grid& grid, const frontend::AdsView& ads) {
    const int W = grid.width(), H = grid.height();
    for (const frontend::AdBannerView& b : ads.banners) {
        // Row 1 is just under the title and H - 3 is the last body row, so the title and the two
        // bottom rows stay readable.
        const int row = b.top ? 1 : H - 3;
        grid.fill_row(row, Ink::Bar);
        grid.put(1, row, "AD banner  " + b.network + "  " + b.placement, Ink::Bar, W - 2);
    }
    if (!ads.card) return;
    const frontend::AdCardView& c = *ads.card;
    for (int r = 1; r < H - 1; ++r)
        grid.fill_row(r, Ink::Title);
    const int mid = H / 2;
    auto centred = [&](int row, const std::string& text, Ink ink) {
        grid.put(std::max(0, (W - columns(text)) / 2), row, text, ink, W);
    };
    centred(mid - 3, "ADVERTISEMENT", Ink::Title);
    centred(mid - 1, c.network + "  " + c.kind + "  (" + c.placement + ")", Ink::Title);
    if (c.closable) {
        centred(mid + 2, "[ Close ad ]", Ink::Selected);
    } else {
        char buf[48];
        std::snprintf(buf, sizeof buf, "closes in %d s",
                      static_cast<int>(std::ceil(c.seconds_left)));
        centred(mid + 2, buf, Ink::Title);
    }
    grid.fill_row(H - 1, Ink::Dim);
    grid.put(1, H - 1, c.closable ? "Enter close the ad  q quit" : "the ad is playing  q quit",
             Ink::Dim);
}

}  // namespace

// Each frame is built from blank, so nothing of the previous one can linger. The world, buttons,
// widgets and ads may each be null, and their part is then left out.
void draw_screen(Grid& grid, const Screen& s, const Glyphs& g) {
    const int W = grid.width(), H = grid.height();
    for (int r = 0; r < H; ++r)
        grid.fill_row(r, Ink::Plain);
    if (W < kMinWidth || H < kMinHeight) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Terminal too small: %d x %d. Gravewick needs %d x %d.", W,
                      H, kMinWidth, kMinHeight);
        auto lines = wrap(buf, W);
        for (int i = 0; i < H && i < static_cast<int>(lines.size()); ++i)
            grid.put(0, i, lines[static_cast<std::size_t>(i)], Ink::Warn);
        return;
    }
    const bool level = s.world && s.world->player.present;
    grid.fill_row(0, Ink::Title);
    grid.put(1, 0, "Gravewick", Ink::Title);
    grid.put(11, 0, s.scene, Ink::Title, W - 12);
    if (level) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "zombies %zu", s.world->live_zombies);
        grid.put(W - 1 - columns(buf), 0, buf, Ink::Title);
        // The map's legend, on the title row where it fits between the scene and the count.
        const std::string legend = std::string(g.wall) + " wall " + g.low + " cover " + g.zombie +
                                   " zombie " + g.dead + " dead " + g.place + " goal";
        // Leaves three columns after the scene name and two before the count. On 80 columns, a
        // scene name of 7 and "zombies 5" leave 21 to 68, which is 47 columns and enough for a
        // legend of 37.
        const int from = 11 + columns(s.scene) + 3, to = W - 1 - columns(buf) - 2;
        if (to - from >= columns(legend)) {
            grid.put(from, 0, legend, Ink::Title);
            // Where armed people walk the map, their arrows' colours say whose side they are on.
            bool npcs = false;
            for (const auto& f : s.world->figures)
                npcs = npcs || f.kind == frontend::Figure::Kind::Ally ||
                       f.kind == frontend::Figure::Kind::Enemy;
            const std::string up = g.facing[0];
            // The width of three arrows with their words and gaps, 19 columns for one-column
            // arrows; the loop's steps add up to the same, 6 + 7 + 6. Either all three are shown
            // or none.
            const int keys = columns(up) * 3 + columns(" you  ally  foe") + 1;
            int x = from + columns(legend) + 1;
            if (npcs && to - x >= keys)
                for (const auto& [text, ink] : {std::pair<const char*, Ink>{"you", Ink::Player},
                                                {"ally", Ink::Ally},
                                                {"foe", Ink::Enemy}}) {
                    grid.put(x, 0, up, ink);
                    grid.put(x + columns(up) + 1, 0, text, Ink::Title);
                    x += columns(up) + 1 + columns(text) + 1;
                }
        }
    }
    // The title, the HUD or status row and the key row take the other three: with 24 rows the body
    // is rows 1 to 21.
    const int body_top = 1, body_rows = H - 3;
    if (level) {
        // The side panel gets 27 columns after a free one: on 80 columns the map takes 0 to 51 and
        // the panel 53 to 79.
        const int map_w = W - 28;
        draw_map(grid, 0, body_top, map_w, body_rows, *s.world, g);
        const int side = map_w + 1, side_w = W - side;
        // Buttons get at most half the body so that the texts keep room. With 21 body rows and 15
        // buttons, the list takes 10 rows, one stays blank and the texts get the last 10.
        const int list_rows =
            std::min<int>(body_rows / 2, s.buttons ? static_cast<int>(s.buttons->size()) : 0);
        draw_list(grid, side, body_top, side_w, list_rows, s, g);
        draw_texts(grid, side, body_top + list_rows + (list_rows > 0 ? 1 : 0), side_w,
                   body_rows - list_rows - 1, s, g);
        grid.put(0, H - 2, hud_line(s.world->hud, g), s.world->hud.dead ? Ink::Warn : Ink::Bar);
        // The keys, spaced out where the terminal is wide enough and close together where not.
        const std::string_view keys =
            W >= 91 ? "WASD move  arrows turn  space fire  r reload  f use  c camera  p pause  "
                      "Enter press  q quit"
                    : "WASD move arrows turn space fire r reload f use c cam p pause Enter press q "
                      "quit";
        grid.put(0, H - 1, s.status.empty() ? keys : std::string_view(s.status),
                 s.status.empty() ? Ink::Dim : Ink::Warn);
    } else {
        const int list_w = 30;
        draw_list(grid, 1, body_top + 1, list_w - 1, body_rows - 1, s, g);
        draw_texts(grid, list_w + 2, body_top + 1, W - list_w - 3, body_rows - 1, s, g);
        if (!s.status.empty())
            grid.put(1, H - 2, s.status, Ink::Warn);
        else if (s.world && !s.world->hud.save_notice.empty())
            grid.put(1, H - 2, std::string(s.world->hud.save_notice), Ink::Warn);
        grid.put(1, H - 1, "arrows select  Enter press  q quit", Ink::Dim);
    }
    // Drawn over the finished screen, since an open card has to hide the list and the texts.
    if (s.ads) draw_ads(grid, *s.ads);
}

}  // namespace gw::tui
