/*
 * Registers the device enums and scene components with the type registry, each under a text name.
 * The enum entries are spelled out here, while the components describe their own fields.
 */
#include "platform/device/types.hpp"

#include "platform/device/camera.hpp"
#include "platform/device/input_state.hpp"
#include "platform/device/scene_light.hpp"

namespace gw {

void register_device_types(TypeRegistry& r) {
    r.enumeration<CursorLockMode>("CursorLockMode", {{"None", CursorLockMode::None},
                                                     {"Locked", CursorLockMode::Locked},
                                                     {"Confined", CursorLockMode::Confined}});
    using B = InputButton;
    // The size check on kButtons does not cover this list, so a new InputButton has to be added
    // here as well.
    r.enumeration<InputButton>("InputButton", {{"Fire", B::Fire},
                                               {"Aim", B::Aim},
                                               {"Reload", B::Reload},
                                               {"Sprint", B::Sprint},
                                               {"Crouch", B::Crouch},
                                               {"Prone", B::Prone},
                                               {"Jump", B::Jump},
                                               {"Use", B::Use},
                                               {"Grenade", B::Grenade},
                                               {"Melee", B::Melee},
                                               {"CameraToggle", B::CameraToggle}});
    // Camera and SceneLight list their fields in their static reflect(), so a new field is added
    // there, not here.
    r.reflect_component<Camera>("Camera");
    r.reflect_component<SceneLight>("SceneLight");
}

}  // namespace gw
