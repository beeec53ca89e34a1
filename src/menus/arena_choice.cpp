#include "menus/arena_choice.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"

namespace gw {

using persist::prefs;

void ArenaChoice::Outpost_btn_click() {
    HomeScreen* h = home.get();
    if (!h) {
        host().log().error("ArenaChoice on '" + object().path() +
                           "' has no HomeScreen to load the outpost with");
        return;
    }
    // Free play is neither a level pick nor a story chapter; the home screen cleared both on
    // entry, but a scenario or a binding may have set them since.
    prefs(host()).set_int(keys::isLevelSelection, 0);
    prefs(host()).set_int(keys::StoryMode, 0);
    if (Image* fill = h->loadingBarFill.get())
        if (Object* panel = fill->object().parent()) panel->set_active(true);
    // Run on the home screen's object so a second journey pressed meanwhile still wins the load,
    // as two of the home screen's own buttons do.
    h->start_routine("LoadAsinc", h->LoadAsinc(std::string(scenes::Outpost)));
}

void ArenaChoice::reflect(TypeBuilder<ArenaChoice>& t) {
    t.field("home", &ArenaChoice::home, "the home screen whose loading bar the outpost uses")
        .op("Outpost_btn_click", &ArenaChoice::Outpost_btn_click);
}

}  // namespace gw
