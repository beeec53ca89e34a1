// A push button: its click runs the editor bindings from the scene file, then the handlers code
// added at run time. A click counts only while the button is enabled, its object active in the
// hierarchy and the button interactable; otherwise nothing runs and the status says why.
#pragma once

#include <string>

#include "platform/data/refs.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/click_status.hpp"
#include "platform/ui/handler_list.hpp"

namespace gw {

class Button : public Component {
  public:
    Button() = default;
    // Settings and editor bindings; run-time handlers stay with the original.
    Button(const Button& o)
        : Component(o), label(o.label), interactable_(o.interactable_), on_click_(o.on_click_) {}

    // What a player reads on it when it draws no text of its own ("Back", "Fire"); empty: the
    // front ends fall back to a text over it.
    std::string label;

    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }

    // Editor bindings ({target, op, args}), run first, in order.
    const Bindings& bindings() const { return on_click_; }
    void clear_bindings() { on_click_.clear(); }

    // Run-time handlers, run after the bindings in the order added.
    ListenerId add_listener(std::function<void()> fn) { return handlers_.add(std::move(fn)); }
    bool remove_listener(ListenerId id) { return handlers_.remove(id); }
    // Every run-time handler; the editor bindings stay, as with the engine's RemoveAllListeners.
    void remove_all_listeners() { handlers_.clear(); }
    // remove_all_listeners(), then add_listener(fn): "replace the click handlers".
    ListenerId replace_listeners(std::function<void()> fn) {
        handlers_.clear();
        return handlers_.add(std::move(fn));
    }
    std::size_t listener_count() const { return handlers_.size(); }

    // What a click would do now, without clicking.
    ClickStatus can_click() const;
    // A press: runs the bindings and the handlers when can_click() is Clicked. A handler that
    // throws is logged; the others still run.
    ClickStatus click();

    static void reflect(TypeBuilder<Button>& t);

  private:
    bool interactable_ = true;
    Bindings on_click_;
    HandlerList<> handlers_;
};

}  // namespace gw
