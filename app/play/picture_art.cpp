/*
 * Paints the game's 2D pictures from code, choosing the look by the picture's name. art_size_for()
 * works out a pixel size; draw_picture() makes a canvas of a given size, wraps it in a Painter and
 * runs the first branch that matches the name. The branches and the helpers above them stack
 * shapes from back to front, and each shape goes through Painter::shape() or the gradient fill
 * into Pixels::blend(). Positions are mostly fractions of the canvas, so one drawing serves many
 * sizes. A name without a branch gets a tile coloured from its hash.
 */
#include "picture_art.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace gw::play {

namespace {

// Takes channels as 0 to 255 but alpha as 0 to 1.
constexpr Color rgb(int r, int g, int b, float a = 1.f) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
}

bool has(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

uint32_t hash_of(std::string_view s) {
    // Mixes in one byte at a time and wraps at 32 bits, so a name gives the same value on every
    // run. The cast to uint8_t keeps that true whether char is signed or not.
    uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

Color shade(const Color& c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f),
            std::clamp(c.b * f, 0.f, 1.f), c.a};
}

// Shapes are given by signed distance functions in pixels (negative inside); each is painted by
// visiting its bounding box, with one pixel of antialiasing at the edge.
struct Painter {
    Pixels& px;

    float w() const { return static_cast<float>(px.width); }
    float h() const { return static_cast<float>(px.height); }

    template <class Sdf, class Paint>
    void shape(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint) {
        // The box grows by a pixel on each side to hold the soft edge, then is cut to the canvas.
        // That lets callers pass shapes that lie partly or wholly outside.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int ix1 = std::min(px.width, static_cast<int>(std::ceil(x1)) + 1);
        const int iy1 = std::min(px.height, static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                // Distances are measured at pixel centres, so pixel 0 is sampled at 0.5.
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                const float d = sdf(fx, fy);
                // Turns distance into coverage: 0.5 or more inside gives 1, exactly on the edge
                // 0.5, and 0.2 outside gives 0.3. A rectangle of radius 0 over the whole canvas
                // has its border pixel centres 0.5 inside, so it fills them completely.
                const float cover = std::clamp(0.5f - d, 0.f, 1.f);
                if (cover > 0) px.blend(x, y, paint(fx, fy, d), cover);
            }
    }

    // A rounded rectangle; `paint` sees the point and the distance inside.
    template <class Paint>
    void round_rect(float x0, float y0, float x1, float y1, float r, Paint paint) {
        // A radius over half the shorter side would turn the inner half sizes below negative, so
        // it is reduced; a very large radius therefore gives a pill or a circle.
        r = std::min({r, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
        shape(
            x0, y0, x1, y1,
            [=](float x, float y) {
                // The shape is an inner rectangle of half size hx by hy grown by r. For a square
                // from 0 to 10 with r = 2, hx is 3; the point (12, 5) has qx = 4 and qy = -3, so
                // the result is 4 + 0 - 2 = 2 pixels outside. The min() term supplies the negative
                // distance when the point is within the inner rectangle.
                const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
            },
            paint);
    }
    void round_rect(float x0, float y0, float x1, float y1, float r, const Color& c) {
        round_rect(x0, y0, x1, y1, r, [&](float, float, float) { return c; });
    }

    void circle(float cx, float cy, float r, const Color& c) {
        shape(
            cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
            [&](float, float, float) { return c; });
    }
    // Here thickness is half the width of the band: r = 10 with thickness 2 covers radii 8 to 12.
    // In line() it is the full width.
    void ring(float cx, float cy, float r, float thickness, const Color& c) {
        shape(
            cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness,
            [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness; },
            [&](float, float, float) { return c; });
    }
    // A thick line with round ends.
    void line(float ax, float ay, float bx, float by, float thickness, const Color& c) {
        const float t = thickness * 0.5f;
        shape(
            std::min(ax, bx) - t, std::min(ay, by) - t, std::max(ax, bx) + t, std::max(ay, by) + t,
            [=](float x, float y) {
                // k is how far along the segment the nearest point lies, clamped so that the ends
                // come out round. When both ends coincide, len2 is 0 and k stays 0, which draws a
                // dot and avoids the division.
                const float px_ = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
                const float len2 = dx * dx + dy * dy;
                const float k = len2 > 0 ? std::clamp((px_ * dx + py * dy) / len2, 0.f, 1.f) : 0;
                return std::hypot(px_ - dx * k, py - dy * k) - t;
            },
            [&](float, float, float) { return c; });
    }
    // A closed polygon (any winding), even-odd inside test.
    void polygon(std::vector<Vec2> pts, const Color& c) {
        // The box starts inside out so that the first point sets all four sides. With no points it
        // stays that way and shape() visits nothing.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& p : pts)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
            y1 = std::max(y1, p.y);
        shape(
            x0, y0, x1, y1,
            [&](float x, float y) {
                float best = 1e9f;
                bool inside = false;
                // j trails i by one and starts at the last point, so the first edge closes the
                // polygon.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const Vec2 a = pts[j], b = pts[i];
                    const float dx = b.x - a.x, dy = b.y - a.y;
                    const float len2 = dx * dx + dy * dy;
                    const float k =
                        len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.f, 1.f)
                                 : 0;
                    // best collects the shortest distance to any edge and has no sign of its own;
                    // the inside flag supplies the sign at the end.
                    best = std::min(best, std::hypot(x - a.x - dx * k, y - a.y - dy * k));
                    // Each edge crossed by a ray from the point towards +x flips the flag, so an
                    // odd count means inside. The first test holds only if the edge's ends lie on
                    // different sides of y, which also keeps dy from being 0 in the division.
                    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * dx / dy) inside = !inside;
                }
                return inside ? -best : best;
            },
            [&](float, float, float) { return c; });
    }
    void star(float cx, float cy, float r, const Color& c) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it. The
            // first is at -90 degrees, which is straight up because y grows downwards.
            const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
            const float rr = i % 2 == 0 ? r : r * 0.45f;
            pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        polygon(std::move(pts), c);
    }
    void vertical_gradient(const Color& top, const Color& bottom) {
        for (int y = 0; y < px.height; ++y) {
            // Dividing by h - 1 makes the last row exactly the bottom colour; max() covers a
            // picture one pixel high.
            const Color c = lerp(top, bottom, static_cast<float>(y) / std::max(1.f, h() - 1));
            for (int x = 0; x < px.width; ++x)
                px.blend(x, y, c, 1.f);
        }
    }
};

// A glossy button plate in `base`, with a light top half and a dark rim.
void button_plate(Painter& p, const Color& base, float radius_frac = 0.22f) {
    // The rim is 5 percent of the height but at least 2 pixels, so it doesn't vanish on small
    // buttons: a height of 100 gives 5, a height of 20 gives 2.
    const float w = p.w(), h = p.h(), r = std::min(w, h) * radius_frac,
                rim = std::max(2.f, h * 0.05f);
    p.round_rect(0, 0, w, h, r, shade(base, 0.45f));
    // The face lies over the dark plate, inset by the rim, and its radius shrinks with the inset
    // so that the corners stay roughly parallel.
    p.round_rect(rim, rim, w - rim, h - rim, r - rim * 0.5f, [&](float, float y, float) {
        return lerp(shade(base, 1.25f), shade(base, 0.8f), y / h);
    });
    p.round_rect(rim * 2, rim * 1.5f, w - rim * 2, h * 0.45f, r * 0.7f, Color{1, 1, 1, 0.18f});
}

void panel(Painter& p, const Color& base, const Color& border) {
    const float w = p.w(), h = p.h(), r = std::min(w, h) * 0.08f,
                b = std::max(2.f, std::min(w, h) * 0.025f);
    // The border is a full plate with the inner sheet painted on top. Where the sheet is
    // translucent, the border colour shows through it.
    p.round_rect(0, 0, w, h, r, border);
    p.round_rect(b, b, w - b, h - b, r - b * 0.5f,
                 [&](float, float y, float) { return lerp(shade(base, 1.2f), base, y / h); });
}

void bar(Painter& p, const Color& a, const Color& b) {
    const float w = p.w(), h = p.h();
    // Sizes come from the height alone, so the rounding and the shine look the same on bars of any
    // length.
    p.round_rect(0, 0, w, h, h * 0.35f, [&](float, float y, float) { return lerp(a, b, y / h); });
    p.round_rect(h * 0.15f, h * 0.12f, w - h * 0.15f, h * 0.4f, h * 0.15f, Color{1, 1, 1, 0.25f});
}

void coin(Painter& p, float cx, float cy, float r) {
    // Painted from back to front: dark edge, gold face, inner ring, upright mark, highlight.
    // Everything scales with r, so the same coin serves as an icon and as a badge on a button.
    p.circle(cx, cy, r, rgb(150, 100, 10));
    p.circle(cx, cy, r * 0.9f, rgb(250, 200, 40));
    p.ring(cx, cy, r * 0.68f, r * 0.06f, rgb(190, 130, 20));
    p.round_rect(cx - r * 0.12f, cy - r * 0.45f, cx + r * 0.12f, cy + r * 0.45f, r * 0.08f,
                 rgb(190, 130, 20));
    p.circle(cx - r * 0.35f, cy - r * 0.4f, r * 0.15f, Color{1, 1, 1, 0.5f});
}

void play_triangle(Painter& p, float cx, float cy, float r, const Color& c) {
    p.polygon({{cx - r * 0.6f, cy - r}, {cx + r, cy}, {cx - r * 0.6f, cy + r}}, c);
}

void arrow(Painter& p, bool left, const Color& c) {
    const float w = p.w(), h = p.h(), cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f;
    p.circle(cx, cy, r, rgb(30, 30, 30, 0.85f));
    p.ring(cx, cy, r * 0.9f, r * 0.05f, c);
    // s mirrors the arrowhead about the centre. That reverses the winding, which polygon() doesn't
    // mind.
    const float s = left ? -1.f : 1.f;
    p.polygon({{cx + s * r * 0.5f, cy},
               {cx - s * r * 0.25f, cy - r * 0.5f},
               {cx - s * r * 0.25f, cy + r * 0.5f}},
              c);
}

void padlock(Painter& p, float cx, float cy, float s, const Color& c) {
    // The body overlaps the lower part of the ring, so only the upper arc remains visible as the
    // shackle.
    p.ring(cx, cy - s * 0.25f, s * 0.28f, s * 0.07f, c);
    p.round_rect(cx - s * 0.42f, cy - s * 0.1f, cx + s * 0.42f, cy + s * 0.5f, s * 0.08f, c);
    p.circle(cx, cy + s * 0.18f, s * 0.08f, rgb(30, 30, 30));
}

void skull(Painter& p, float cx, float cy, float s) {
    const Color bone = rgb(235, 230, 215);
    // The bone shapes come first because sockets, nose and tooth gaps are painted over them.
    // Measured from cy, the skull reaches from -0.52 s to 0.48 s.
    p.circle(cx, cy - s * 0.1f, s * 0.42f, bone);
    p.round_rect(cx - s * 0.25f, cy + s * 0.15f, cx + s * 0.25f, cy + s * 0.48f, s * 0.08f, bone);
    p.circle(cx - s * 0.17f, cy - s * 0.05f, s * 0.12f, rgb(40, 0, 0));
    p.circle(cx + s * 0.17f, cy - s * 0.05f, s * 0.12f, rgb(40, 0, 0));
    p.polygon(
        {{cx, cy + s * 0.08f}, {cx - s * 0.06f, cy + s * 0.2f}, {cx + s * 0.06f, cy + s * 0.2f}},
        rgb(40, 0, 0));
    for (int i = -1; i <= 1; ++i)
        p.line(cx + i * s * 0.1f, cy + s * 0.3f, cx + i * s * 0.1f, cy + s * 0.46f, s * 0.03f,
               rgb(60, 50, 40));
}

void tombstones(Painter& p, const Color& c, uint32_t seed, float ground) {
    const float w = p.w(), h = p.h();
    p.round_rect(0, h * ground, w, h, 0, c);
    for (int i = 0; i < 7; ++i) {
        // A small generator steps the seed once per stone, so the same seed draws the same row
        // every time. Seed 7 becomes 3429651764 for the first stone: 4 pixels of shift from % 40
        // and a height of 0.13 h from the bits above 8.
        seed = seed * 1103515245u + 12345u;
        // The shift is in pixels, not in fractions of the width, so it shows more on a small
        // picture.
        const float x = w * (0.05f + 0.14f * static_cast<float>(i)) + static_cast<float>(seed % 40);
        const float sw = w * 0.045f, sh = h * (0.08f + static_cast<float>((seed >> 8) % 8) * 0.01f);
        const float top = h * ground - sh;
        // Runs 2 pixels into the ground strip so that no seam shows between them.
        p.round_rect(x - sw * 0.5f, top, x + sw * 0.5f, h * ground + 2, sw * 0.5f, c);
        // Of the seven stones, numbers 1 and 4 carry a cross.
        if (i % 3 == 1) {
            p.line(x, top - sh * 0.6f, x, top + 2, sw * 0.18f, c);
            p.line(x - sw * 0.35f, top - sh * 0.35f, x + sw * 0.35f, top - sh * 0.35f, sw * 0.18f,
                   c);
        }
    }
}

// A gun's side view from a few bars: barrel length, stock, magazine, scope.
void gun(Painter& p, float barrel, bool stock, float mag, bool scope, float bulk) {
    const float w = p.w(), h = p.h();
    const Color metal = rgb(70, 75, 80), dark = rgb(35, 38, 40), wood = rgb(120, 80, 45);
    const float y = h * 0.42f, body_h = h * 0.16f * bulk;
    // bulk thickens the body and also lengthens it: 0.6 ends it at 0.48 of the width, 1.1 at 0.63.
    const float x_body0 = w * (stock ? 0.28f : 0.3f), x_body1 = w * (0.3f + 0.3f * bulk);
    p.round_rect(x_body0, y - body_h * 0.5f, x_body1, y + body_h * 0.5f, body_h * 0.2f, metal);
    // The barrel starts 2 pixels inside the body to hide the joint, and barrel is its length as a
    // fraction of the width. It is cut at 0.97 of the width: a bulk of 0.8 with a barrel of 0.5
    // would reach 1.04.
    p.round_rect(x_body1 - 2, y - body_h * 0.22f, std::min(w * 0.97f, x_body1 + w * barrel),
                 y + body_h * 0.12f, body_h * 0.1f, dark);
    p.polygon({{x_body0 + w * 0.04f, y + body_h * 0.4f},
               {x_body0 + w * 0.12f, y + body_h * 0.4f},
               {x_body0 + w * 0.09f, y + h * 0.34f},
               {x_body0 + w * 0.01f, y + h * 0.32f}},
              stock ? dark : metal);
    if (stock)
        p.polygon({{x_body0 + 2, y - body_h * 0.45f},
                   {x_body0 + 2, y + body_h * 0.45f},
                   {w * 0.03f, y + h * 0.22f},
                   {w * 0.03f, y - body_h * 0.1f}},
                  wood);
    // mag is the magazine's length as a fraction of the picture height; 0 leaves it out.
    if (mag > 0)
        p.round_rect(x_body0 + w * 0.15f, y + body_h * 0.4f, x_body0 + w * 0.2f,
                     y + body_h * 0.4f + h * mag, 2, dark);
    if (scope) {
        p.round_rect(x_body0 + w * 0.06f, y - body_h * 0.5f - h * 0.12f, x_body1 + w * 0.02f,
                     y - body_h * 0.5f - h * 0.02f, h * 0.04f, dark);
        p.circle(x_body1 + w * 0.02f, y - body_h * 0.5f - h * 0.07f, h * 0.05f, rgb(60, 140, 200));
    }
}

void splash_logo(Painter& p, const TextStamp& stamp) {
    const float w = p.w(), h = p.h(), cx = w * 0.5f;
    // A tombstone with a blood-red banner across it.
    p.round_rect(cx - w * 0.2f, h * 0.06f, cx + w * 0.2f, h * 0.96f, w * 0.2f, rgb(40, 40, 48));
    // The stone is lightest along its middle and darkens towards both sides, which makes it look
    // rounded.
    p.round_rect(cx - w * 0.185f, h * 0.09f, cx + w * 0.185f, h * 0.95f, w * 0.185f,
                 [&](float x, float, float) {
                     return lerp(rgb(130, 130, 140), rgb(80, 80, 92),
                                 std::fabs(x - cx) / (w * 0.2f));
                 });
    p.line(cx, h * 0.18f, cx, h * 0.42f, w * 0.025f, rgb(50, 50, 58));
    p.line(cx - w * 0.06f, h * 0.26f, cx + w * 0.06f, h * 0.26f, w * 0.025f, rgb(50, 50, 58));
    p.round_rect(w * 0.04f, h * 0.5f, w * 0.96f, h * 0.78f, h * 0.05f, rgb(120, 8, 8));
    p.round_rect(w * 0.05f, h * 0.52f, w * 0.95f, h * 0.76f, h * 0.04f, [&](float, float y, float) {
        // The colour runs over the banner's own height, so y is first moved to its top edge at
        // 0.52 h.
        return lerp(rgb(200, 20, 20), rgb(110, 0, 0), (y - h * 0.52f) / (h * 0.24f));
    });
    for (int i = 0; i < 9; ++i) {
        const float x = w * (0.1f + 0.1f * static_cast<float>(i));
        // (i * 7) % 4 goes 0, 3, 2, 1 and repeats, so the drips measure 0.04, 0.13, 0.10 and 0.07
        // of the height and look irregular without any random numbers.
        const float len = h * (0.04f + 0.03f * static_cast<float>((i * 7) % 4));
        p.line(x, h * 0.76f, x, h * 0.76f + len, w * 0.012f, rgb(150, 0, 0));
        p.circle(x, h * 0.76f + len, w * 0.011f, rgb(150, 0, 0));
    }
    // The lettering comes from the caller; without a stamp the banner stays blank.
    if (stamp) stamp(p.px, "GRAVEWICK", cx, h * 0.64f, h * 0.2f, rgb(255, 235, 220));
}

void background(Painter& p, std::string_view name) {
    const float w = p.w(), h = p.h();
    if (has(name, "splash")) {
        p.vertical_gradient(rgb(40, 20, 70), rgb(5, 5, 15));
        p.circle(w * 0.8f, h * 0.2f, h * 0.1f, rgb(235, 235, 200));
        // Covers part of the moon with the sky's top colour, which is close to the gradient at
        // that height.
        p.circle(w * 0.77f, h * 0.18f, h * 0.085f, rgb(40, 20, 70));  // the crescent's shadow
        tombstones(p, rgb(10, 8, 14), 7, 0.82f);
    } else if (has(name, "home")) {
        p.vertical_gradient(rgb(90, 10, 10), rgb(10, 5, 5));
        // The bands stick out by a tenth of the width on both sides, which keeps their rounded
        // ends out of the picture.
        for (int i = 0; i < 4; ++i)
            p.round_rect(-w * 0.1f, h * (0.55f + 0.1f * static_cast<float>(i)), w * 1.1f,
                         h * (0.6f + 0.1f * static_cast<float>(i)), h * 0.03f,
                         Color{0.8f, 0.8f, 0.8f, 0.05f});
        tombstones(p, rgb(15, 5, 5), 3, 0.88f);
    } else if (has(name, "store")) {
        p.vertical_gradient(rgb(45, 50, 58), rgb(15, 17, 20));
        // Each stripe climbs h while moving h to the right, so it runs at 45 degrees. Starting at
        // -h lets the stripes reach the upper left corner too. The step is above 0 because
        // draw_picture() makes the canvas at least one pixel high.
        for (float x = -h; x < w; x += h * 0.12f)
            p.line(x, h, x + h, 0, h * 0.02f, Color{1, 1, 1, 0.03f});
    } else if (has(name, "level")) {
        p.vertical_gradient(rgb(20, 60, 40), rgb(5, 15, 10));
        for (float x = 0; x < w; x += w / 16)
            p.line(x, 0, x, h, 1.5f, Color{0.4f, 1, 0.6f, 0.06f});
        for (float y = 0; y < h; y += h / 9)
            p.line(0, y, w, y, 1.5f, Color{0.4f, 1, 0.6f, 0.06f});
    } else {  // loading screens and anything else called a background
        p.vertical_gradient(rgb(25, 25, 30), rgb(5, 5, 8));
        skull(p, w * 0.5f, h * 0.4f, h * 0.3f);
        // The black sheet goes on last and dims both the gradient and the skull, so that they stay
        // in the background.
        p.round_rect(0, 0, w, h, 0, Color{0, 0, 0, 0.6f});
    }
}

Color button_colour(std::string_view name) {
    // The first match wins and the words may stand anywhere in the name: one with both "blue" and
    // "back" comes out blue. Names without a match are grey.
    if (has(name, "green") || has(name, "play") || has(name, "ok")) return rgb(60, 170, 60);
    if (has(name, "blue")) return rgb(50, 110, 200);
    if (has(name, "red") || has(name, "back")) return rgb(190, 40, 40);
    if (has(name, "buy") || has(name, "upgrade") || has(name, "video")) return rgb(230, 150, 30);
    return rgb(110, 110, 125);
}

}  // namespace

Color Pixels::at(int x, int y) const {
    // Rows are stored top to bottom, four bytes to a pixel. There is no range check, so x and y
    // must lie inside the picture; blend() tests them before calling. Widening y first keeps the
    // product out of int arithmetic.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

void Pixels::blend(int x, int y, const Color& c, float coverage) {
    // Pixels off the canvas are ignored, so a caller need not clip.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    const Color d = at(x, y);
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    // Source-over blending with colours not multiplied by alpha. White at coverage 0.5 over a
    // fully transparent pixel gives alpha 0.5 and stays white, since the sum is divided by out_a;
    // over opaque black it gives alpha 1 and mid grey.
    const float out_a = a + d.a * (1 - a);
    auto mix = [&](float s, float t) {
        // When both layers are fully transparent out_a is 0, and the colour is set to 0 instead of
        // dividing by it.
        return out_a > 0 ? (s * a + t * d.a * (1 - a)) / out_a : 0.f;
    };
    const float out[4] = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out_a};
    // Rounds to the nearest byte, so 0.5 is stored as 128; cutting off would darken the picture a
    // little with each layer.
    for (int k = 0; k < 4; ++k)
        rgba[i + k] = static_cast<uint8_t>(std::lround(std::clamp(out[k], 0.f, 1.f) * 255.f));
}

void art_size_for(Vec2 size, int& width, int& height) {
    // Sizes below 1, zero and negative ones included, count as 1 so that the divisions below are
    // defined.
    const float w = std::max(size.x, 1.f), h = std::max(size.y, 1.f);
    // Big pictures come down to 512 on the long side, tiny ones up to 16.
    const float k = std::max(std::min(512.f / std::max(w, h), 1.f), 16.f / std::max(w, h));
    // A very thin picture could round to 0 on its short side: 2000 by 1 would have a height of
    // 0.256, so it is held at 1.
    width = std::max(1, static_cast<int>(std::lround(w * k)));
    height = std::max(1, static_cast<int>(std::lround(h * k)));
}

Pixels draw_picture(std::string_view name, int width, int height, const TextStamp& stamp) {
    // At least one pixel each way, which keeps the divisions by w, h and s in the branches away
    // from 0.
    Pixels out(std::max(width, 1), std::max(height, 1));
    Painter p{out};
    const float w = p.w(), h = p.h(), cx = w * 0.5f, cy = h * 0.5f, s = std::min(w, h);

    // The first matching branch wins, so the order matters: exact names and narrow patterns have
    // to stand before the wider ones that would also match. A new picture belongs above any
    // general test that covers its name.
    if (name == "white_pixel") {
        p.round_rect(0, 0, w, h, 0, Color::white());
    } else if (name == "splash_logo") {
        splash_logo(p, stamp);
    } else if (has(name, "background")) {
        // Tested early, so any name containing "background" ends here whatever else it contains;
        // background() then picks the scene from the other words.
        background(p, name);
    } else if (name == "dialog_dim") {
        p.round_rect(0, 0, w, h, 0, Color{0, 0, 0, 0.65f});
    } else if (name == "home_title") {
        p.round_rect(0, 0, w, h, h * 0.2f, rgb(60, 0, 0));
        p.round_rect(
            h * 0.06f, h * 0.06f, w - h * 0.06f, h * 0.94f, h * 0.16f,
            [&](float, float y, float) { return lerp(rgb(170, 20, 20), rgb(80, 0, 0), y / h); });
        for (int i = 0; i < 12; ++i) {
            // Twelve drips spread from 0.06 to 0.94 of the width, their lower ends cycling through
            // 0.93, 0.95 and 0.97 of the height.
            const float x = w * (0.06f + 0.08f * static_cast<float>(i));
            p.line(x, h * 0.9f, x, h * (0.93f + 0.02f * static_cast<float>(i % 3)), h * 0.05f,
                   rgb(80, 0, 0));
        }
    } else if (has(name, "coin_icon")) {
        // Has to come before the "_icon" branch further down, which would draw a gun for this
        // name. The same goes for health_icon.
        coin(p, cx, cy, s * 0.47f);
    } else if (has(name, "coin_panel") || name == "weapon_slot" || has(name, "info_panel")) {
        panel(p, rgb(25, 25, 30, 0.85f), rgb(200, 160, 60));
    } else if (name == "panel_window") {
        // A light sheet for reading (its texts are dark).
        panel(p, rgb(225, 215, 195), rgb(150, 30, 30));
    } else if (name == "dialog_window") {
        panel(p, rgb(40, 30, 30, 0.96f), rgb(150, 30, 30));
    } else if (has(name, "bar_back")) {
        p.round_rect(0, 0, w, h, h * 0.35f, rgb(20, 20, 20, 0.9f));
        p.round_rect(h * 0.1f, h * 0.1f, w - h * 0.1f, h * 0.9f, h * 0.3f, rgb(60, 60, 60, 0.9f));
    } else if (name == "health_bar_fill") {
        // The health bar is red and needs its own branch ahead of the general "bar_fill" one,
        // which is green.
        bar(p, rgb(240, 60, 50), rgb(150, 10, 10));
    } else if (has(name, "bar_fill")) {
        bar(p, rgb(120, 230, 90), rgb(30, 130, 30));
    } else if (name == "health_icon") {
        p.circle(cx, cy, s * 0.47f, rgb(255, 255, 255));
        p.round_rect(cx - s * 0.12f, cy - s * 0.35f, cx + s * 0.12f, cy + s * 0.35f, s * 0.04f,
                     rgb(210, 20, 20));
        p.round_rect(cx - s * 0.35f, cy - s * 0.12f, cx + s * 0.35f, cy + s * 0.12f, s * 0.04f,
                     rgb(210, 20, 20));
    } else if (name == "crosshair") {
        const Color c{1, 1, 1, 0.9f};
        p.ring(cx, cy, s * 0.3f, s * 0.03f, c);
        // d mirrors the pair of strokes, giving four in all. They leave a gap around the red dot
        // and cross the ring at 0.3 s.
        for (float d : {-1.f, 1.f}) {
            p.line(cx + d * s * 0.18f, cy, cx + d * s * 0.46f, cy, s * 0.05f, c);
            p.line(cx, cy + d * s * 0.18f, cx, cy + d * s * 0.46f, s * 0.05f, c);
        }
        p.circle(cx, cy, s * 0.04f, rgb(255, 40, 40));
    } else if (name == "headshot_skull") {
        skull(p, cx, cy, s * 0.95f);
    } else if (name == "star_on" || name == "star_off") {
        const bool on = name == "star_on";
        // A larger dark star under the bright one forms its outline. Both sit 0.04 s low because a
        // five-pointed star reaches a full radius up but only about 0.81 of it down.
        p.star(cx, cy + s * 0.04f, s * 0.5f, on ? rgb(140, 90, 0) : rgb(40, 40, 40));
        p.star(cx, cy + s * 0.04f, s * 0.42f, on ? rgb(255, 210, 40) : rgb(90, 90, 95));
    } else if (name.starts_with("stars_")) {
        // The last character is a digit counted from 0, so "stars_0" lights one star and "stars_2"
        // all three.
        const int lit = name.back() - '0' + 1;
        for (int i = 0; i < 3; ++i) {
            const float x = w * (0.18f + 0.32f * static_cast<float>(i));
            // The centres are 0.32 w apart, so a radius of at most 0.16 w keeps neighbours from
            // overlapping; the limit of 0.48 h keeps them inside a flat picture.
            p.star(x, cy, std::min(w * 0.16f, h * 0.48f),
                   i < lit ? rgb(255, 210, 40) : rgb(80, 80, 85));
        }
    } else if (name == "level_lock") {
        padlock(p, cx, cy, s * 0.9f, rgb(220, 220, 220));
    } else if (name.starts_with("level_button_")) {
        if (has(name, "glow")) {
            p.shape(
                0, 0, w, h, [&](float x, float y) { return std::hypot(x - cx, y - cy) - s * 0.5f; },
                [&](float x, float y, float) {
                    // The glow fades evenly from opaque at the centre to nothing at the rim: half
                    // way out its alpha is 0.5.
                    const float k = 1 - std::hypot(x - cx, y - cy) / (s * 0.5f);
                    return Color{1.f, 0.85f, 0.3f, std::clamp(k, 0.f, 1.f)};
                });
        } else {
            const Color base = has(name, "locked")    ? rgb(90, 90, 95)
                               : has(name, "cleared") ? rgb(60, 160, 70)
                                                      : rgb(220, 140, 30);
            button_plate(p, base, 0.18f);  // the scene lays the lock and the number over it
        }
    } else if (name.starts_with("page_dot")) {
        if (has(name, "glow")) {
            p.circle(cx, cy, s * 0.5f, Color{1, 0.9f, 0.4f, 0.35f});
            p.circle(cx, cy, s * 0.3f, Color{1, 0.9f, 0.4f, 0.6f});
        } else {
            p.circle(cx, cy, s * 0.45f, has(name, "on") ? rgb(250, 250, 250) : rgb(90, 90, 90));
        }
    } else if (name == "arrow_left" || name == "arrow_right") {
        arrow(p, name == "arrow_left", rgb(250, 210, 60));
    } else if (name == "story_map") {
        p.round_rect(0, 0, w, h, s * 0.05f, rgb(210, 190, 140));
        // Nine dots follow a sine wave across the map as a trail, between a quarter and three
        // quarters of the height; the two strokes after it cross to mark a spot.
        for (int i = 0; i < 9; ++i)
            p.circle(w * (0.1f + 0.1f * static_cast<float>(i)),
                     h * (0.5f + 0.25f * std::sin(static_cast<float>(i))), s * 0.025f,
                     rgb(120, 40, 30));
        p.line(w * 0.85f, h * 0.2f, w * 0.93f, h * 0.3f, s * 0.03f, rgb(180, 0, 0));
        p.line(w * 0.93f, h * 0.2f, w * 0.85f, h * 0.3f, s * 0.03f, rgb(180, 0, 0));
    } else if (name.ends_with("_portrait")) {
        // A face in a round frame; the girl has long hair, anyone else short.
        const bool girl = has(name, "girl") || has(name, "doughter") || has(name, "daughter");
        p.circle(cx, cy, s * 0.48f, rgb(30, 60, 80));
        p.circle(cx, cy, s * 0.44f, rgb(70, 130, 160));
        const Color hair = girl ? rgb(120, 50, 25) : rgb(45, 35, 30);
        // Long hair is painted before the shoulders and the face so that it falls behind them; the
        // fringe below goes on after the face.
        if (girl)
            p.round_rect(cx - s * 0.27f, cy - s * 0.26f, cx + s * 0.27f, cy + s * 0.36f, s * 0.2f,
                         hair);
        p.round_rect(cx - s * 0.16f, cy + s * 0.12f, cx + s * 0.16f, cy + s * 0.44f, s * 0.1f,
                     rgb(60, 90, 60));
        p.circle(cx, cy - s * 0.04f, s * 0.2f, rgb(235, 195, 160));
        p.round_rect(cx - s * 0.21f, cy - s * 0.27f, cx + s * 0.21f, cy - s * 0.12f, s * 0.08f,
                     hair);
        p.circle(cx - s * 0.07f, cy - s * 0.04f, s * 0.025f, rgb(30, 30, 30));
        p.circle(cx + s * 0.07f, cy - s * 0.04f, s * 0.025f, rgb(30, 30, 30));
        p.line(cx - s * 0.05f, cy + s * 0.07f, cx + s * 0.05f, cy + s * 0.07f, s * 0.02f,
               rgb(160, 60, 60));
    } else if (name == "hint_move" || name == "hint_look") {
        // The touch controls: a stick to move, a swipe to look.
        const Color ink{1, 1, 1, 0.85f};
        p.circle(cx, cy, s * 0.47f, Color{0, 0, 0, 0.45f});
        p.ring(cx, cy, s * 0.42f, s * 0.025f, ink);
        if (name == "hint_move") {
            p.circle(cx, cy, s * 0.17f, ink);
            for (int i = 0; i < 4; ++i) {
                // (c, d) is the direction of one of the four arrowheads and (-d, c) is at right
                // angles to it. For i = 1 that is (0, 1), so the tip lies 0.38 s below the centre
                // and the base corners 0.07 s to either side at 0.27 s.
                const float a = static_cast<float>(i) * kPi / 2, c = std::cos(a), d = std::sin(a);
                p.polygon(
                    {{cx + c * s * 0.38f, cy + d * s * 0.38f},
                     {cx + c * s * 0.27f - d * s * 0.07f, cy + d * s * 0.27f + c * s * 0.07f},
                     {cx + c * s * 0.27f + d * s * 0.07f, cy + d * s * 0.27f - c * s * 0.07f}},
                    ink);
            }
        } else {
            p.line(cx - s * 0.22f, cy, cx + s * 0.22f, cy, s * 0.05f, ink);
            p.polygon({{cx - s * 0.34f, cy},
                       {cx - s * 0.2f, cy - s * 0.1f},
                       {cx - s * 0.2f, cy + s * 0.1f}},
                      ink);
            p.polygon({{cx + s * 0.34f, cy},
                       {cx + s * 0.2f, cy - s * 0.1f},
                       {cx + s * 0.2f, cy + s * 0.1f}},
                      ink);
            p.circle(cx, cy + s * 0.16f, s * 0.07f, ink);
        }
    } else if (name == "button_fire") {
        // Stands before the "button_" branch, which would otherwise paint a plain plate for this
        // name.
        p.circle(cx, cy, s * 0.48f, rgb(60, 10, 10));
        p.circle(cx, cy, s * 0.43f, rgb(200, 40, 30));
        p.ring(cx, cy, s * 0.2f, s * 0.035f, Color::white());
        p.line(cx - s * 0.32f, cy, cx + s * 0.32f, cy, s * 0.05f, Color::white());
        p.line(cx, cy - s * 0.32f, cx, cy + s * 0.32f, s * 0.05f, Color::white());
    } else if (name.ends_with("_icon")) {
        // The gun icons; the look of each follows the kind of gun.
        if (has(name, "pistol"))
            gun(p, 0.14f, false, 0.22f, false, 0.6f);
        else if (has(name, "shotgun"))
            gun(p, 0.5f, true, 0, false, 0.8f);
        else if (has(name, "smg"))
            gun(p, 0.18f, false, 0.3f, false, 0.75f);
        else if (has(name, "sniper"))
            gun(p, 0.5f, true, 0.12f, true, 0.7f);
        else if (has(name, "machine"))
            gun(p, 0.4f, true, 0.2f, false, 1.1f);
        else
            gun(p, 0.32f, true, 0.26f, false, 0.9f);
    } else if (name.starts_with("button_")) {
        // These three get a disc with a symbol; other "button_" names get a plate coloured by
        // button_colour().
        const bool round =
            name == "button_pause" || name == "button_rate" || name == "button_about";
        if (round) {
            p.circle(cx, cy, s * 0.48f, rgb(30, 30, 30));
            p.circle(cx, cy, s * 0.43f,
                     name == "button_pause" ? rgb(200, 60, 40) : rgb(60, 120, 200));
            const Color ink = Color::white();
            if (name == "button_pause") {
                p.round_rect(cx - s * 0.18f, cy - s * 0.2f, cx - s * 0.06f, cy + s * 0.2f,
                             s * 0.03f, ink);
                p.round_rect(cx + s * 0.06f, cy - s * 0.2f, cx + s * 0.18f, cy + s * 0.2f,
                             s * 0.03f, ink);
            } else if (name == "button_rate") {
                p.star(cx, cy + s * 0.03f, s * 0.28f, rgb(255, 210, 40));
            } else {
                p.circle(cx, cy - s * 0.18f, s * 0.06f, ink);
                p.round_rect(cx - s * 0.05f, cy - s * 0.06f, cx + s * 0.05f, cy + s * 0.24f,
                             s * 0.03f, ink);
            }
        } else {
            button_plate(p, button_colour(name));
            if (has(name, "video")) {
                // Symbols on plates are sized and placed by the height and measured from the
                // nearer end, so a wider button keeps their shape and leaves more room in the
                // middle.
                p.round_rect(h * 0.2f, h * 0.25f, h * 0.8f, h * 0.75f, h * 0.08f,
                             rgb(30, 30, 30, 0.8f));
                play_triangle(p, h * 0.52f, cy, h * 0.16f, Color::white());
                if (has(name, "coins")) coin(p, w - h * 0.5f, cy, h * 0.26f);
                if (has(name, "health")) {
                    p.round_rect(w - h * 0.58f, cy - h * 0.22f, w - h * 0.42f, cy + h * 0.22f, 2,
                                 rgb(230, 30, 30));
                    p.round_rect(w - h * 0.72f, cy - h * 0.08f, w - h * 0.28f, cy + h * 0.08f, 2,
                                 rgb(230, 30, 30));
                }
            } else if (has(name, "back")) {
                p.polygon({{h * 0.2f, cy}, {h * 0.5f, cy - h * 0.22f}, {h * 0.5f, cy + h * 0.22f}},
                          Color::white());
            }
        }
    } else {
        // A name this table has no look for: a bevelled tile in colours taken from the name.
        const uint32_t hv = hash_of(name);
        // The three low bytes of the hash become red, green and blue, so the same unknown name
        // gets the same tile each time and different names are easy to tell apart.
        const Color base{static_cast<float>(hv & 0xff) / 255.f,
                         static_cast<float>((hv >> 8) & 0xff) / 255.f,
                         static_cast<float>((hv >> 16) & 0xff) / 255.f, 1};
        button_plate(p, base, 0.12f);
        // The top byte picks 3 to 6 sections. The loop starts at 1 and draws the slanted lines
        // between them, so 5 sections show 4 lines.
        const int stripes = 3 + static_cast<int>((hv >> 24) % 4);
        for (int i = 1; i < stripes; ++i)
            p.line(w * static_cast<float>(i) / stripes, h * 0.2f,
                   w * static_cast<float>(i) / stripes - h * 0.2f, h * 0.8f,
                   std::max(2.f, s * 0.05f), Color{1, 1, 1, 0.2f});
    }
    return out;
}

}  // namespace gw::play
