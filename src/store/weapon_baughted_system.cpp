/*
 * Runs the gun shop on two pieces of shared state: the gun table and the coin balance held by the
 * SelectinSave on the same object. Browsing moves `count`; the switch animation then shrinks the
 * model at `lastIndex`, grows the one at `count`, and redraws the panel. A purchase tests the
 * balance first, then changes gun and coins in memory, and asks the loader to save. start() has to
 * run before anything that touches coins, because it looks the loader up. Routines and button
 * callbacks hold Ref handles and test them before use, since their objects can go away in between.
 */
#include "store/weapon_baughted_system.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "ads/ad_manager.hpp"
#include "platform/host/host.hpp"
#include "platform/host/saturated.hpp"
#include "platform/ui/ui_service.hpp"
#include "progress/scene_names.hpp"

namespace gw::KorvCustomization {

namespace {

// The engine's clamp: below `lo` gives `lo`, else above `hi` gives `hi` (no order required).
template <class T>
T clamp_to(T v, T lo, T hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Adds one upgrade step and keeps the result within 0..bound: 95 + 10 with a bound of 100 gives
// 100. The sum saturates first, so a huge step ends at the bound instead of wrapping to a negative
// number.
int clamp_sum(int value, int step, int bound) {
    return clamp_to(add_saturated(value, step), 0, bound);
}

// Truncated toward zero, saturating instead of overflowing; NaN reads as 0.
int truncate_to_int(float f) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(f)) return 0;
    // The limit is 2^31 because a float holds it exactly, unlike the largest int. The next float
    // below it, 2147483520, still converts normally.
    if (f >= 2147483648.f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

}  // namespace

// Gives callers a table even before the hand-over, by creating an empty one. take_guns() replaces
// the pointer, so a reference from here must not be kept across a wait.
std::vector<Gun>& WeaponBaughtedSystem::table() {
    if (!guns) guns = std::make_shared<std::vector<Gun>>();
    return *guns;
}

// Gives null for a missing table or an index outside it, and callers test for that. Unlike
// table(), it creates nothing.
Object* WeaponBaughtedSystem::model_of(int gun) const {
    if (!guns || gun < 0 || static_cast<std::size_t>(gun) >= guns->size()) return nullptr;
    return (*guns)[static_cast<std::size_t>(gun)].gunPrefab.get();
}

// Every use of the coins goes through here, so a store without a loader stops with the object's
// path in the message instead of using a null pointer.
SelectinSave& WeaponBaughtedSystem::saver() {
    SelectinSave* s = ss.get();
    if (!s)
        throw std::logic_error("WeaponBaughtedSystem on '" + object().path() +
                               "': no SelectinSave on its object holds the coins");
    return *s;
}

void WeaponBaughtedSystem::start() {
    host().set_time_scale(1);
    // Must come before UpdateMoney() below, which throws through saver() while `ss` is empty.
    ss = Ref<SelectinSave>(object().get_component<SelectinSave>());
    // browse() steps before it tests, so the opening view is the next offered gun after the
    // starting `count`; the starting one is tried last.
    NextBtnClick();
    start_routine("Rotate", Rotate());
    UpDate_UI(true);
    start_routine("CheckForVideoAd", CheckForVideoAd());
    UpdateMoney();
}

void WeaponBaughtedSystem::after_update() {
    if (collect_pending_reward(host())) GiveReward();
}

// Steps through the table until it meets an offered gun. With 4 guns, +1 from index 3 wraps to 0
// and -1 from index 0 wraps to 3. The nth step lands on the starting gun again, so a single
// offered gun is found and its animation replays. An empty table skips the loop and goes straight
// to the error.
void WeaponBaughtedSystem::browse(int direction) {
    std::vector<Gun>& t = table();
    const int n = static_cast<int>(t.size());
    const int before = count;
    // One full lap at most: a table without an offered gun would otherwise never stop.
    for (int steps = 0; steps < n; ++steps) {
        count += direction;
        if (count >= n) count = 0;
        if (count < 0) count = n - 1;
        if (t[static_cast<std::size_t>(count)].avaialbal) {
            // `lastIndex` is left alone here, because the routine still needs it to find the model
            // that has to shrink.
            start_routine(UpdateUI());
            return;
        }
    }
    // Matters when `count` began outside the table: from 9 in a table of 4, the lap visits 0, 1,
    // 2, 3 and would otherwise leave 3.
    count = before;
    host().log().error("WeaponBaughtedSystem on '" + object().path() + "': none of the " +
                       std::to_string(n) + " guns of the table is offered (avaialbal)");
}

void WeaponBaughtedSystem::NextBtnClick() {
    browse(+1);
}

void WeaponBaughtedSystem::PreviousBtnClick() {
    browse(-1);
}

// Shrinks the old model, hides it, then grows the new one, one scale step per frame. With a speed
// of 0.25 the old model goes 0.75, 0.5, 0.25, 0 and the new one 0.25, 0.5, 0.75, 1. A model that
// is missing or disappears midway just ends its half of the animation.
Routine WeaponBaughtedSystem::UpdateUI() {
    // Models are re-read after every wait: one may be gone by then.
    Ref<Object> model(model_of(lastIndex));
    float amt = 1;
    while (model && model->local_scale().x > 0.1f) {
        amt -= speed;
        model->set_local_scale({amt, amt, amt});
        co_await next_frame();
    }
    if (Object* m = model.get()) {
        // Steps can overshoot: a speed of 0.75 goes to 0.25 and then -0.5, so the final scale is
        // set outright. The grow half ends the same way, at exactly 1.
        m->set_local_scale(Vec3::zero());
        m->set_active(false);
    }
    amt = 0;

    model = Ref<Object>(model_of(count));
    if (Object* m = model.get()) m->set_active(true);
    while (model && model->local_scale().x < 1.f) {
        amt += speed;
        model->set_local_scale({amt, amt, amt});
        co_await next_frame();
    }
    if (Object* m = model.get()) m->set_local_scale(Vec3::one());
    // From here Rotate() turns the new model, and the next switch will shrink it.
    lastIndex = count;
    UpDate_UI(true);
}

// Looks the model up again each frame, so it follows `lastIndex` without being restarted and keeps
// turning the old model until a switch has finished. Scaling by the frame time makes the speed
// independent of the frame rate: 90 degrees per second over a 0.02 s frame is 1.8 degrees.
Routine WeaponBaughtedSystem::Rotate() {
    for (;;) {
        if (Object* m = model_of(lastIndex)) {
            const float degrees = rotationSpeed * static_cast<float>(host().delta_time());
            m->set_local_rotation(m->local_rotation() * angle_axis(degrees, Vec3::up()));
        }
        co_await next_frame();
    }
}

void WeaponBaughtedSystem::UpDate_UI(bool call) {
    std::vector<Gun>& t = table();
    // start() gets here even when browse() found nothing, so an index outside the table leaves the
    // screen as it is.
    if (count < 0 || static_cast<std::size_t>(count) >= t.size()) return;
    const Gun& g = t[static_cast<std::size_t>(count)];
    UiService& ui = host().service<UiService>();
    // The button listeners outlive this call, so they capture a Ref and look the store up again
    // when pressed.
    Ref<WeaponBaughtedSystem> self(this);

    // For an owned gun the price text and the listener keep their old content, which is harmless
    // because the whole buy group is hidden just below. Listeners are replaced, not added, so
    // repeated redraws do not make one press buy several times.
    if (!g.isBaughted) {
        if (Text* price = gunPrice.get()) price->set_text(g.gunPrice);
        if (Button* b = buyGunBtn.get())
            b->replace_listeners([self] {
                // Reads `count` at the moment of the press, not the value it had when the panel
                // was drawn.
                if (WeaponBaughtedSystem* s = self.get()) s->BuyGun(s->count);
            });
    }
    if (Button* b = buyGunBtn.get())
        if (Object* group = b->object().parent()) group->set_active(!g.isBaughted);

    if (Text* x = gunName.get()) x->set_text(g.name);
    if (Text* x = gunDiscription.get()) x->set_text(g.gunDiscription);
    if (Text* x = firePower.get()) x->set_text(std::to_string(mul_saturated(g.range, g.damage)));

    struct RowView {
        float ratio;
        bool canUpgrade;
        std::string price;
        std::string value;
    };
    // Builds a row for a stat that grows towards its bound. Value 30, bound 120, step 10 and price
    // 200 give a bar of 0.25, the label "+10/200" and the value text "30/120".
    auto ints = [](int value, int bound, int step, int price) {
        return RowView{static_cast<float>(value) / static_cast<float>(bound), value < bound,
                       std::string(1, '+')
                           .append(std::to_string(step))
                           .append(1, '/')
                           .append(std::to_string(price)),
                       std::to_string(value) + "/" + std::to_string(bound)};
    };
    // The order has to match both the children of `info` and the item numbers UpGradeGun() takes.
    // The last row runs the other way: a shorter delay is better, so 0.3 fills the bar to 0.7, and
    // upgrades remain while the delay is above maxFireRate.
    const RowView rows[4] = {
        ints(g.damage, g.maxDamage, g.damageIntercal, g.damagePrice),
        ints(g.clipCapecity, g.maxClipCapecity, g.clipInterval, g.clipPrice),
        ints(g.ammo, g.maxAmmo, g.ammoInterval, g.ammoPrice),
        // The label shows the current delay, not the step it would take off.
        {1.f - g.fireRate, g.fireRate > g.maxFireRate,
         "-" + ui.format_general(g.fireRate) + "/" + ui.format_general(g.fireRatePrice),
         ui.format_general(g.fireRate) + "/" + ui.format_general(g.maxFireRate)},
    };

    Object* panel = info.get();
    for (int k = 0; k < 4; ++k) {
        Object* row = panel ? panel->child(static_cast<std::size_t>(k)) : nullptr;
        // A panel with fewer rows, or none at all, still gets whatever it has room for.
        if (!row) continue;
        const RowView& r = rows[k];
        // When `call` is false, a bar restarts from 0 only if its fill is below the new ratio, so
        // a row already settled at its ratio does not move after an upgrade elsewhere.
        if (Image* bar = row->child(0) ? row->child(0)->get_component<Image>() : nullptr)
            if (call || bar->fill_amount() < r.ratio)
                start_routine(AnimateBar(Ref<Image>(bar), 0.f, r.ratio));
        Object* label = row->child(1);
        Object* button = row->child(2);
        // The price label and the button appear together, and only for an owned gun with room
        // left. UpGradeGun() does not test either condition itself.
        if (g.isBaughted && r.canUpgrade) {
            if (Text* x = label ? label->get_component<Text>() : nullptr) x->set_text(r.price);
            if (Button* b = button ? button->get_component<Button>() : nullptr)
                b->replace_listeners([self, k] {
                    if (WeaponBaughtedSystem* s = self.get()) s->UpGradeGun(k);
                });
            if (label) label->set_active(true);
            if (button) button->set_active(true);
        } else {
            if (label) label->set_active(false);
            if (button) button->set_active(false);
        }
        if (Object* v = row->child(3))
            if (Text* x = v->get_component<Text>()) x->set_text(r.value);
    }
}

// Fills the bar by kBarStep per frame and then sets the exact ratio: for 0.12 it shows 0.05, 0.10,
// 0.15 and settles at 0.12. A ratio of 0 skips the loop and leaves a sliver of 0.05.
Routine WeaponBaughtedSystem::AnimateBar(Ref<Image> img, float lastAmt, float amt) {
    if (Image* i = img.get()) i->set_fill_amount(lastAmt);
    // The widget keeps its fill within 0..1: a ratio above 1 is never reached by the fill, so
    // the bar stops once its own count has passed the ratio.
    while (img && img->fill_amount() < amt && lastAmt < amt) {
        lastAmt += kBarStep;
        img->set_fill_amount(lastAmt);
        co_await next_frame();
    }
    if (Image* i = img.get()) i->set_fill_amount(amt <= 0.f ? kBarStep : amt);
}

// Everything that can refuse the purchase comes before the first change: the index, the price
// text, the loader and the balance. A balance equal to the price is enough, so 500 coins buy a
// 500-coin gun and leave 0.
void WeaponBaughtedSystem::BuyGun(int num) {
    std::vector<Gun>& t = table();
    if (num < 0 || static_cast<std::size_t>(num) >= t.size())
        throw std::out_of_range("BuyGun: no gun " + std::to_string(num) + " in a table of " +
                                std::to_string(t.size()));
    const int price = gun_price(t[static_cast<std::size_t>(num)], num);
    SelectinSave& s = saver();
    if (s.money < price) {
        showInsuffitientMoneyDialog(num);
        return;
    }
    DeductMoney(price);
    t[static_cast<std::size_t>(num)].isBaughted = true;
    UpDate_UI(true);
    // Passing the table sends the loader straight to saveData(), without reading ammunition back
    // from weapons. A failed write is reported there, and the purchase stands in memory.
    s.save_or_report(&t);
}

void WeaponBaughtedSystem::UpGradeGun(int item) {
    std::vector<Gun>& t = table();
    if (count < 0 || static_cast<std::size_t>(count) >= t.size()) return;
    if (item < 0 || item > 3) {
        host().log().error("UpGradeGun: no upgrade " + std::to_string(item) +
                           " (0 damage, 1 clip, 2 ammo, 3 fire rate)");
        return;
    }
    Gun& g = t[static_cast<std::size_t>(count)];
    SelectinSave& s = saver();
    int price = 0;
    if (item == 3) {
        // Fire rate is a delay: an upgrade lowers it towards its best value, maxFireRate.
        if (g.fireRatePrice > static_cast<float>(s.money)) {
            showInsuffitientMoneyDialog(count);
            return;
        }
        // The new delay stops at maxFireRate: 0.25 less 0.1 with a best value of 0.2 gives 0.2,
        // not 0.15. It is also held to 1 at most.
        g.fireRate = clamp_to(g.fireRate - g.fireRateInterval, g.maxFireRate, 1.f);
        // The balance was compared with the unrounded price, but whole coins are charged: a price
        // of 99.5 needs 100 coins and takes 99.
        price = truncate_to_int(g.fireRatePrice);
    } else {
        struct Upgrade {
            // A reference into the gun record, so writing `u.value` below changes the table
            // itself.
            int& value;
            int step, bound, price;
        };
        Upgrade u = item == 0 ? Upgrade{g.damage, g.damageIntercal, g.maxDamage, g.damagePrice}
                    : item == 1
                        ? Upgrade{g.clipCapecity, g.clipInterval, g.maxClipCapecity, g.clipPrice}
                        : Upgrade{g.ammo, g.ammoInterval, g.maxAmmo, g.ammoPrice};
        if (s.money < u.price) {
            showInsuffitientMoneyDialog(count);
            return;
        }
        u.value = clamp_sum(u.value, u.step, u.bound);
        price = u.price;
    }
    DeductMoney(price);
    s.save_or_report(&t);
    UpDate_UI(false);
}

void WeaponBaughtedSystem::DeductMoney(int money) {
    SelectinSave& s = saver();
    // Subtracting in 64 bits cannot overflow, even for a negative amount. Nothing here checks that
    // the balance covers the amount; BuyGun() and UpGradeGun() do so before calling.
    s.money = clamp_to_int(int64_t{s.money} - int64_t{money});
    if (Text* x = moneyTxt.get()) x->set_text(host().service<UiService>().format_grouped(s.money));
}

void WeaponBaughtedSystem::UpdateMoney() {
    SelectinSave& s = saver();
    if (Text* x = moneyTxt.get()) x->set_text(host().service<UiService>().format_grouped(s.money));
}

void WeaponBaughtedSystem::GiveReward() {
    // Saturates, so a balance near the largest int stays there instead of turning negative.
    saver().money = add_saturated(saver().money, kVideoReward);
    UpdateMoney();
}

void WeaponBaughtedSystem::showInsuffitientMoneyDialog(int gun) {
    if (Object* dialog = InsuffitientMoney.get()) dialog->set_active(true);
    // The model would cover the dialog.
    if (Object* m = model_of(gun)) m->set_local_scale(Vec3::zero());
}

// The dialog left the model at scale 0, so when it is still the gun on show the shrink loop ends
// at once and the model grows straight back.
void WeaponBaughtedSystem::ShowGun() {
    start_routine(UpdateUI());
}

Routine WeaponBaughtedSystem::CheckForVideoAd() {
    for (;;) {
        // Reset on every round, so the button is hidden whenever the ad call is not made.
        bool ready = false;
        with_ads(host(), [&ready](AdManager& ads) { ready = ads.isRewardedVideoReady(); });
        if (Object* b = videoBtn.get()) b->set_active(ready);
        co_await seconds(1);
    }
}

void WeaponBaughtedSystem::ViewVideoAdBtnClick() {
    with_ads(host(), [](AdManager& ads) { ads.ShowRewardedVideoAd(); });
}

void WeaponBaughtedSystem::BackBtnClick() {
    // Saves before the scene change, while the loader on this object still holds the coins.
    saver().save_or_report();
    host().load_scene(std::string(scenes::HomeScreen));
    with_ads(host(), [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

void WeaponBaughtedSystem::PlayBtnClick() {
    saver().save_or_report();
    host().load_scene(std::string(scenes::GamePlay));
    host().log().info("show ad here");
    with_ads(host(), [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

// The strings are separate from the C++ names: renaming a member must leave its string alone, or
// lookups by the old name stop finding it.
void WeaponBaughtedSystem::reflect(TypeBuilder<WeaponBaughtedSystem>& t) {
    t.field("guns", &WeaponBaughtedSystem::guns,
            "the gun table; replaced by the SelectinSave's own table at the hand-over")
        .field("curency", &WeaponBaughtedSystem::curency, "coin picture")
        .field("buyGunBtn", &WeaponBaughtedSystem::buyGunBtn,
               "buy button; its parent is the buy group, shown for a gun not owned")
        .field("info", &WeaponBaughtedSystem::info,
               "upgrade rows 0..3 (damage, clip, ammo, fire rate), each with children bar, "
               "price label, upgrade button, value label")
        .field("gunName", &WeaponBaughtedSystem::gunName, "gun name text")
        .field("gunDiscription", &WeaponBaughtedSystem::gunDiscription, "description text")
        .field("firePower", &WeaponBaughtedSystem::firePower, "fire power text, range x damage")
        .field("gunPrice", &WeaponBaughtedSystem::gunPrice, "purchase price text")
        .field("moneyTxt", &WeaponBaughtedSystem::moneyTxt, "coin balance text")
        .field("InsuffitientMoney", &WeaponBaughtedSystem::InsuffitientMoney,
               "the not-enough-coins dialog")
        .field("videoBtn", &WeaponBaughtedSystem::videoBtn, "the rewarded-video button")
        .field("speed", &WeaponBaughtedSystem::speed,
               "scale step per frame of the gun switch animation, above 0")
        .field("rotationSpeed", &WeaponBaughtedSystem::rotationSpeed,
               "turning speed of the preview model, degrees per second")
        .state("count", &WeaponBaughtedSystem::count, "index of the gun on show")
        .state("lastIndex", &WeaponBaughtedSystem::lastIndex,
               "index of the gun whose model is shown and turned")
        .state("ss", &WeaponBaughtedSystem::ss, "the SelectinSave on this object")
        .op("NextBtnClick", &WeaponBaughtedSystem::NextBtnClick)
        .op("PreviousBtnClick", &WeaponBaughtedSystem::PreviousBtnClick)
        .op("BackBtnClick", &WeaponBaughtedSystem::BackBtnClick)
        .op("PlayBtnClick", &WeaponBaughtedSystem::PlayBtnClick)
        .op("ViewVideoAdBtnClick", &WeaponBaughtedSystem::ViewVideoAdBtnClick)
        .op("ShowGun", &WeaponBaughtedSystem::ShowGun)
        .op("UpDate_UI", &WeaponBaughtedSystem::UpDate_UI)
        .op("UpGradeGun", &WeaponBaughtedSystem::UpGradeGun)
        .op("BuyGun", &WeaponBaughtedSystem::BuyGun)
        .op("DeductMoney", &WeaponBaughtedSystem::DeductMoney)
        .op("UpdateMoney", &WeaponBaughtedSystem::UpdateMoney)
        .op("GiveReward", &WeaponBaughtedSystem::GiveReward)
        .op("showInsuffitientMoneyDialog", &WeaponBaughtedSystem::showInsuffitientMoneyDialog)
        .op("UpdateUI", &WeaponBaughtedSystem::UpdateUI)
        .op("Rotate", &WeaponBaughtedSystem::Rotate)
        .op("AnimateBar", &WeaponBaughtedSystem::AnimateBar)
        .op("CheckForVideoAd", &WeaponBaughtedSystem::CheckForVideoAd);
}

}  // namespace gw::KorvCustomization
