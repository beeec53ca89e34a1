#include "story/dialog.hpp"

namespace gw {

std::string_view cheractor_name(CheractorType who) {
    return who == CheractorType::Doughter ? "Doughter" : "Mother";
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
