/*
 * Loads a scene in the background, copying its progress to a bar once per frame and holding
 * activation back until the load reaches 0.9 or is done.
 */
#include "progress/scene_loading.hpp"

#include <charconv>

namespace gw {

std::string shortest_float_text(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so r.ptr marks the end.
    return std::string(buf, r.ptr);
}

Routine LoadSceneWithBar(Host& host, std::string scene, Ref<Image> bar,
                         std::function<void()> on_ready) {
    co_await seconds(1);
    std::shared_ptr<AsyncLoad> load = host.load_scene_async(scene);
    load->allow_scene_activation = false;
    for (;;) {
        if (load->is_done()) {
            if (on_ready) on_ready();
            load->allow_scene_activation = true;
            co_return;
        }
        float progress = load->progress();
        host.log().info(shortest_float_text(progress));
        // The reference is resolved anew each frame, and a missing bar does not stop the load.
        if (Image* image = bar.get()) image->set_fill_amount(progress);
        if (progress >= 0.9f) {
            if (on_ready) on_ready();
            load->allow_scene_activation = true;
        }
        co_await next_frame();
    }
}

}  // namespace gw
