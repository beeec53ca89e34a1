// The weapon store of the "GunSelection" scene: one gun at a time as a turning preview model
// with its name, description, fire power and four upgrade rows; browsing the offered guns,
// buying guns and upgrades with coins, the not-enough-coins dialog, a rewarded video for 100
// coins, and the back and play buttons. It works on the scene's gun table itself, which the
// SelectinSave on the same object hands over, and asks that loader to save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/text.hpp"
#include "store/gun.hpp"
#include "store/selectin_save.hpp"

namespace gw::KorvCustomization {

// Scale added or taken per frame by the gun switch animation. [Limits: 0 < step]
struct ScaleStepRule {
    static constexpr float fallback = 0.1f;
    static bool ok(float f) { return f > 0.f; }
    static std::string problem(const Json&, float f) {
        return "the switch animation's scale step must be above 0, got " + std::to_string(f);
    }
};
using ScaleStep = CheckedFloat<ScaleStepRule>;

class WeaponBaughtedSystem : public Component, public GunTableUser {
  public:
    static constexpr int kVideoReward = 100;
    static constexpr float kBarStep = 0.05f;  // bar fill added per frame; also an empty bar

    // The gun table: the SelectinSave's own list after the hand-over.
    SharedList<Gun> guns;
    Sprite curency;         // coin picture (configuration only)
    Ref<Button> buyGunBtn;  // its parent is the buy group, shown for a gun not yet owned
    Ref<Object> info;       // upgrade rows 0..3: damage, clip, ammunition, fire rate
    Ref<Text> gunName;
    Ref<Text> gunDiscription;
    Ref<Text> firePower;
    Ref<Text> gunPrice;
    Ref<Text> moneyTxt;
    Ref<Object> InsuffitientMoney;
    Ref<Object> videoBtn;
    ScaleStep speed;             // per frame, gun switch animation
    float rotationSpeed = 0.1f;  // degrees per second, preview model

    WeaponBaughtedSystem() = default;
    // Settings only; a copy gets a table of its own until its hand-over.
    WeaponBaughtedSystem(const WeaponBaughtedSystem&) = default;

    void take_guns(std::shared_ptr<std::vector<Gun>> table) override { guns = std::move(table); }

    void start() override;
    // The reward handshake: a pending reward is granted once, after every frame's updates.
    void after_update() override;

    // --- the scene's controls ---
    // The next / previous offered gun, wrapping around. A table without an offered gun stays
    // where it is and logs an error.
    void NextBtnClick();
    void PreviousBtnClick();
    // Save, then the home screen / the level, each with an interstitial.
    void BackBtnClick();
    void PlayBtnClick();
    void ViewVideoAdBtnClick();
    // Grows the gun on show back (after the not-enough-coins dialog).
    void ShowGun();

    // --- operations ---
    // Shows the gun at `count`; `call` refills every bar, otherwise only bars that grew.
    void UpDate_UI(bool call);
    // Buys upgrade `item` (0 damage, 1 clip, 2 ammunition, 3 fire rate) of the gun on show.
    void UpGradeGun(int item);
    // Buys gun `num`. Throws std::invalid_argument / std::out_of_range for a price that is not
    // a 32-bit decimal integer, before anything changes.
    void BuyGun(int num);
    void DeductMoney(int money);
    void UpdateMoney();
    void GiveReward();
    void showInsuffitientMoneyDialog(int gun);

    // --- routines ---
    Routine UpdateUI();  // the gun switch animation
    Routine Rotate();    // turns the model on show, for the life of the scene
    Routine AnimateBar(Ref<Image> img, float lastAmt, float amt);
    Routine CheckForVideoAd();  // every second: the video button only while a video is ready

    static void reflect(TypeBuilder<WeaponBaughtedSystem>& t);

  private:
    std::vector<Gun>& table();
    Object* model_of(int gun) const;
    SelectinSave& saver();
    void browse(int direction);

    Fresh<int> count;      // the gun on show
    Fresh<int> lastIndex;  // the gun whose model is shown and turned
    Fresh<Ref<SelectinSave>> ss;
};

}  // namespace gw::KorvCustomization
