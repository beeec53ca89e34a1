// The cutscene dialog box: types each line of a conversation one character every 0.06 s of game
// time under the speaker's name, then freezes game time (time scale 0) until the player presses
// the next button. The caller hears when each line starts and when the conversation is over.
#pragma once

#include <functional>
#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "story/dialog.hpp"

namespace gw {

class Text;

// The callbacks a conversation is played with. They come from code only; a scene file or a
// scenario call can give null (no callback) and nothing else.
struct DialogEndCallback {
    std::function<void()> fn;
};
struct DialogLineCallback {
    std::function<void(const Dialog&)> fn;
};

template <>
struct Codec<DialogEndCallback> {
    static void read(const Json& j, DialogEndCallback& v, ReadContext& cx);
    static Json write(const DialogEndCallback&, const WriteContext&) { return nullptr; }
    static void remap(DialogEndCallback&, const RemapContext&) {}
};
template <>
struct Codec<DialogLineCallback> {
    static void read(const Json& j, DialogLineCallback& v, ReadContext& cx);
    static Json write(const DialogLineCallback&, const WriteContext&) { return nullptr; }
    static void remap(DialogLineCallback&, const RemapContext&) {}
};

class TypeWriterEffect : public Component {
  public:
    Ref<Text> textInUI;      // the line being typed
    Ref<Text> nameTextInUI;  // the speaker's name
    Ref<Object> button;      // the next button (an object carrying a Button)

    static constexpr double kCharSeconds = 0.06;  // typing speed
    static constexpr double kPollSeconds = 0.1;   // how often a dismissed line is looked for

    // Plays `dialogs`: onLine hears each line as it starts, onEnd once after the last line was
    // dismissed. Either may be empty.
    void StartTyping(Dialogs dialogs, DialogEndCallback onEnd, DialogLineCallback onLine);
    // The next button's handler (installed by StartTyping): game time runs again.
    void NextButtonClick();

    Routine IterateAllDialogs(Dialogs dialogs, DialogEndCallback onEnd, DialogLineCallback onLine);
    Routine PlayText(Dialog dialog);

    bool writer_running() const { return isWriterRunning; }

    static void reflect(TypeBuilder<TypeWriterEffect>& t);

  private:
    void show_button(bool on);

    bool isWriterRunning = false;  // from the start of a line until the player dismissed it
};

}  // namespace gw
