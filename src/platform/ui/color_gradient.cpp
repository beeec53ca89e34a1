/*
 * Evaluates a colour gradient and converts it to and from its scene form. The constructor sorts
 * both key lists, and locate() relies on that order to turn a point into a key index and a weight.
 * evaluate() does this separately for colour and alpha, so the two lists may differ in length and
 * times. Reading checks members and key times first and builds the gradient through the same
 * constructor, so loaded keys end up sorted as well.
 */
#include "platform/ui/color_gradient.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

ColorGradient::ColorGradient(std::vector<GradientColorKey> colors,
                             std::vector<GradientAlphaKey> alphas, GradientMode mode)
    : colors_(std::move(colors)), alphas_(std::move(alphas)), mode_(mode) {
    auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Stability matters for keys that share a time: their given order decides which one holds on
    // each side of the jump.
    std::stable_sort(colors_.begin(), colors_.end(), by_time);
    std::stable_sort(alphas_.begin(), alphas_.end(), by_time);
}

namespace {

// Index of the last key at or before t, and the weight towards the next one.
template <class Key>
void locate(const std::vector<Key>& keys, float t, GradientMode mode, std::size_t& i, float& w) {
    // Needs a non-empty, sorted list. A weight of 0 means key i is used alone.
    w = 0;
    if (mode == GradientMode::Fixed) {
        // Starts from the last key, which stays chosen when t lies beyond all of them. With keys
        // at 0.25 and 0.75, t = 0.5 picks index 1 and t = 0.9 keeps index 1.
        i = keys.size() - 1;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (keys[k].time >= t) {
                i = k;
                break;
            }
        return;
    }
    if (t <= keys.front().time) {
        i = 0;
        return;
    }
    // If no later key lies beyond t, the loop ends with i on the last key and w still 0, which
    // holds that key to the end.
    for (i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        // Strictly less, so a point exactly on a key moves on to that key with weight 0. With keys
        // at 0.2 and 0.6, t = 0.3 gives span 0.4 and weight 0.25.
        if (t < b.time) {
            float span = b.time - a.time;
            w = span > 0 ? (t - a.time) / span : 1.f;
            return;
        }
    }
}

}  // namespace

Color ColorGradient::evaluate(float t) const {
    // NaN is handled first because clamp() would pass it through, and no comparison in locate()
    // would then hold.
    t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
    // Whichever list is empty leaves its channels at this default: white for colour, opaque for
    // alpha.
    Color out = Color::white();
    if (!colors_.empty()) {
        std::size_t i;
        float w;
        locate(colors_, t, mode_, i, w);
        const Color& a = colors_[i].color;
        // Also guards the access to i + 1: locate() gives a positive weight just when a next key
        // exists.
        if (w > 0) {
            const Color& b = colors_[i + 1].color;
            out.r = a.r + (b.r - a.r) * w;
            out.g = a.g + (b.g - a.g) * w;
            out.b = a.b + (b.b - a.b) * w;
        } else {
            out.r = a.r, out.g = a.g, out.b = a.b;
        }
    }
    if (!alphas_.empty()) {
        std::size_t i;
        float w;
        locate(alphas_, t, mode_, i, w);
        float a = alphas_[i].alpha;
        out.a = w > 0 ? a + (alphas_[i + 1].alpha - a) * w : a;
    }
    return out;
}

namespace {

// A key without a time sits at 0. The range test is negated so that NaN fails it too.
float read_time(const Json& key, ReadContext& cx) {
    float t = 0;
    if (key.contains("time")) {
        ReadContext sub = cx.at("time");
        Codec<float>::read(key["time"], t, sub);
        if (!(t >= 0.f && t <= 1.f))
            sub.fail("a key time must be within 0..1, got " + std::to_string(t));
    }
    return t;
}

// Reports a misspelt member at its own path instead of letting it quietly fall back to a default.
void only_members(const Json& j, std::initializer_list<const char*> names, const char* what,
                  ReadContext& cx) {
    if (!j.is_object()) cx.fail(std::string("expected ") + what + ", got " + json_kind(j));
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* n : names)
            ok = ok || key == n;
        if (!ok) cx.at(key).fail("unknown member '" + key + "' of " + what);
    }
}

template <class Key, class F>
std::vector<Key> read_keys(const Json& j, const char* member, ReadContext& cx, F read_one) {
    std::vector<Key> keys;
    // A missing list is the same as an empty one, but a member that is present must be an array.
    if (!j.contains(member)) return keys;
    ReadContext list_cx = cx.at(member);
    const Json& list = j[member];
    if (!list.is_array())
        list_cx.fail(std::string("expected a list of keys, got ") + json_kind(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each key gets a context for its index, so a failure points at the exact entry.
        ReadContext key_cx = list_cx.at(i);
        keys.push_back(read_one(list[i], key_cx));
    }
    return keys;
}

}  // namespace

void Codec<ColorGradient>::read(const Json& j, ColorGradient& v, ReadContext& cx) {
    only_members(j, {"colorKeys", "alphaKeys", "mode"}, "a colour gradient", cx);
    auto colors =
        read_keys<GradientColorKey>(j, "colorKeys", cx, [](const Json& k, ReadContext& kc) {
            only_members(k, {"color", "time"}, "a colour key", kc);
            GradientColorKey key;
            if (k.contains("color")) {
                ReadContext sub = kc.at("color");
                Codec<Color>::read(k["color"], key.color, sub);
            }
            key.time = read_time(k, kc);
            return key;
        });
    auto alphas =
        read_keys<GradientAlphaKey>(j, "alphaKeys", cx, [](const Json& k, ReadContext& kc) {
            only_members(k, {"alpha", "time"}, "an alpha key", kc);
            GradientAlphaKey key;
            if (k.contains("alpha")) {
                ReadContext sub = kc.at("alpha");
                Codec<float>::read(k["alpha"], key.alpha, sub);
            }
            key.time = read_time(k, kc);
            return key;
        });
    GradientMode mode = GradientMode::Blend;
    if (j.contains("mode")) {
        ReadContext sub = cx.at("mode");
        const Json& m = j["mode"];
        if (m == "Blend")
            mode = GradientMode::Blend;
        else if (m == "Fixed")
            mode = GradientMode::Fixed;
        else
            sub.fail("a gradient mode is \"Blend\" or \"Fixed\", got " + m.dump());
    }
    // Assigned last, once both lists and the mode have been read, so v is never filled piece by
    // piece.
    v = ColorGradient(std::move(colors), std::move(alphas), mode);
}

Json Codec<ColorGradient>::write(const ColorGradient& v, const WriteContext& cx) {
    // Starts as an array so that a gradient without colour keys still writes a list, the form
    // read_keys() accepts. Keys come out in sorted order, not in the order they were given.
    Json colors = Json::array();
    for (const GradientColorKey& k : v.color_keys())
        colors.push_back(
            {{"color", Codec<Color>::write(k.color, cx)}, {"time", float_json(k.time)}});
    Json alphas = Json::array();
    for (const GradientAlphaKey& k : v.alpha_keys())
        alphas.push_back({{"alpha", float_json(k.alpha)}, {"time", float_json(k.time)}});
    return {{"colorKeys", colors},
            {"alphaKeys", alphas},
            {"mode", v.mode() == GradientMode::Blend ? "Blend" : "Fixed"}};
}

}  // namespace gw
