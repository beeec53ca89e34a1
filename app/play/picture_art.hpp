// The game's pictures, drawn here from their names: the scenes name pictures ("button_green",
// "pistol_icon", "star_on") and this makes simple generated art for each, so the desktop window
// shows buttons, icons, bars and backgrounds rather than labelled boxes. Pure CPU work: pixels
// in, no GL, so it is cheap to test and the renderer only uploads the result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/math.hpp"

namespace gw::play {

// Straight (not premultiplied) RGBA, 8 bits each, rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Pixels() = default;
    Pixels(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    Color at(int x, int y) const;
    // Paints `c` over the pixel with `coverage` (0..1) of its alpha.
    void blend(int x, int y, const Color& c, float coverage);
};

// Writes a line of text into the pixels, centred on (cx, cy), `height` pixels tall. The art
// module has no fonts of its own; the text renderer hands one in.
using TextStamp = std::function<void(Pixels& into, std::string_view text, float cx, float cy,
                                     float height, const Color& color)>;

// Pixel size worth drawing for a picture of `size` canvas units: the proportions kept, the long
// side within 16..512.
void art_size_for(Vec2 size, int& width, int& height);

// The picture `name` drawn at width x height. Every name gets art: the game's own names get
// their look (buttons, bars, icons, backgrounds, the logo), any other a patterned tile whose
// colours come from the name. `stamp` may be empty (no lettering then).
Pixels draw_picture(std::string_view name, int width, int height, const TextStamp& stamp = {});

}  // namespace gw::play
