/*
 * Converts gun data between its in-memory and text forms: a price string to coins, the balance and
 * gun table to the JSON save text, and that text back to the saved fields. Writing walks
 * Gun::for_each_field, so a file holds every field, while decode_save_file picks out just the five
 * it restores and returns them in separate records. Reading reports bad input through a return
 * value and a problem text, whereas gun_price and encode_save_file throw. No state is kept between
 * calls.
 */
#include "store/gun.hpp"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace gw {

// Trims by moving two indexes, so the stored text stays as it is and the messages can quote it
// whole. For " +250 " b ends at 2 and e at 5, and from_chars sees "250".
int gun_price(const Gun& g, int num) {
    const std::string& s = g.gunPrice;
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    // std::from_chars accepts a minus sign but not a plus, so a plus has to be stepped over first.
    if (b < e && s[b] == '+') ++b;
    const std::string which =
        "gun " + std::to_string(num) + " (\"" + g.name + "\"): gunPrice \"" + s + "\"";
    int value = 0;
    auto [p, ec] = std::from_chars(s.data() + b, s.data() + e, value);
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range(which + " does not fit a 32-bit integer");
    // The end check is what refuses "12a": from_chars stops after 12 and reports no error.
    if (ec != std::errc() || p != s.data() + e || b == e)
        throw std::invalid_argument(which + " is not a decimal integer");
    return value;
}

void Gun::reflect(TypeBuilder<Gun>& t) {
    // A field added to for_each_field reaches the registry and the save file with no edit here. To
    // be read back it also needs a member in SavedGun and a line in decode_save_file.
    for_each_field(
        [&t](const char* name, auto member, const char* help) { t.field(name, member, help); });
}

void SaveAble::reflect(TypeBuilder<SaveAble>& t) {
    t.field("money", &SaveAble::money, "the coin balance")
        .field("guns", &SaveAble::guns, "the gun table");
}

std::string encode_save_file(int money, const std::vector<Gun>& guns) {
    using nlohmann::ordered_json;
    // ordered_json keeps members in insertion order; the default object type would sort them by
    // name.
    ordered_json root = ordered_json::object();
    root["money"] = money;
    ordered_json list = ordered_json::array();
    for (std::size_t i = 0; i < guns.size(); ++i) {
        const Gun& gun = guns[i];
        ordered_json entry = ordered_json::object();
        Gun::for_each_field([&](const char* name, auto member, const char*) {
            const auto& value = gun.*member;
            using M = std::remove_cvref_t<decltype(value)>;
            // The lambda is instantiated once per member type, so the branch is chosen at compile
            // time and the last one must compile for strings, integers and booleans alike.
            if constexpr (std::is_same_v<M, float>) {
                if (!std::isfinite(value))
                    throw std::domain_error("gun " + std::to_string(i) + " (\"" + gun.name +
                                            "\"): " + name + " is not a finite number");
                // float_json gives the double that the float's shortest text names, so the
                // writer prints 0.3 for 0.3f instead of 0.30000001192092896.
                entry[name] = float_json(value).template get<double>();
            } else if constexpr (std::is_same_v<M, Ref<Object>>) {
                // Never read back: the object's path is there for whoever looks at the file.
                const Object* o = value.get();
                entry[name] = o ? ordered_json(ref_path(o)) : ordered_json(nullptr);
            } else {
                entry[name] = value;
            }
        });
        list.push_back(std::move(entry));
    }
    root["guns"] = std::move(list);
    return root.dump();
}

namespace {

bool read_int32(const Json& j, int& out) {
    // Tested first because is_number_integer is also true for unsigned numbers, and a value above
    // the int64 maximum would turn negative if fetched as int64_t.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The range is checked before the cast, since converting an out-of-range double to int is
        // undefined. The negated form also refuses NaN. After this 100.0 passes as 100 and 100.5
        // fails the floor test.
        if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
            return false;
        if (std::floor(d) != d) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool read_float(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Texts up to half a step above the largest float round to it (the shortest text of
    // FLT_MAX, 3.4028235e38, is such a text); beyond that no float is meant.
    const double max = static_cast<double>(FLT_MAX);
    // FLT_MAX is 2^128 - 2^104, so the step there is 2^104 and half of it is 2^103. The bound
    // itself is excluded because it would round to infinity.
    const double limit = max + std::ldexp(1.0, 103);
    if (!(std::fabs(d) < limit)) return false;
    // Values between FLT_MAX and the limit are clamped by hand, as casting them is outside float's
    // range: 3.4028235e38 gives FLT_MAX.
    out = std::fabs(d) > max ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d);
    return true;
}

// Reads member `key` of `entry` into `out` when present; false when present and of the wrong kind.
template <class T, class Read>
bool read_member(const Json& entry, const char* key, std::optional<T>& out, Read read) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    T v{};
    // A member holding null counts as present, so the readers refuse it. `out` is assigned after a
    // successful read, never half-way.
    if (!read(*it, v)) return false;
    out = v;
    return true;
}

bool read_bool(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

}  // namespace

// `problem` is written on failure only. Records are built in a local, so a caller never gets part
// of a file.
std::optional<SavedGuns> decode_save_file(std::string_view text, std::string& problem) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        problem = std::string("expected an object, got ") + json_kind(root);
        return std::nullopt;
    }
    SavedGuns out;
    auto money = root.find("money");
    if (money == root.end() || !read_int32(*money, out.money)) {
        problem = "money is not an integer within 32 bits";
        return std::nullopt;
    }
    auto guns = root.find("guns");
    if (guns == root.end() || !guns->is_array()) {
        problem = "guns is not a list";
        return std::nullopt;
    }
    // One record per list entry keeps file positions intact, which is how guns are matched to the
    // table. An entry with none of the saved members still takes its place, with every field
    // empty.
    out.guns.resize(guns->size());
    for (std::size_t i = 0; i < guns->size(); ++i) {
        const Json& entry = (*guns)[i];
        const std::string at = "guns/" + std::to_string(i);
        if (!entry.is_object()) {
            problem = at + " is not an object";
            return std::nullopt;
        }
        SavedGun& g = out.guns[i];
        // The chain stops at the first bad field, giving a message such as "guns/2/ammo is of the
        // wrong kind".
        const char* bad = nullptr;
        if (!read_member(entry, "damage", g.damage, read_int32))
            bad = "damage";
        else if (!read_member(entry, "clipCapecity", g.clipCapecity, read_int32))
            bad = "clipCapecity";
        else if (!read_member(entry, "ammo", g.ammo, read_int32))
            bad = "ammo";
        else if (!read_member(entry, "fireRate", g.fireRate, read_float))
            bad = "fireRate";
        else if (!read_member(entry, "isBaughted", g.isBaughted, read_bool))
            bad = "isBaughted";
        if (bad) {
            problem = at + "/" + bad + " is of the wrong kind";
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace gw
