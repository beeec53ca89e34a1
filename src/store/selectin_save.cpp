/*
 * Loads the gun table when the component is enabled, hands it to the store or copies it into the
 * player's weapons, and saves it again. saveMode selects the storage: keys in the progress store,
 * or one file that also holds the coins. On enabling, loading comes first and SetSavedData then
 * passes the numbers on, except on the home screen. On saving outside the store scene,
 * SaveGunsData first reads ammunition back from the weapons, and save_guns does the writing. The
 * shared table and `money` are the state these steps work on.
 */
#include "store/selectin_save.hpp"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/saturated.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/move_aside.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"

namespace gw {

namespace {

persist::Storage& open_storage(Host& host) {
    auto& storage = host.service<persist::Storage>();
    // Without an open data folder a relative path would point wherever the process runs.
    if (!storage.is_open())
        throw std::logic_error("the gun save is used before the data folder was opened");
    return storage;
}

}  // namespace

// Creates an empty table on first use, so code going through here can rely on a valid reference.
// Changes made through it are seen by whoever shares gunsDefultCopy.
std::vector<Gun>& SelectinSave::table() {
    if (!gunsDefultCopy) gunsDefultCopy = std::make_shared<std::vector<Gun>>();
    return *gunsDefultCopy;
}

void SelectinSave::on_enable() {
    if (saveMode == SaveMode::File) {
        // No file yet is the first run: the configured table and balance stand.
        if (persist::file_exists(open_storage(host()).file(kSaveFileName)))
            LoadDataFromFile(kSaveFileName);
    } else {
        // Unlike file mode, this has no first-run check: the keys are read each time.
        LoadGunsData();
    }
    if (isHomeScreen) return;
    SetSavedData();
}

// Keys are built from the gun's place in the table, so reordering the table would give one gun
// another's saved numbers. An absent key reads as 0, or not owned, and that replaces the
// configured value.
void SelectinSave::LoadGunsData() {
    persist::ProgressStore& prefs = open_storage(host()).prefs();
    std::vector<Gun>& guns = table();
    for (std::size_t i = 0; i < guns.size(); ++i) {
        const int n = static_cast<int>(i);
        Gun& g = guns[i];
        g.damage = prefs.get_int(keys::GunsData(n, keys::DamageSuffix), 0);
        g.clipCapecity = prefs.get_int(keys::GunsData(n, keys::ClipCapacitySuffix), 0);
        g.ammo = prefs.get_int(keys::GunsData(n, keys::AmmoSuffix), 0);
        g.fireRate = prefs.get_float(keys::GunsData(n, keys::FireRateSuffix), 0.f);
        // Ownership is stored as a float, 1 for owned, matching save_guns. The exact comparison
        // works because 1 has an exact float form.
        g.isBaughted = prefs.get_float(keys::GunsData(n, keys::IsGunBaughtedSuffix), 0.f) == 1.0f;
    }
}

void SelectinSave::LoadDataFromFile(const std::string& name) {
    const std::filesystem::path path = open_storage(host()).file(name);
    std::optional<std::string> text = persist::read_file(path);
    // on_enable checks that the file exists before calling, but a direct caller gets this
    // exception for a file that cannot be read.
    if (!text) throw persist::FileError(path, "cannot open", ENOENT);

    std::string problem;
    // Decoding fills a separate record, so a damaged file leaves the table and the balance
    // untouched.
    std::optional<SavedGuns> saved = decode_save_file(*text, problem);
    if (!saved) {
        try {
            persist::move_aside_unreadable(host().log(), open_storage(host()).data_dir(), name,
                                           problem);
        } catch (const persist::FileError& e) {
            // The damaged file is the only copy of the player's coins and guns: while it cannot
            // be set aside, no save may replace it.
            keep_unreadable_ = path;
            host().log().error(name + " unreadable (" + problem + ") and cannot be moved aside (" +
                               e.what() + "); it is kept, and nothing is saved until it is");
        }
        return;
    }
    // By position only; a file with fewer guns than the table (the table grew) leaves the
    // later entries as configured, and extra guns in the file are ignored.
    std::vector<Gun>& guns = table();
    // With five guns in the table and three in the file, entries 0 to 2 are updated and 3 and 4
    // keep their configured values.
    const std::size_t n = std::min(guns.size(), saved->guns.size());
    for (std::size_t i = 0; i < n; ++i) {
        const SavedGun& s = saved->guns[i];
        Gun& g = guns[i];
        // An empty optional means the entry lacked that member, and the configured value stands.
        if (s.ammo) g.ammo = *s.ammo;
        if (s.damage) g.damage = *s.damage;
        if (s.clipCapecity) g.clipCapecity = *s.clipCapecity;
        if (s.fireRate) g.fireRate = *s.fireRate;
        if (s.isBaughted) g.isBaughted = *s.isBaughted;
    }
    money = saved->money;
}

void SelectinSave::SetSavedData() {
    if (isSelectionLevel) {
        if (auto* user = object().get_component<GunTableUser>()) {
            // Called for its side effect: it makes sure the pointer handed over next is not null.
            // The receiver gets the shared pointer itself, so its edits reach the table that is
            // saved here.
            table();
            user->take_guns(gunsDefultCopy);
        }
        return;
    }
    AssignDataToPlayerGuns();
}

// `set` belongs to the caller and is filled on the first call, so a pass over the table looks the
// WeaponSet up once. A wrong index or a missing weapon throws with the gun's name, as the returned
// reference has no way to say "none".
Weapon& SelectinSave::weapon_of(const Gun& gun, std::size_t gun_index, const WeaponSet*& set) {
    const std::string which = "gun " + std::to_string(gun_index) + " (\"" + gun.name + "\")";
    if (!set) {
        set = object().get_component<WeaponSet>(Lookup::EvenIfGoing);
        if (!set)
            throw std::runtime_error(which + ": no WeaponSet on '" + object().path() +
                                     "' to find its weapon in");
    }
    const int index = gun.indexInPlayerWeapon;
    if (index < 0 || static_cast<std::size_t>(index) >= set->weaponOrder.size())
        throw std::out_of_range(which + ": indexInPlayerWeapon " + std::to_string(index) +
                                " is outside the weapon order list of '" + object().path() + "' (" +
                                std::to_string(set->weaponOrder.size()) + " weapons)");
    Weapon* w = set->weapon_at(index);
    if (!w)
        throw std::runtime_error(which + ": entry " + std::to_string(index) +
                                 " of the weapon order list of '" + object().path() +
                                 "' carries no Weapon");
    return *w;
}

// Every gun needs a weapon here, including those not owned, because haveWeapon is set from the
// table too. If weapon_of throws part-way, the weapons before that gun already hold their new
// values.
void SelectinSave::AssignDataToPlayerGuns() {
    const WeaponSet* set = nullptr;
    std::vector<Gun>& guns = table();
    for (std::size_t i = 0; i < guns.size(); ++i) {
        const Gun& g = guns[i];
        Weapon& w = weapon_of(g, i, set);
        w.ammo = g.ammo;
        w.bulletsPerClip = g.clipCapecity;
        w.damage = g.damage;
        w.fireRate = g.fireRate;
        w.haveWeapon = g.isBaughted;
    }
}

void SelectinSave::GetDataFromGuns() {
    // Looked up only when a gun needs it: a table of infinite-ammo guns reads nothing back.
    const WeaponSet* set = nullptr;
    std::vector<Gun>& guns = table();
    for (std::size_t i = 0; i < guns.size(); ++i) {
        Gun& g = guns[i];
        if (g.infiniteAmmo) continue;
        const Weapon& w = weapon_of(g, i, set);
        // Both counts go into the one saved figure: ammo 90 with bulletsLeft 12 is kept as 102.
        // AssignDataToPlayerGuns later puts the whole of it into the weapon's ammo.
        g.ammo = add_saturated(w.ammo, w.bulletsLeft);
    }
}

void SelectinSave::SaveGunsData(const std::optional<std::vector<Gun>>& guns, bool dataGiven) {
    if (!dataGiven) {
        // In the store scene the table itself is what changes, so nothing is read back over it.
        if (!isSelectionLevel) GetDataFromGuns();
        save_guns(&table());
        return;
    }
    // An empty `guns` becomes a null pointer, which file mode accepts because it writes the table
    // anyway, while Prefkeys mode throws.
    save_guns(guns ? &*guns : nullptr);
}

// Only storage failures become a report and a false result. Errors in the setup or the data, such
// as a gun index outside the weapon list or a float that is not finite, still reach the caller.
bool SelectinSave::save_or_report(const std::vector<Gun>* guns) {
    try {
        if (guns)
            saveData(*guns);
        else
            SaveGunsData(std::nullopt, false);
        return true;
    } catch (const persist::FileError& e) {
        // Both codes mean there is no room for the data, on the disk or within the file size
        // limit, and are reported as full.
        const bool full = e.os_error() == ENOSPC || e.os_error() == EFBIG;
        open_storage(host()).report_unsaved(
            "saving the guns and coins failed: " + std::string(e.what()), full);
    } catch (const persist::StoreError& e) {
        open_storage(host()).report_unsaved("saving the guns failed: " + std::string(e.what()),
                                            e.disk_full());
    }
    return false;
}

void SelectinSave::saveData(const std::vector<Gun>& guns) {
    save_guns(&guns);
}

void SelectinSave::save_guns(const std::vector<Gun>* guns) {
    persist::Storage& storage = open_storage(host());
    if (saveMode == SaveMode::File) {
        if (!keep_unreadable_.empty())
            throw persist::FileError(keep_unreadable_,
                                     "not saved over: the unreadable file could not be set aside",
                                     EPERM);
        // The whole table, whatever list the caller passed: every caller's list is the table.
        persist::write_file_atomic(storage.file(kSaveFileName), encode_save_file(money, table()));
    } else {
        if (!guns) throw std::invalid_argument("saveData: no gun list given to save");
        persist::ProgressStore& prefs = storage.prefs();
        // Uses the same keys, types and order of guns as LoadGunsData; a change to one side must
        // be made in the other.
        for (std::size_t i = 0; i < guns->size(); ++i) {
            const int n = static_cast<int>(i);
            const Gun& g = (*guns)[i];
            prefs.set_int(keys::GunsData(n, keys::DamageSuffix), g.damage);
            prefs.set_int(keys::GunsData(n, keys::ClipCapacitySuffix), g.clipCapecity);
            prefs.set_int(keys::GunsData(n, keys::AmmoSuffix), g.ammo);
            prefs.set_float(keys::GunsData(n, keys::FireRateSuffix), g.fireRate);
            prefs.set_float(keys::GunsData(n, keys::IsGunBaughtedSuffix), g.isBaughted ? 1.f : 0.f);
        }
        // Set after all the guns, so a pass that throws part-way does not reach it.
        prefs.set_int(keys::isGunsDataSaved, 1);
    }
    host().log().info("data_Saved");
}

void SelectinSave::reflect(TypeBuilder<SelectinSave>& t) {
    // save_or_report is not among the ops below; the save operations registered here throw on
    // failure.
    t.field("gunsDefultCopy", &SelectinSave::gunsDefultCopy,
            "the gun table, shared with the store's guns in the store scene")
        .field("isSelectionLevel", &SelectinSave::isSelectionLevel,
               "store scene: hand the table to the store; saves do not read ammo back")
        .field("isHomeScreen", &SelectinSave::isHomeScreen, "home screen: load and save only")
        .field("saveMode", &SelectinSave::saveMode, "Prefkeys (progress store) or File")
        .field("money", &SelectinSave::money, "coin balance; the starting balance as configured")
        .op("LoadGunsData", &SelectinSave::LoadGunsData)
        .op("LoadDataFromFile", &SelectinSave::LoadDataFromFile)
        .op("SetSavedData", &SelectinSave::SetSavedData)
        .op("AssignDataToPlayerGuns", &SelectinSave::AssignDataToPlayerGuns)
        .op("SaveGunsData", &SelectinSave::SaveGunsData)
        .op("saveData", &SelectinSave::saveData)
        .op("GetDataFromGuns", &SelectinSave::GetDataFromGuns);
}

}  // namespace gw
