// The dialog records shared by the cutscene dialog box, the tutorial's narrator box and the
// tutorial itself: who speaks, one line, one conversation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

// The speaking character. The member names are also the names the cutscene box shows.
enum class CheractorType {
    Mother = 0,
    Doughter = 1,
};

// "Mother" or "Doughter"; any other value (a bad cast) reads "Mother".
std::string_view cheractor_name(CheractorType who);

// Bytes of the UTF-8 character that starts at s[i] (1 for a stray byte), so the dialog boxes type
// a letter outside ASCII in one step, never as broken bytes. i < s.size().
std::size_t utf8_char_length(std::string_view s, std::size_t i);

// One line: who says it, and what.
struct Dialog {
    CheractorType name = CheractorType::Mother;
    std::string text;

    static void reflect(TypeBuilder<Dialog>& t);
};

// One conversation: the lines in the order they are spoken.
struct Dialogs {
    std::vector<Dialog> dialogs;

    static void reflect(TypeBuilder<Dialogs>& t);
};

// CheractorType, Dialog and Dialogs.
void register_dialog_types(TypeRegistry& r);

}  // namespace gw
