/*
 * Turns text into RGBA pixels with SDL_ttf and stamps lettering into existing pictures. The
 * constructor starts the library and opens both faces once; font then opens further sizes on
 * demand and keeps them until the destructor. render draws through that cache, and stamp returns a
 * function that calls render and blends the result.
 */
#include "text_renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gw::play {

TextRenderer::TextRenderer(std::string regular_font, std::string bold_font)
    : regular_(std::move(regular_font)), bold_(std::move(bold_font)) {
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL_ttf does not start: ") + TTF_GetError());
    font(16, false);  // fail early on a missing file
    font(16, true);
}

TextRenderer::~TextRenderer() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    TTF_Quit();  // balances the TTF_Init (SDL_ttf counts them)
}

// The cache owns the returned font, so callers must not close it. Clamping before the lookup lets
// sizes 400 and 900 share one entry.
TTF_Font* TextRenderer::font(int pixel_size, bool bold) {
    pixel_size = std::clamp(pixel_size, 1, 400);
    auto key = std::make_pair(pixel_size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = bold ? bold_ : regular_;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
    if (!f)
        throw std::runtime_error("cannot open the font " + file + ": " + TTF_GetError() +
                                 " (install fonts-dejavu-core)");
    fonts_.emplace(key, f);
    return f;
}

Pixels TextRenderer::render(std::string_view text, int pixel_size, int wrap_width, bool bold) {
    if (text.empty()) return {};
    TTF_Font* f = font(pixel_size, bold);
    // SDL_ttf wants a terminated string, which a string_view does not promise.
    const std::string s(text);
    const SDL_Color white{255, 255, 255, 255};
    // The unwrapped call does not break lines, so a newline also selects the wrapped one; its
    // width of 0 then breaks at newlines only.
    SDL_Surface* rendered =
        wrap_width > 0 || s.find('\n') != std::string::npos
            ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white,
                                             static_cast<Uint32>(std::max(wrap_width, 0)))
            : TTF_RenderUTF8_Blended(f, s.c_str(), white);
    if (!rendered) return {};
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order the
    // copy below takes over.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    Pixels out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than w * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The returned function keeps a pointer to this renderer and must not be used after it is gone.
TextStamp TextRenderer::stamp() {
    return [this](Pixels& into, std::string_view text, float cx, float cy, float height,
                  const Color& color) {
        Pixels glyphs = render(text, std::max(1, static_cast<int>(std::lround(height))), 0, true);
        // Shrink to fit the width when the lettering is wider than the picture.
        const float k = glyphs.width > into.width * 0.92f ? into.width * 0.92f / glyphs.width : 1.f;
        // Lettering 1000 wide for a picture 500 wide gets k = 0.46 and is drawn about 460 wide.
        // Empty text gives 0 x 0, so the loops do not run.
        const int w = static_cast<int>(glyphs.width * k), h = static_cast<int>(glyphs.height * k);
        const int x0 = static_cast<int>(cx - w * 0.5f), y0 = static_cast<int>(cy - h * 0.5f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Picks the nearest source pixel; min guards the last row and column against
                // rounding in the division.
                const Color g = glyphs.at(std::min(glyphs.width - 1, static_cast<int>(x / k)),
                                          std::min(glyphs.height - 1, static_cast<int>(y / k)));
                // A dark outline first, then the letter.
                if (g.a > 0) {
                    // The shadow falls on a spot the loops reach later, so a letter pixel there is
                    // drawn over it. The offset stays 3 pixels whatever the scale.
                    into.blend(x0 + x + 3, y0 + y + 3, Color{0, 0, 0, 0.7f}, g.a);
                    into.blend(x0 + x, y0 + y, color, g.a);
                }
            }
    };
}

}  // namespace gw::play
