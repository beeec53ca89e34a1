// The UI service: the number locale every on-screen number is formatted with, the table of known
// pictures (their own sizes, for "size to the picture"), and the reference canvas that screen
// elements are laid out on. One per host: host.service<UiService>().
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host.hpp"
#include "platform/host/math.hpp"
#include "platform/ui/number_format.hpp"

namespace gw {

// How the device is held. Unknown: nothing saved yet (for those who remember one).
enum class ScreenOrientation { Unknown = 0, Portrait = 1, Landscape = 2 };

class UiService : public Service {
  public:
    // The locale starts out from the environment (as set_number_locale("") does).
    explicit UiService(Host& host);

    // --- numbers ---
    // The `ui.locale` setting, as the app read it. Empty: the environment decides (LC_ALL, then
    // LC_NUMERIC, then LANG); "C", "POSIX" or nothing found: ',' for thousands and '.' for
    // decimals. A name the locale table does not know logs a warning and reads as C.
    // Valid at any time; texts formatted earlier keep their separators.
    void set_number_locale(std::string setting);
    const NumberLocale& number_locale() const { return locale_; }
    // The coin pattern "0,0": 0 -> "00", 5 -> "05", 1234 -> "1,234" (with this locale's separator).
    std::string format_grouped(long long value) const { return gw::format_grouped(value, locale_); }
    // The general float format, up to seven significant digits: 0.9f -> "0.9" ("0,9" in de_DE).
    std::string format_general(float value) const { return gw::format_general(value, locale_); }

    // --- pictures ---
    // Makes a picture known with its own size in canvas units. [Limits: 0 <= size.x, size.y]
    // A later definition of the same name replaces the size. Pictures stay known for the life of
    // the host (scene loads do not forget them).
    void define_picture(std::string name, Vec2 size);
    // The picture's own size; empty for a picture nobody defined.
    std::optional<Vec2> picture_size(std::string_view name) const;

    // --- canvas ---
    // Size of the reference canvas that root screen elements are laid out in (default 1920x1080).
    // [Limits: 0 < size.x, size.y]
    Vec2 canvas_size() const { return canvas_; }
    void set_canvas_size(Vec2 size);

    // --- orientation ---
    // Landscape at start. Turning between portrait and landscape swaps the canvas's width and
    // height; screen elements that fill the canvas (FitToCanvas) take the new size next frame.
    ScreenOrientation orientation() const { return orientation_; }
    // [Limits: not Unknown]
    void set_orientation(ScreenOrientation o);

  private:
    Host& host_;
    NumberLocale locale_;
    std::map<std::string, Vec2, std::less<>> pictures_;
    Vec2 canvas_{1920.f, 1080.f};
    ScreenOrientation orientation_ = ScreenOrientation::Landscape;
};

}  // namespace gw
