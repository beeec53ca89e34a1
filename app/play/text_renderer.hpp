// Lettering with a real font through SDL2_ttf: a text at a pixel size becomes straight RGBA
// pixels (white, tinted when drawn), wrapped to a width when asked.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "picture_art.hpp"

struct _TTF_Font;

namespace gw::play {

class TextRenderer {
  public:
    // Opens the font files; throws naming the file when one cannot be opened.
    TextRenderer(std::string regular_font, std::string bold_font);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `text` in white at `pixel_size` (1..400), lines broken at '\n' and, when wrap_width > 0,
    // at spaces to stay within that many pixels. Empty text: 0 x 0 pixels.
    Pixels render(std::string_view text, int pixel_size, int wrap_width = 0, bool bold = false);

    // Stamps a line into existing pixels (the art's lettering: the logo's name).
    TextStamp stamp();

  private:
    _TTF_Font* font(int pixel_size, bool bold);

    std::string regular_, bold_;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
};

}  // namespace gw::play
