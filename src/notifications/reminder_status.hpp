// The line on the About page that tells the player which reminders are on their way: how many
// are still to come and when the next one is due, kept up to date while the page is open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class ReminderStatus : public Component {
  public:
    void on_enable() override { refresh(true); }
    void update() override { refresh(false); }

    // "Reminders: none pending" or "Reminders: 4 pending, next 2030-01-02 12:00".
    static std::string describe(std::size_t pending, const std::string& next_fire_time);

    static void reflect(TypeBuilder<ReminderStatus>& t);

  private:
    // Writes the Text on this object when what it says has changed (or `force`).
    void refresh(bool force);

    std::size_t shown_pending_ = 0;
    int64_t shown_next_ms_ = 0;
};

}  // namespace gw
