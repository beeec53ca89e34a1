/*
 * Adds the camera component to the caller's registry, under its class name.
 */
#include "camera/types.hpp"

#include "camera/camera_control.hpp"

namespace gw {

void register_camera_types(TypeRegistry& r) {
    r.reflect_component<CameraControl>("CameraControl");
}

}  // namespace gw
