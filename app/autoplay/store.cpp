// The weapon store: the dearest gun the coins buy, then upgrades (ammunition first when short
// of rounds), then play.
#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

#include "autoplay/bot.hpp"
#include "platform/ui/button.hpp"
#include "store/gun.hpp"
#include "store/selectin_save.hpp"
#include "store/weapon_baughted_system.hpp"

namespace gw::autoplay {

namespace {

using Store = KorvCustomization::WeaponBaughtedSystem;

// Gun `num`'s price as the store reads it; -1 for one the store would refuse, or a negative
// one, which is no gun a player shops for.
int price_of(const Gun& g, int num) {
    try {
        const int v = gun_price(g, num);
        return v < 0 ? -1 : v;
    } catch (const std::exception&) {
        return -1;
    }
}

// The store's upgrade rows, in the order of the store's info panel.
struct UpgradeRow {
    // The number does double duty: besides naming the upgrade it is the child index of the row
    // under `info`, so a changed order in the panel has to be followed here.
    int item;  // UpGradeGun's number and the row's place under `info`
    const char* name;
};
// Each entry's item equals its index, which lets the upgrade event look up the name as
// kRows[item].name. Keep the two in step when adding a row.
constexpr UpgradeRow kRows[] = {{0, "damage"}, {1, "clip"}, {2, "ammo"}, {3, "fire rate"}};

int upgrade_price(const Gun& g, int item) {
    switch (item) {
        case 0:
            return g.damagePrice;
        case 1:
            return g.clipPrice;
        case 2:
            return g.ammoPrice;
        default:
            // Rounded up so that the comparison with whole coins holds: a price of 120.2 becomes
            // 121, and a purse of 120 is then too small.
            return static_cast<int>(std::ceil(g.fireRatePrice));
    }
}

// Serves only the event text: it is read once before the tap and once after, giving "was -> now".
// The fire rate keeps three significant digits, so 0.12345 reads "0.123 s".
std::string upgrade_value(const Gun& g, int item) {
    switch (item) {
        case 0:
            return std::to_string(g.damage);
        case 1:
            return std::to_string(g.clipCapecity);
        case 2:
            return std::to_string(g.ammo);
        default: {
            std::ostringstream s;
            s << std::setprecision(3) << g.fireRate << " s";
            return s.str();
        }
    }
}

}  // namespace

// A state machine that makes at most one tap per call: Plan, Browse, Buy, Upgrade, Play.
// next_action_ spaces the taps out, and once left_ is set nothing more is done here.
void Bot::store() {
    if (left_ || now() < next_action_) return;
    Store* s = host_.find_first<Store>();
    SelectinSave* ss = s ? s->object().get_component<SelectinSave>() : nullptr;
    if (!s || !ss || !s->guns) {
        stop(false, "the store scene has no store");
        return;
    }
    // A negative value means the purse has not been recorded yet, so later visits keep the first
    // figure.
    if (t_.start_coins < 0) t_.start_coins = ss->money;
    if (on(Journey::Tutorial)) {
        // The tutorial's next button leads here: that leg is over.
        if (!next_leg()) {
            stop(true, "");
            return;
        }
        if (tap(button_for("BackBtnClick"), "Back (store)")) left_ = true;
        return;
    }
    // The not-enough-coins dialog: close it, as a player would.
    if (Object* dialog = s->InsuffitientMoney.get(); dialog && dialog->active_in_hierarchy()) {
        Button* close = nullptr;
        // The search runs on after a match, so with several clickable buttons inside the dialog
        // the last one in component order is taken.
        for (Component* c : host_.components())
            if (auto* b = dynamic_cast<Button*>(c);
                b && within(b->object(), *dialog) && b->can_click() == ClickStatus::Clicked)
                close = b;
        tap(close, "Close (not enough coins)");
        next_action_ = now() + 0.3;
        return;
    }
    const int count = int_state(reg_, *s, "count");
    const int shown = int_state(reg_, *s, "lastIndex");
    if (count != shown) return;  // the switch animation is still running
    std::vector<Gun>& guns = *s->guns;
    // Signed on purpose: the ring arithmetic in Browse subtracts indexes and may go below zero.
    const int n = static_cast<int>(guns.size());

    switch (shop_) {
        case Shop::Plan: {
            // The best gun it can afford: the dearest offered one not owned yet.
            int buy = -1;
            for (int i = 0; i < n; ++i) {
                const Gun& g = guns[static_cast<std::size_t>(i)];
                const int price = price_of(g, i);
                if (!g.avaialbal || g.isBaughted || price < 0 || price > ss->money) continue;
                // A tie goes to the later gun. With 1000 coins and prices 500, 900 and 900, buy
                // moves from 0 to 1 to 2.
                if (buy < 0 || price >= price_of(guns[static_cast<std::size_t>(buy)], buy)) buy = i;
            }
            int best_owned = -1;
            for (int i = 0; i < n; ++i) {
                const Gun& g = guns[static_cast<std::size_t>(i)];
                if (!g.avaialbal || !g.isBaughted) continue;
                // Ties go to the later gun here too. An owned gun whose price reads -1 is still a
                // candidate, but any gun with a real price beats it.
                if (best_owned < 0 ||
                    price_of(g, i) >=
                        price_of(guns[static_cast<std::size_t>(best_owned)], best_owned))
                    best_owned = i;
            }
            shop_buying_ = buy >= 0;
            // A gun to buy comes before an owned one to upgrade. With neither, the target is -1
            // and the next line skips straight to Play, so Browse and Buy can index guns with it.
            shop_target_ = buy >= 0 ? buy : best_owned;
            shop_ = shop_target_ < 0 ? Shop::Play : Shop::Browse;
            shop_row_turn_ = 0;
            return;
        }
        case Shop::Browse: {
            if (count == shop_target_) {
                shop_ = shop_buying_ ? Shop::Buy : Shop::Upgrade;
                return;
            }
            // Gives up after about two rounds of the list, so a gun that is not reached cannot
            // hold the bot here. With 10 guns, 22 taps are allowed and the next attempt stops the
            // run.
            if (++shop_browse_taps_ > 2 * n + 2) {
                stop(false,
                     "the store never showed " + guns[static_cast<std::size_t>(shop_target_)].name);
                return;
            }
            // The shorter way round among all guns (the store skips those not offered).
            const int ahead = ((shop_target_ - count) % n + n) % n;
            // With 10 guns, count 8 and target 1, ahead is (-7 + 10) % 10 = 3 against 7 the other
            // way, so Next. The added n is needed because % keeps the sign of a negative left
            // side. An equal distance also goes to Next.
            const bool next = ahead <= n - ahead;
            tap(button_for(next ? "NextBtnClick" : "PreviousBtnClick"),
                next ? "Next (gun)" : "Previous (gun)", false);
            next_action_ = now() + 0.1;
            return;
        }
        case Shop::Buy: {
            Gun& g = guns[static_cast<std::size_t>(shop_target_)];
            // Spending is measured as the drop in the purse, not taken from the listed price, so
            // the totals show what the store really charged.
            const int before = ss->money;
            // A tap that fails leaves the state at Buy, and the next call tries again.
            if (!tap(s->buyGunBtn.get(), "Buy", false)) return;
            // Counted only if the gun is now marked as owned. Either way the next state is
            // Upgrade, so a refused purchase is not repeated in a loop.
            if (g.isBaughted) {
                t_.coins_spent += before - ss->money;
                t_.bought.push_back(g.name);
                event("bought " + g.name + " for " + std::to_string(before - ss->money) +
                      " coins, " + std::to_string(ss->money) + " left");
            }
            shop_ = Shop::Upgrade;
            next_action_ = now() + 0.3;
            return;
        }
        case Shop::Upgrade: {
            Gun& g = guns[static_cast<std::size_t>(count)];
            Object* info = s->info.get();
            // Ammunition first when the gun is short of rounds, then the rows in turn.
            const bool short_of_rounds = need_ammo_ || g.ammo < 2 * std::max(g.clipCapecity, 1);
            std::vector<int> order;
            // The threshold is two clips: with a clip of 30, 59 rounds are short and 60 are not.
            // Ammunition is then listed twice; with shop_row_turn_ at 1 the order is 2, 1, 2, 3,
            // 0. The repeat changes nothing, as the purse is the same within one pass.
            if (short_of_rounds) order.push_back(2);
            for (int k = 0; k < 4; ++k)
                order.push_back(kRows[(shop_row_turn_ + k) % 4].item);
            for (int item : order) {
                Object* row = info ? info->child(static_cast<std::size_t>(item)) : nullptr;
                Object* button = row ? row->child(2) : nullptr;
                Button* b = button ? button->get_component<Button>() : nullptr;
                if (!b || b->can_click() != ClickStatus::Clicked) continue;  // at its best
                const int price = upgrade_price(g, item);
                // A row that is too dear is passed over, not tapped, so a cheaper one further on
                // still gets its chance.
                if (price > ss->money) continue;
                const std::string was = upgrade_value(g, item);
                const int before = ss->money;
                if (!tap(b, "Upgrade", false)) return;
                // Only a drop in the purse proves that the upgrade went through. Without one
                // nothing is counted, yet the turn and the pause below still apply.
                if (ss->money < before) {
                    t_.coins_spent += before - ss->money;
                    ++t_.upgrades;
                    if (item == 2) shop_bought_ammo_ = true;
                    event("upgraded " + g.name + " " + kRows[item].name + " " + was + " -> " +
                          upgrade_value(g, item) + " for " + std::to_string(before - ss->money) +
                          " coins, " + std::to_string(ss->money) + " left");
                }
                // Ammunition bought because of a shortage does not use up a turn. The turn moves
                // on by one from its old start, not past the row bought: at turn 0 with damage too
                // dear and clip bought, it becomes 1 and clip leads next time.
                if (item != 2 || !short_of_rounds) shop_row_turn_ = (shop_row_turn_ + 1) % 4;
                next_action_ = now() + 0.25;
                return;
            }
            // Reached only when no row could be bought, which ends the upgrading.
            shop_ = Shop::Play;
            return;
        }
        case Shop::Play: {
            if (need_ammo_) {
                // Must be worked out before need_ammo_ is cleared. The trip was futile if it
                // brought neither ammunition nor a gun; t_.bought is the run's tally, so a gun
                // from an earlier visit counts as well.
                store_was_futile_ = !shop_bought_ammo_ && t_.bought.empty();
                need_ammo_ = false;
            }
            // left_ is set only once the tap has worked, so a failed one is tried again.
            if (tap(button_for("PlayBtnClick"), "Play (store)")) left_ = true;
            return;
        }
    }
}

}  // namespace gw::autoplay
