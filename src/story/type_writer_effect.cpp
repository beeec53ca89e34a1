/*
 * Plays a conversation with two cooperating routines and one shared flag. StartTyping wires the
 * next button and starts IterateAllDialogs, which starts PlayText for each line and waits while
 * isWriterRunning is set. PlayText types the line, shows the button, stops game time and clears
 * the flag only after a wait that cannot end until NextButtonClick sets the time scale back to 1.
 */
#include "story/type_writer_effect.hpp"

#include <string_view>

#include "platform/host/host.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace gw {

namespace {

void read_no_callback(const Json& j, ReadContext& cx) {
    if (!j.is_null())
        cx.fail("a dialog callback can only be handed over by code; give null here, got " +
                j.dump());
}

}  // namespace

void Codec<DialogEndCallback>::read(const Json& j, DialogEndCallback& v, ReadContext& cx) {
    read_no_callback(j, cx);
    v.fn = nullptr;
}

void Codec<DialogLineCallback>::read(const Json& j, DialogLineCallback& v, ReadContext& cx) {
    read_no_callback(j, cx);
    v.fn = nullptr;
}

void TypeWriterEffect::show_button(bool on) {
    if (Object* b = button.get()) b->set_active(on);
}

void TypeWriterEffect::StartTyping(Dialogs dialogs, DialogEndCallback onEnd,
                                   DialogLineCallback onLine) {
    if (Button* b = button ? button->get_component<Button>() : nullptr) {
        // The button may outlive this box (or be shared); the handler checks the box is there.
        Ref<TypeWriterEffect> self(this);
        b->replace_listeners([self] {
            if (TypeWriterEffect* t = self.get()) t->NextButtonClick();
        });
    } else {
        host().log().error("TypeWriterEffect on '" + object().path() +
                           "' has no next button; its lines wait for ever");
    }
    show_button(false);
    start_routine("IterateAllDialogs",
                  IterateAllDialogs(std::move(dialogs), std::move(onEnd), std::move(onLine)));
}

Routine TypeWriterEffect::IterateAllDialogs(Dialogs dialogs, DialogEndCallback onEnd,
                                            DialogLineCallback onLine) {
    // An empty conversation skips the loop below and still calls onEnd, after this one frame's
    // wait.
    co_await next_frame();
    for (const Dialog& line : dialogs.dialogs) {
        // PlayText has to raise isWriterRunning before the loop below tests it, so the flag must
        // stay ahead of its first wait; otherwise the lines would run on top of each other.
        start_routine("PlayText", PlayText(line));
        if (onLine.fn) host().guard("TypeWriterEffect line callback", [&] { onLine.fn(line); });
        while (isWriterRunning)
            co_await seconds(kPollSeconds);
    }
    if (onEnd.fn) host().guard("TypeWriterEffect end callback", [&] { onEnd.fn(); });
}

Routine TypeWriterEffect::PlayText(Dialog dialog) {
    isWriterRunning = true;
    if (Text* t = textInUI.get()) t->set_text("");
    if (Text* n = nameTextInUI.get()) n->set_text(std::string(cheractor_name(dialog.name)));
    // The view points into this routine's own copy of the dialog, which lives across the waits.
    const std::string_view text = dialog.text;
    // The index moves by whole characters, so "é" costs one wait of 0.06 s although it is two
    // bytes.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_char_length(text, i);
        if (Text* t = textInUI.get()) t->append(text.substr(i, n));
        i += n;
        co_await seconds(kCharSeconds);
    }
    // The finished line holds everything that runs on game time until the button is pressed.
    show_button(true);
    host().set_time_scale(0);
    // At time scale 0 this wait makes no progress; after the click it still needs its 0.1 s of
    // game time, so the line counts as running until then.
    co_await seconds(kPollSeconds);
    isWriterRunning = false;
}

void TypeWriterEffect::NextButtonClick() {
    host().set_time_scale(1);
    show_button(false);
}

void TypeWriterEffect::reflect(TypeBuilder<TypeWriterEffect>& t) {
    t.field("textInUI", &TypeWriterEffect::textInUI, "the text widget the line is typed into")
        .field("nameTextInUI", &TypeWriterEffect::nameTextInUI,
               "the text widget showing the speaker: Mother or Doughter")
        .field("button", &TypeWriterEffect::button,
               "the next button: an object with a Button, shown when a line is typed out")
        .state("isWriterRunning", &TypeWriterEffect::isWriterRunning,
               "a line is being typed or waits for the next button")
        .op("StartTyping", &TypeWriterEffect::StartTyping)
        .op("NextButtonClick", &TypeWriterEffect::NextButtonClick)
        .op("IterateAllDialogs", &TypeWriterEffect::IterateAllDialogs)
        .op("PlayText", &TypeWriterEffect::PlayText);
}

}  // namespace gw
