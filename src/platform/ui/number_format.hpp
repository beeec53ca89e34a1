// The two number formats the screens show: coins with the pattern "0,0" (at least two digits,
// thousands grouped) and floats in the general format (up to seven significant digits), each
// with the separators of a number locale. Never touches the C++ global locale.
#pragma once

#include <string>
#include <string_view>

namespace gw {

// Separators of one locale, as UTF-8 text (a thousands separator may be a no-break space).
struct NumberLocale {
    std::string name = "C";  // the locale name it was made for, without codeset or modifier
    std::string thousands = ",";
    std::string decimal = ".";
};

// The separators for a locale name such as "de_DE.UTF-8" or "fr_FR@euro" (codeset and
// modifier are ignored). "C", "POSIX", empty and unknown names give ',' and '.'; `known`, when
// given, says whether the table had the name (C and POSIX count as known).
NumberLocale number_locale_named(std::string_view name, bool* known = nullptr);

// The locale name the environment gives numbers: LC_ALL, then LC_NUMERIC, then LANG (a variable
// that is set but empty counts as unset). Empty when none is set.
std::string number_locale_from_environment();

// Pattern "0,0": at least two digits, the thousands separator every three digits, a leading '-'
// for negatives. 0 -> "00", 5 -> "05", 1234 -> "1,234", -5 -> "-05".
std::string format_grouped(long long value, const NumberLocale& locale);

// General format of a single-precision value: rounded to seven significant digits, trailing
// zeros dropped, fixed notation while the decimal exponent is within -5 < e < 7, otherwise
// scientific with a signed exponent of at least two digits. 0.9f -> "0.9", 100000 -> "100000",
// 1e-5f -> "1E-05", 12345678 -> "1.234568E+07"; NaN -> "NaN", infinities -> "Infinity" and
// "-Infinity"; negative zero -> "0".
std::string format_general(float value, const NumberLocale& locale);

}  // namespace gw
