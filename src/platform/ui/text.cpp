/*
 * Binds the label's string, colour and font size to scene fields; FontSize's codec rejects zero
 * and below.
 */
#include "platform/ui/text.hpp"

namespace gw {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_, "the string shown")
        .field("color", &Text::color_, "colour of the letters [r, g, b, a], 0..1 each")
        .field("fontSize", &Text::font_size_, "font size in canvas units, above 0");
}

}  // namespace gw
