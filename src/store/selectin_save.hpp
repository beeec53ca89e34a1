// The gun save loader: loads the gun table and the coin balance when enabled, hands the table to
// the store (store scene) or pushes it into the player's weapons (level), and writes both back
// to the save file or the progress store when another part of the game asks for a save.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "store/gun.hpp"

namespace gw {

class WeaponSet;
class Weapon;

// A component that works on the scene's gun table itself (the weapon store). The hand-over of a
// store scene gives it the loader's table: the same list, shared, not a copy.
class GunTableUser {
  public:
    virtual ~GunTableUser() = default;
    virtual void take_guns(std::shared_ptr<std::vector<Gun>> table) = 0;
};

class SelectinSave : public Component {
  public:
    static constexpr const char* kSaveFileName = "gunsData.data";

    // The gun table: configured defaults until the load overwrites the saved fields. Shared with
    // the store's `guns` in the store scene.
    SharedList<Gun> gunsDefultCopy;
    bool isSelectionLevel = false;  // store scene: hand the table to the store; no read-back
    bool isHomeScreen = false;      // load and save only, no hand-over
    SaveMode saveMode = SaveMode::Prefkeys;
    int money = 0;  // coin balance; the configured value is the balance when nothing is loaded

    SelectinSave() = default;
    // A copy (an instantiated template) gets a table of its own, not the original's.
    SelectinSave(const SelectinSave&) = default;

    // Load, then hand over unless on the home screen. Scene start routines run after this.
    void on_enable() override;

    // Preferences-mode load: the five saved fields of every gun from its keys (missing: 0).
    // The balance is not touched.
    void LoadGunsData();
    // File-mode load from `name` in the data folder: the balance and, by position, the five
    // saved fields of each gun the file holds. An unreadable file is moved to `name`.corrupt
    // (.corrupt.2 and on when taken), logged at error level, and the table and balance stay as
    // they are. One that cannot be moved is kept where it is, and this loader's file-mode saves
    // then fail rather than replace it. Throws persist::FileError when the file is missing or
    // cannot be read.
    void LoadDataFromFile(const std::string& name);
    // Hand-over: the store on this object gets the table (none: nothing happens), or, outside
    // the store scene, the table goes into the player's weapons.
    void SetSavedData();
    // For each gun, in table order, its weapon (the weapon set on this object, at
    // indexInPlayerWeapon) gets reserve ammo, rounds per clip, damage, delay and owned flag.
    // Throws std::out_of_range for an index outside the weapon order list, std::runtime_error
    // when this object has no weapon set or the entry carries no weapon.
    void AssignDataToPlayerGuns();
    // The save the level, the home screen and the store's buttons call as (null, false): reads
    // ammunition back from the weapons first (unless in the store scene), then saves the table.
    void SaveGunsData(const std::optional<std::vector<Gun>>& guns, bool dataGiven);
    // Writes in the configured mode, then logs "data_Saved". File mode always writes the
    // balance and the table; preferences mode writes the five keys of each gun of `guns`.
    // A failed write throws (persist::FileError, persist::StoreError) before the log line, and
    // leaves the previous file as it was.
    void saveData(const std::vector<Gun>& guns);
    // Each gun without infiniteAmmo: ammo := its weapon's reserve + rounds left in the clip.
    // Throws as AssignDataToPlayerGuns does.
    void GetDataFromGuns();

    // A save as a screen asks for it on its way on: SaveGunsData(null, false) when `guns` is
    // null, else saveData(*guns). A write that does not reach the disk (a full disk, a
    // read-only folder) is logged at error level and the player told once; the screen goes on
    // with the coins and guns it holds. Returns whether the save was written. Errors of the
    // scene itself (a gun without its weapon) still throw.
    bool save_or_report(const std::vector<Gun>* guns = nullptr);

    static void reflect(TypeBuilder<SelectinSave>& t);

  private:
    std::vector<Gun>& table();
    void save_guns(const std::vector<Gun>* guns);
    Weapon& weapon_of(const Gun& gun, std::size_t gun_index, const WeaponSet*& set);

    // An unreadable save file that could not be moved aside: file-mode saves refuse to write.
    std::filesystem::path keep_unreadable_;
};

}  // namespace gw
