/*
 * Types a list of lines into a text widget by means of two routines. PlayTextEffect() starts
 * PlayDialogs(), which walks the list and starts PlayText() for one line at a time. PlayText()
 * holds isWriterIsRunning true while it types, and PlayDialogs() polls that flag to learn when the
 * line is finished. At the end of the list the TutorialManager is told.
 */
#include "level/dialogos.hpp"

#include <cctype>
#include <string_view>

#include "level/tutorial_manager.hpp"
#include "platform/host/host.hpp"
#include "platform/ui/text.hpp"

namespace gw {

namespace {

bool blank(std::string_view s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

void Dialogos::PlayTextEffect() {
    start_routine("PlayDialogs", PlayDialogs());
}

Routine Dialogos::PlayDialogs() {
    // A list started while another line is still being typed begins after that line is typed.
    for (;;) {
        // Read before the wait, so the loop ends only after a poll that began with nothing being
        // typed. Even an idle box therefore waits 0.5 s first.
        const bool was_typing = isWriterIsRunning;
        co_await seconds(kPollSeconds);
        if (!was_typing) break;
    }

    Text* widget = text.get();
    if (!widget) {
        host().log().error("Dialogos on '" + object().path() + "' has no text widget to type in");
        co_return;
    }
    if (Object* box = widget->object().parent()) box->set_active(true);

    const std::vector<Dialog>& lines = dialog.dialogs;
    std::size_t i = 0;
    for (;;) {
        // Blank lines at the end are passed over too, so a list of nothing but blank lines
        // completes without typing.
        while (i < lines.size() && blank(lines[i].text))
            ++i;
        if (i >= lines.size()) {
            if (TutorialManager* tm = tutorialManager.get())
                tm->DialogComplete();
            else
                host().log().error("Dialogos on '" + object().path() +
                                   "' has no tutorialManager to tell that its dialog is done");
            co_return;
        }
        start_routine("PlayText", PlayText(lines[i].text));
        // Gives PlayText() a frame to raise the flag; seen while still false, it would end the
        // wait below at once.
        co_await next_frame();
        while (isWriterIsRunning)
            co_await seconds(kPollSeconds);
        co_await seconds(kHoldSeconds);
        ++i;
    }
}

Routine Dialogos::PlayText(std::string line) {
    isWriterIsRunning = true;
    Text* widget = text.get();
    if (widget) widget->set_text("");
    for (std::size_t i = 0; i < line.size();) {
        // Steps by whole characters: a two-byte letter is appended in one piece, never as half a
        // sequence.
        const std::size_t n = utf8_char_length(line, i);
        // Fetched again for each character, since the widget may go away during a wait. Without it
        // the loop still runs to its end and lowers the flag.
        if ((widget = text.get())) widget->append(std::string_view(line).substr(i, n));
        i += n;
        co_await seconds(kCharSeconds);
    }
    isWriterIsRunning = false;
}

void Dialogos::reflect(TypeBuilder<Dialogos>& t) {
    t.field("dialog", &Dialogos::dialog, "the lines to play; set by the tutorial before each play")
        .field("text", &Dialogos::text,
               "the text widget the lines are typed into; its parent "
               "object is the dialog box, shown when a play starts")
        .field("tutorialManager", &Dialogos::tutorialManager,
               "the tutorial, told (DialogComplete) when all lines are done")
        .state("isWriterIsRunning", &Dialogos::isWriterIsRunning, "a line is being typed")
        .op("PlayTextEffect", &Dialogos::PlayTextEffect)
        .op("PlayDialogs", &Dialogos::PlayDialogs)
        .op("PlayText", &Dialogos::PlayText);
}

}  // namespace gw
