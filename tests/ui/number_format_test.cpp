/*
 * Checks number text at two levels. The plain functions format_grouped and format_general are
 * given a NumberLocale directly, while the later tests reach the same formatting through the
 * UiService of a Host. There the locale comes from a setting or from environment variables, which
 * LocaleEnv swaps for the length of one scope. The environment belongs to the whole process, so
 * each LocaleEnv is built before its Host and undone after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <optional>
#include <string>

#include "platform/host/host.hpp"
#include "platform/ui/number_format.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {
namespace {

// Sets the three locale variables for one case and puts the old values back afterwards.
class LocaleEnv {
  public:
    // Saves all three variables before changing them. Each value is copied into a string because
    // the pointer from getenv may stop being valid once setenv runs.
    LocaleEnv(const char* lc_all, const char* lc_numeric, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kVars[i]);
            saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        set(kVars[0], lc_all);
        set(kVars[1], lc_numeric);
        set(kVars[2], lang);
    }
    // A variable that was unset is removed again, while one that was set but empty comes back
    // empty.
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i)
            set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

  private:
    // A null value removes the variable. The final 1 makes setenv overwrite; with 0 an existing
    // value would stay.
    static void set(const char* var, const char* value) {
        if (value)
            setenv(var, value, 1);
        else
            unsetenv(var);
    }
    // The order matches the constructor's parameters and the slots of saved_.
    static constexpr const char* kVars[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

const NumberLocale kC;

// Matches part of a line's text, so a test need not repeat the whole message.
bool log_mentions(const Log& log, std::string_view part) {
    for (const LogLine& l : log.lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(NumberFormat, GroupedPatternHasTwoDigitsAndThousandsGroups) {
    struct Case {
        long long value;
        const char* text;
    };
    // The padding counts digits and not the sign, so -5 becomes "-05". LLONG_MIN is listed because
    // its magnitude does not fit in a long long, so simply negating it would overflow.
    const Case cases[] = {
        {0, "00"},
        {5, "05"},
        {12, "12"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-5, "-05"},
        {-1234, "-1,234"},
        {INT_MAX, "2,147,483,647"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_grouped(c.value, kC), c.text) << c.value;
}

TEST(NumberFormat, GeneralFloatKeepsSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding to seven digits comes before the choice of notation: 9.9999997e-5 rounds to
    // 10.00000e-5, which is 0.0001 and stays fixed, while 1e-5 takes an exponent. At the upper end
    // 9999999 is still fixed and 1e7 is not. Negative zero loses its sign.
    const Case cases[] = {
        {0.9f, "0.9"},
        {0.3f, "0.3"},
        {0.15f, "0.15"},
        {-0.4f, "-0.4"},
        {80.f, "80"},
        {0.f, "0"},
        {-0.f, "0"},
        {1.f / 3.f, "0.3333333"},
        {2.f / 3.f, "0.6666667"},
        {123456.7f, "123456.7"},
        {100000.f, "100000"},
        {1000000.f, "1000000"},
        {9999999.f, "9999999"},
        {12345678.f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {1e-4f, "0.0001"},
        {9.9999997e-5f, "0.0001"},  // rounds up into fixed notation
        {1e-5f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {-2.5e-10f, "-2.5E-10"},
        {3.4028235e38f, "3.402823E+38"},
        {std::nanf(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_general(c.value, kC), c.text) << c.text;
}

TEST(NumberFormat, SeparatorsFollowTheLocaleTable) {
    struct Case {
        const char* locale;
        const char* grouped;  // 1234567
        const char* general;  // 1.5f
    };
    // An encoding such as ".UTF-8" or a modifier such as "@euro" does not change the result. The
    // group separators are written as escapes because U+202F and U+00A0 look alike in an editor,
    // yet fr_FR needs the first and ru_RU the second.
    const Case cases[] = {
        {"C", "1,234,567", "1.5"},
        {"POSIX", "1,234,567", "1.5"},
        {"", "1,234,567", "1.5"},
        {"en_US.UTF-8", "1,234,567", "1.5"},
        {"en_GB", "1,234,567", "1.5"},
        {"de_DE.UTF-8", "1.234.567", "1,5"},
        {"de_DE@euro", "1.234.567", "1,5"},
        {"es_ES.UTF-8", "1.234.567", "1,5"},
        {"it_IT", "1.234.567", "1,5"},
        {"nl_BE.UTF-8", "1.234.567", "1,5"},
        {"pt_BR.UTF-8", "1.234.567", "1,5"},
        {"id_ID", "1.234.567", "1,5"},
        {"fr_FR.UTF-8", "1\u202F234\u202F567", "1,5"},
        {"ru_RU.UTF-8", "1\u00A0234\u00A0567", "1,5"},
        {"sv_SE", "1\u00A0234\u00A0567", "1,5"},
        {"pl_PL", "1\u00A0234\u00A0567", "1,5"},
        {"cs_CZ", "1\u00A0234\u00A0567", "1,5"},
        {"nb_NO", "1\u00A0234\u00A0567", "1,5"},
        {"fi_FI", "1\u00A0234\u00A0567", "1,5"},
        {"de_CH.UTF-8", "1\u2019234\u2019567", "1.5"},
        {"xx_YY", "1,234,567", "1.5"},  // unknown: as C
        {"english", "1,234,567", "1.5"},
    };
    for (const Case& c : cases) {
        NumberLocale l = number_locale_named(c.locale);
        EXPECT_EQ(format_grouped(1234567, l), c.grouped) << c.locale;
        EXPECT_EQ(format_general(1.5f, l), c.general) << c.locale;
    }
    // The decimal comma also applies in front of an exponent, and padding works the same in a
    // locale other than C.
    NumberLocale de = number_locale_named("de_DE");
    EXPECT_EQ(format_general(12345678.f, de), "1,234568E+07");
    EXPECT_EQ(format_grouped(5, de), "05");
}

TEST(NumberLocale, SettingFirstThenLcAllThenLcNumericThenLang) {
    struct Case {
        const char* setting;
        const char* lc_all;  // nullptr: unset
        const char* lc_numeric;
        const char* lang;
        const char* grouped;  // 1234
        bool warns;
    };
    // The first non-empty source decides, even when its name is unknown: "xx_YY" gives C
    // separators and a warning, and does not fall through to the German LC_ALL. The C and POSIX
    // names also end the search, but without a warning.
    const Case cases[] = {
        {"de_DE", "fr_FR.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "1.234", false},
        {"", "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "1.234", false},
        {"", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "1\u202F234", false},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", "1\u202F234", false},  // empty counts as unset
        {"", nullptr, nullptr, "de_CH.UTF-8", "1\u2019234", false},
        {"", nullptr, nullptr, nullptr, "1,234", false},
        {"", "C", "de_DE.UTF-8", "de_DE.UTF-8", "1,234", false},
        {"", "POSIX", nullptr, "de_DE.UTF-8", "1,234", false},
        {"", "C.UTF-8", nullptr, "de_DE.UTF-8", "1,234", false},
        {"", nullptr, nullptr, "tlh_QO.UTF-8", "1,234", true},
        {"xx_YY", "de_DE.UTF-8", nullptr, nullptr, "1,234", true},
    };
    for (const Case& c : cases) {
        // Declared before the Host, so the variables are in place whenever the service reads them
        // and are restored only after the Host is gone.
        LocaleEnv env(c.lc_all, c.lc_numeric, c.lang);
        Host host;
        UiService& ui = host.service<UiService>();
        ui.set_number_locale(c.setting);
        EXPECT_EQ(ui.format_grouped(1234), c.grouped)
            << "setting '" << c.setting << "', LC_ALL " << (c.lc_all ? c.lc_all : "unset");
        // Each row has its own Host, so a warning from an earlier row cannot count here.
        EXPECT_EQ(log_mentions(host.log(), "not in the locale table"), c.warns) << c.setting;
    }
}

TEST(NumberLocale, LeavesTheProgramsLocaleAlone) {
    LocaleEnv env("de_DE.UTF-8", nullptr, nullptr);
    // A null second argument only queries the locale. The name is copied because a later setlocale
    // call may overwrite the returned text.
    std::string c_before = std::setlocale(LC_ALL, nullptr);
    std::string cpp_before = std::locale().name();
    Host host;
    UiService& ui = host.service<UiService>();
    ui.set_number_locale("fr_FR.UTF-8");
    // Shows that the French setting is really in use; without this the two checks below could pass
    // with nothing having been set.
    EXPECT_EQ(ui.format_general(0.5f), "0,5");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), c_before);
    EXPECT_EQ(std::locale().name(), cpp_before);
}

}  // namespace
}  // namespace gw
