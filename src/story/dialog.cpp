/*
 * Supplies what the dialog boxes share: the speaker's display name, the step by which text is
 * typed out, and the registration of the dialog records.
 */
#include "story/dialog.hpp"

namespace gw {

std::string_view cheractor_name(CheractorType who) {
    return who == CheractorType::Doughter ? "Doughter" : "Mother";
}

std::size_t utf8_char_length(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; the loop then checks that the rest is there. 0xC3 0xA9 gives
    // 2, but 0xC3 at the end of the text gives 1, so a caller's index always moves on.
    const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    for (std::size_t k = 1; k < n; ++k)
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

void Dialog::reflect(TypeBuilder<Dialog>& t) {
    t.field("name", &Dialog::name, "the speaker: Mother or Doughter");
    t.field("text", &Dialog::text, "the line as it is typed out");
}

void Dialogs::reflect(TypeBuilder<Dialogs>& t) {
    t.field("dialogs", &Dialogs::dialogs, "the lines in the order they are spoken");
}

void register_dialog_types(TypeRegistry& r) {
    r.enumeration<CheractorType>("CheractorType", {{"Mother", CheractorType::Mother},
                                                   {"Doughter", CheractorType::Doughter}});
    r.reflect_record<Dialog>("Dialog");
    r.reflect_record<Dialogs>("Dialogs");
}

}  // namespace gw
