// An on / off switch: a change of its value runs the editor bindings from the scene file (with
// their own arguments), then the run-time handlers with the new value. A press flips it, under
// the same rules as a button's click.
#pragma once

#include <string>

#include "platform/data/refs.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/click_status.hpp"
#include "platform/ui/handler_list.hpp"

namespace gw {

class Toggle : public Component {
  public:
    Toggle() = default;
    // Settings and editor bindings; run-time handlers stay with the original.
    Toggle(const Toggle& o)
        : Component(o),
          label(o.label),
          labelOff(o.labelOff),
          is_on_(o.is_on_),
          interactable_(o.interactable_),
          on_value_changed_(o.on_value_changed_) {}

    // What a player reads on it, by its value: a toggle's value need not read as "on" to a
    // player (the home screen's About toggle shows its panel when off). labelOff empty: label.
    std::string label;
    std::string labelOff;
    const std::string& label_now() const { return !is_on_ && !labelOff.empty() ? labelOff : label; }

    bool is_on() const { return is_on_; }
    // Notifies (bindings, then handlers with the new value) only when the value changes.
    void set_is_on(bool on);
    // Changes the value without telling anyone.
    void set_is_on_without_notify(bool on) { is_on_ = on; }

    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }

    const Bindings& bindings() const { return on_value_changed_; }
    ListenerId add_listener(std::function<void(bool)> fn) { return handlers_.add(std::move(fn)); }
    bool remove_listener(ListenerId id) { return handlers_.remove(id); }
    // Every run-time handler; the editor bindings stay.
    void remove_all_listeners() { handlers_.clear(); }
    std::size_t listener_count() const { return handlers_.size(); }

    ClickStatus can_click() const;
    // A press: flips the value (and notifies) when can_click() is Clicked.
    ClickStatus click();

    static void reflect(TypeBuilder<Toggle>& t);

  private:
    bool is_on_ = true;
    bool interactable_ = true;
    Bindings on_value_changed_;
    HandlerList<bool> handlers_;
};

}  // namespace gw
