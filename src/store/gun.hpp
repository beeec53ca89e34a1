// The gun record, the save record (coins and the gun table) and the save mode, with the text
// form of the gun save file "gunsData.data": compact UTF-8 JSON, members in declaration order,
// floats as the shortest text that reads back as the same single-precision value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

enum class SaveMode {
    Prefkeys = 0,  // five keys per gun in the progress store; coins are not kept
    File = 1,      // the save file: coins and the whole table
};

// One gun of the game. Its place in the gun table is its gun index.
struct Gun {
    std::string name;
    bool avaialbal = false;
    Ref<Object> gunPrefab;
    std::string gunIcon;  // picture name
    std::string gunPrice;
    int indexInPlayerWeapon = 0;
    std::string gunDiscription;
    int range = 0;
    int damage = 0;
    int maxDamage = 0;
    int damageIntercal = 0;
    int damagePrice = 0;
    int clipCapecity = 0;
    int maxClipCapecity = 0;
    int clipInterval = 0;
    int clipPrice = 0;
    float fireRate = 0.f;
    float maxFireRate = 0.f;
    float fireRateInterval = 0.f;
    float fireRatePrice = 0.f;
    bool infiniteAmmo = false;
    int ammo = 0;
    int ammoInterval = 0;
    int ammoPrice = 0;
    int maxAmmo = 0;
    bool isBaughted = false;

    // Every field in declaration order, which is also the member order of the save file:
    // f(name, member pointer, help). The registry and the file writer both walk this table.
    template <class F>
    static void for_each_field(F&& f) {
        f("name", &Gun::name, "gun name shown in the store");
        f("avaialbal", &Gun::avaialbal, "offered: the store and the switcher skip it when false");
        f("gunPrefab", &Gun::gunPrefab, "preview model in the store scene");
        f("gunIcon", &Gun::gunIcon, "icon in the in-level weapon switcher");
        f("gunPrice", &Gun::gunPrice, "purchase price in coins, decimal digits");
        f("indexInPlayerWeapon", &Gun::indexInPlayerWeapon,
          "place of this gun's weapon in the player's weapon order list");
        f("gunDiscription", &Gun::gunDiscription, "description shown in the store");
        f("range", &Gun::range, "range, for the store's fire-power figure range x damage");
        f("damage", &Gun::damage, "damage per hit; saved; raised by upgrades");
        f("maxDamage", &Gun::maxDamage, "upper bound of damage upgrades");
        f("damageIntercal", &Gun::damageIntercal, "damage added by one upgrade");
        f("damagePrice", &Gun::damagePrice, "coins per damage upgrade");
        f("clipCapecity", &Gun::clipCapecity, "rounds per clip; saved; raised by upgrades");
        f("maxClipCapecity", &Gun::maxClipCapecity, "upper bound of clip upgrades");
        f("clipInterval", &Gun::clipInterval, "rounds per clip added by one upgrade");
        f("clipPrice", &Gun::clipPrice, "coins per clip upgrade");
        f("fireRate", &Gun::fireRate, "delay between shots, seconds; saved; lowered by upgrades");
        f("maxFireRate", &Gun::maxFireRate, "smallest delay upgrades reach");
        f("fireRateInterval", &Gun::fireRateInterval, "delay removed by one upgrade");
        f("fireRatePrice", &Gun::fireRatePrice, "coins per fire-rate upgrade");
        f("infiniteAmmo", &Gun::infiniteAmmo, "the level's save leaves ammo unchanged");
        f("ammo", &Gun::ammo, "reserve ammunition; saved; raised by upgrades");
        f("ammoInterval", &Gun::ammoInterval, "rounds added by one ammunition upgrade");
        f("ammoPrice", &Gun::ammoPrice, "coins per ammunition upgrade");
        f("maxAmmo", &Gun::maxAmmo, "upper bound of ammunition upgrades");
        f("isBaughted", &Gun::isBaughted, "the player owns the gun; saved");
    }

    static void reflect(TypeBuilder<Gun>& t);
};

// Gun `num`'s price in coins as the store reads `gunPrice`: optional white space around an
// optional sign and decimal digits. Throws std::invalid_argument for other text and
// std::out_of_range for a number beyond 32 bits, naming the gun.
int gun_price(const Gun& g, int num);

// The content of the save file.
struct SaveAble {
    int money = 0;
    std::vector<Gun> guns;

    static void reflect(TypeBuilder<SaveAble>& t);
};

// The save file's text for this balance and table. Throws std::domain_error naming the gun and
// the field when a float is not finite (JSON has no form for it, and a file holding null there
// would not read back).
std::string encode_save_file(int money, const std::vector<Gun>& guns);
inline std::string encode_save_file(const SaveAble& s) {
    return encode_save_file(s.money, s.guns);
}

// The saved fields one gun entry of a save file holds; a member the entry lacks stays empty.
struct SavedGun {
    std::optional<int> damage;
    std::optional<int> clipCapecity;
    std::optional<int> ammo;
    std::optional<float> fireRate;
    std::optional<bool> isBaughted;
};

// What a readable save file gives back: the balance and the guns' saved fields, in file order.
struct SavedGuns {
    int money = 0;
    std::vector<SavedGun> guns;
};

// Reads a save file's text. Unreadable (null, with `problem` saying why): not valid JSON, not an
// object, `money` not an integer within 32 bits, `guns` not a list of objects, or a saved field
// an entry holds of the wrong kind (ints: integers within 32 bits; fireRate: a number within
// float range; isBaughted: a boolean). White space and members other than the saved ones do
// not matter. Whole numbers written with a fraction (100.0) count as integers.
std::optional<SavedGuns> decode_save_file(std::string_view text, std::string& problem);

// Gun lists given to operations: null stands for "no list" (SaveGunsData(null, false)).
template <>
struct Codec<std::optional<std::vector<Gun>>> {
    static void read(const Json& j, std::optional<std::vector<Gun>>& v, ReadContext& cx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::vector<Gun> list;
        Codec<std::vector<Gun>>::read(j, list, cx);
        v = std::move(list);
    }
    static Json write(const std::optional<std::vector<Gun>>& v, const WriteContext& cx) {
        return v ? Codec<std::vector<Gun>>::write(*v, cx) : Json(nullptr);
    }
    static void remap(std::optional<std::vector<Gun>>& v, const RemapContext& m) {
        if (v) Codec<std::vector<Gun>>::remap(*v, m);
    }
};

}  // namespace gw
