// A picture by name, as scene files and gun records give it ("pistol_icon"). Headless there is
// nothing to draw: the name is what screens swap and tests read; its own size comes from the
// UI service's picture table.
#pragma once

#include <string>

#include "platform/data/registry.hpp"

namespace gw {

struct Sprite {
    std::string name;  // empty: no picture

    Sprite() = default;
    explicit Sprite(std::string n) : name(std::move(n)) {}
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A picture name, or null for none.
template <>
struct Codec<Sprite> {
    static void read(const Json& j, Sprite& v, ReadContext& cx) {
        if (j.is_null()) {
            v = Sprite();
            return;
        }
        if (!j.is_string()) cx.fail(std::string("expected a picture name, got ") + json_kind(j));
        v = Sprite(j.get<std::string>());
    }
    static Json write(const Sprite& v, const WriteContext&) {
        return v.empty() ? Json(nullptr) : Json(v.name);
    }
    static void remap(Sprite&, const RemapContext&) {}
};

}  // namespace gw
