// Saving what the window shows as a PNG file.
#pragma once

#include <filesystem>

#include "picture_art.hpp"

namespace gw::play {

// The current framebuffer's w x h pixels, rows from the top.
Pixels read_framebuffer(int w, int h);
// Writes RGBA pixels as a PNG; throws naming the file when it cannot be written.
void write_png(const std::filesystem::path& file, const Pixels& pixels);

}  // namespace gw::play
