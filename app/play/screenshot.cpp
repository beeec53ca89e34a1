/*
 * Copies the back buffer into top-down RGBA pixels and encodes such pixels as an 8-bit PNG through
 * libpng. The read needs a current GL context and belongs before the buffer swap, which leaves the
 * back buffer undefined. The writer holds its file and libpng structs for one call and reports
 * failure by throwing.
 */
#include "screenshot.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "gl.hpp"

namespace gw::play {

Pixels read_framebuffer(int w, int h) {
    Pixels out(w, h);
    std::vector<uint8_t> rows(out.rgba.size());
    // Packs rows without padding, which the w * 4 stride below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom row; the file wants the top row first.
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;  // the window is opaque whatever alpha the blending left
    return out;
}

void write_png(const std::filesystem::path& file, const Pixels& px) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!f)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                                 std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot start for " + file.string());
    }
    // libpng reports an error by jumping back here with a non-zero value, so this branch cleans up
    // for the libpng calls below it; f closes the file as the exception unwinds.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write the screenshot " + file.string());
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(px.width), static_cast<png_uint_32>(px.height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < px.height; ++y)
        png_write_row(png, px.rgba.data() + static_cast<std::size_t>(y) * px.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, and the deleter drops the result of fclose.
    if (std::fflush(f.get()) != 0)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                                 std::strerror(errno));
}

}  // namespace gw::play
