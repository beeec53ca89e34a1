// A text widget: the string a label shows, its colour and font size. Counters, names, prices
// and the typed-out dialog lines are all Texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

// A font size read from a scene file. [Limits: 0 < size]
struct FontSize {
    int value = 14;
    constexpr FontSize() = default;
    constexpr FontSize(int v) : value(v) {}
    constexpr operator int() const { return value; }
};

template <>
struct Codec<FontSize> {
    static void read(const Json& j, FontSize& v, ReadContext& cx) {
        int n = 0;
        Codec<int>::read(j, n, cx);
        if (n <= 0) cx.fail("a font size must be above 0, got " + std::to_string(n));
        v = n;
    }
    static Json write(const FontSize& v, const WriteContext&) { return v.value; }
    static void remap(FontSize&, const RemapContext&) {}
};

class Text : public Component {
  public:
    const std::string& text() const { return text_; }
    void set_text(std::string s) { text_ = std::move(s); }
    // Adds to the end (the typewriter's one character at a time).
    void append(std::string_view s) { text_ += s; }

    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }

    int font_size() const { return font_size_; }
    // [Limits: 0 < size] (smaller values are taken as 1)
    void set_font_size(int size) { font_size_ = size > 0 ? size : 1; }

    static void reflect(TypeBuilder<Text>& t);

  private:
    std::string text_;
    Color color_ = Color::black();
    FontSize font_size_;
};

}  // namespace gw
