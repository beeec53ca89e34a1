// The scene loading routine behind every loading bar: wait a second, load the scene in the
// background with its activation held, show the progress on the bar (never above 0.9, where a
// held load stops), and let the new scene take over as soon as it is ready.
#pragma once

#include <functional>
#include <string>

#include "platform/host/host.hpp"
#include "platform/ui/image.hpp"

namespace gw {

// Start it on the screen's own component: `owner.start_routine(LoadSceneWithBar(...))`.
// `on_ready` runs once when the load is ready, just before activation is allowed (the home
// screen's one-time interstitial); it may be empty. The progress is logged each frame as the
// shortest decimal that reads back as the same float ("0", "0.9").
Routine LoadSceneWithBar(Host& host, std::string scene, Ref<Image> bar,
                         std::function<void()> on_ready);

// "0.9", not "0.900000".
std::string shortest_float_text(float f);

}  // namespace gw
