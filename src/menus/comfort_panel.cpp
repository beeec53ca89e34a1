/*
 * Steps each comfort setting through a short fixed list of values and keeps the button labels in
 * line with them. Enabling the panel refreshes the shared ComfortSettings service and draws the
 * labels; a press finds the value in force in the setting's list, writes the following one to the
 * service and redraws. The panel keeps no copy of the values, so both paths read them from the
 * service.
 */
#include "menus/comfort_panel.hpp"

#include <array>
#include <cmath>
#include <span>

#include "platform/device/comfort_settings.hpp"
#include "platform/host/host.hpp"

namespace gw {

namespace {

// The choices a press steps through, per setting.
constexpr std::array<float, 3> kScales{1.f, 0.5f, 0.f};
constexpr std::array<float, 5> kSensitivities{1.f, 1.5f, 2.f, 0.5f, 0.75f};
constexpr std::array<float, 2> kSwitch{0.f, 1.f};
constexpr std::array<float, 4> kFields{60.f, 75.f, 90.f, 50.f};

// Settings without a case, such as head bob, get the scale list, and so would any Comfort value
// added later.
std::span<const float> choices(Comfort c) {
    switch (c) {
        case Comfort::LookSensitivity:
        case Comfort::AimSensitivity:
            return kSensitivities;
        case Comfort::InvertY:
            return kSwitch;
        case Comfort::FieldOfView:
            return kFields;
        default:
            return kScales;
    }
}

}  // namespace

void ComfortPanel::on_enable() {
    host().service<ComfortSettings>().refresh();
    show();
}

void ComfortPanel::Cycle_btn_click(int setting) {
    if (setting < 0 || setting >= static_cast<int>(kComfortCount)) {
        host().log().error("ComfortPanel: no setting number " + std::to_string(setting));
        return;
    }
    const Comfort c = static_cast<Comfort>(setting);
    ComfortSettings& comfort = host().service<ComfortSettings>();
    const std::span<const float> list = choices(c);
    // The choice after the one in force; a value set elsewhere goes back to the first.
    float next = list.front();
    // The match allows for float rounding and the modulo wraps: sensitivity 0.75 at index 4 gives
    // (4 + 1) % 5 = 0, so 1.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::fabs(list[i] - comfort.get(c)) < 1e-4f) next = list[(i + 1) % list.size()];
    comfort.set(c, next);
    show();
}

void ComfortPanel::show() {
    const ComfortSettings& comfort = host().service<ComfortSettings>();
    for (std::size_t i = 0; i < labels.size() && i < kComfortCount; ++i)
        if (Text* t = labels[i].get()) t->set_text(comfort.describe(static_cast<Comfort>(i)));
}

void ComfortPanel::reflect(TypeBuilder<ComfortPanel>& t) {
    t.field("labels", &ComfortPanel::labels, "the buttons' labels, in the settings' order")
        .op("Cycle_btn_click", &ComfortPanel::Cycle_btn_click);
}

}  // namespace gw
