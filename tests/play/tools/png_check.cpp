// Checks a screenshot is a real picture: enough distinct colours, and a region that differs
// from another (the logo from the background).
//   png_check FILE MIN_COLOURS [AX0 AY0 AX1 AY1  BX0 BY0 BX1 BY1]
// Regions are fractions of the image (0..1, origin top left). Exit 0 when it holds, 1 when not,
// 2 for an unreadable file. Prints what it measured.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean mean_of(const std::vector<unsigned char>& px, unsigned w, unsigned h, const double* f) {
    const unsigned x0 = static_cast<unsigned>(f[0] * w), y0 = static_cast<unsigned>(f[1] * h);
    const unsigned x1 = static_cast<unsigned>(f[2] * w), y1 = static_cast<unsigned>(f[3] * h);
    Mean m;
    double n = 0;
    for (unsigned y = y0; y < y1 && y < h; ++y)
        for (unsigned x = x0; x < x1 && x < w; ++x) {
            const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            m.r += p[0], m.g += p[1], m.b += p[2];
            ++n;
        }
    if (n > 0) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 11) {
        std::fprintf(stderr, "usage: png_check FILE MIN_COLOURS [8 region fractions]\n");
        return 2;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, argv[1])) {
        std::fprintf(stderr, "png_check: cannot read %s\n", argv[1]);
        return 2;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        std::fprintf(stderr, "png_check: cannot decode %s\n", argv[1]);
        return 2;
    }
    std::set<unsigned> colours;
    for (std::size_t i = 0; i < px.size(); i += 4)
        colours.insert(static_cast<unsigned>(px[i]) << 16 | px[i + 1] << 8 | px[i + 2]);
    const std::size_t want = static_cast<std::size_t>(std::atol(argv[2]));
    std::printf("%s: %ux%u, %zu distinct colours (want %zu)\n", argv[1], img.width, img.height,
                colours.size(), want);
    bool ok = colours.size() >= want;
    if (argc == 11) {
        double f[8];
        for (int i = 0; i < 8; ++i)
            f[i] = std::atof(argv[3 + i]);
        const Mean a = mean_of(px, img.width, img.height, f);
        const Mean b = mean_of(px, img.width, img.height, f + 4);
        const double d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
        std::printf(
            "region A mean %.0f %.0f %.0f, region B mean %.0f %.0f %.0f, difference %.0f "
            "(want 60 or more)\n",
            a.r, a.g, a.b, b.r, b.g, b.b, d);
        ok = ok && d >= 60;
    }
    return ok ? 0 : 1;
}
