/*
 * Formats numbers as text with the separators of a named locale. A locale name, given directly or
 * taken from the environment, is cut to its base and looked up in a small table, and the resulting
 * NumberLocale is passed to the formatters. format_grouped() writes whole numbers with thousands
 * separators, while format_general() writes floats to seven significant digits and uses just the
 * decimal mark.
 */
#include "platform/ui/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace gw {

namespace {

// These separators take more than one byte in UTF-8, so they are kept and appended as strings,
// never as single characters.
constexpr const char* kNoBreakSpace = "\u00A0";
constexpr const char* kNarrowNoBreakSpace = "\u202F";
constexpr const char* kApostrophe = "\u2019";

struct LocaleRow {
    std::string_view name;  // "en_*" matches every territory of the language
    const char* thousands;
    const char* decimal;
};

// Kept small on purpose: the locales the game is played in. Anything else reads as C.
constexpr std::array<LocaleRow, 17> kLocales{{
    {"en_*", ",", "."},
    {"de_DE", ".", ","},
    {"es_ES", ".", ","},
    {"it_IT", ".", ","},
    {"nl_*", ".", ","},
    {"pt_BR", ".", ","},
    {"id_ID", ".", ","},
    {"fr_FR", kNarrowNoBreakSpace, ","},
    {"ru_RU", kNoBreakSpace, ","},
    {"sv_SE", kNoBreakSpace, ","},
    {"pl_PL", kNoBreakSpace, ","},
    {"cs_CZ", kNoBreakSpace, ","},
    {"nb_NO", kNoBreakSpace, ","},
    {"fi_FI", kNoBreakSpace, ","},
    {"de_CH", kApostrophe, "."},
    {"C", ",", "."},
    {"POSIX", ",", "."},
}};

bool row_matches(std::string_view row, std::string_view name) {
    if (row.size() > 2 && row.substr(row.size() - 2) == "_*") {
        std::string_view lang = row.substr(0, row.size() - 2);
        // The underscore test stops a longer language code from matching by prefix: "en" and
        // "en_GB" match "en_*", but "eng" does not.
        return name == lang || (name.size() > lang.size() && name.substr(0, lang.size()) == lang &&
                                name[lang.size()] == '_');
    }
    return row == name;
}

}  // namespace

NumberLocale number_locale_named(std::string_view name, bool* known) {
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de_DE". Without either mark the
    // whole name is kept.
    std::string_view base = name.substr(0, name.find_first_of(".@"));
    NumberLocale out;
    // An empty name counts as known and gives the default locale; an unlisted one gives the same
    // default but leaves this false.
    if (known) *known = base.empty();
    if (base.empty()) return out;
    for (const LocaleRow& row : kLocales) {
        if (!row_matches(row.name, base)) continue;
        out.name = std::string(base);
        out.thousands = row.thousands;
        out.decimal = row.decimal;
        if (known) *known = true;
        return out;
    }
    return out;
}

std::string number_locale_from_environment() {
    // The usual POSIX precedence, with LC_ALL overriding the others. A variable set to an empty
    // string is passed over as if unset.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

std::string format_grouped(long long value, const NumberLocale& locale) {
    // Negated as unsigned because the lowest long long has no positive counterpart and negating it
    // directly would overflow.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    // Room enough: a 64-bit magnitude has at most 20 digits.
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string_view d(digits, static_cast<std::size_t>(r.ptr - digits));
    // At least two digits are written, so 5 becomes "05" and 0 becomes "00".
    std::string padded =
        d.size() < 2 ? std::string(2 - d.size(), '0') + std::string(d) : std::string(d);
    std::string out;
    out.reserve(padded.size() + padded.size() / 3 * locale.thousands.size() + 1);
    if (value < 0) out += '-';
    for (std::size_t i = 0; i < padded.size(); ++i) {
        // Counts the digits still to come: for 1234567 separators fall before index 1, with six
        // left, and index 4, with three left. The i > 0 test keeps one from leading the number.
        if (i > 0 && (padded.size() - i) % 3 == 0) out += locale.thousands;
        out += padded[i];
    }
    return out;
}

std::string format_general(float value, const NumberLocale& locale) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal too, so it prints without a sign.
    if (value == 0.f) return "0";

    // Seven significant digits, rounded from the exact binary value: "d.dddddde±x".
    char buf[32];
    auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 6);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t e_pos = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e_pos))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view ex = s.substr(e_pos + 1);
    // from_chars() does not accept a leading plus sign.
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    // Keeps at least one digit, since the layouts below need a first one.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // Plain notation covers exponents -4 to 6. The exponent is taken after rounding, so a value
    // rounded up to the next power of ten is laid out by its new size.
    if (exponent > -5 && exponent < 7) {
        if (exponent >= 0) {
            std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
            // Whole values get back the zeros stripped above: 1200 has digits "12" and exponent 3,
            // so two zeros are added. For 1234.5 the digits "12345" split after the fourth.
            if (digits.size() <= int_len) {
                out += digits + std::string(int_len - digits.size(), '0');
            } else {
                out += digits.substr(0, int_len) + locale.decimal + digits.substr(int_len);
            }
        } else {
            // 0.00125 has digits "125" and exponent -3, so two zeros follow the decimal mark.
            out += "0" + locale.decimal +
                   std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) out += locale.decimal + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    int mag = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: 12500000 gives "1.25E+07" with a point as decimal
    // mark.
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
}

}  // namespace gw
