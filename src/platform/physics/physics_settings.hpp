// A scene's layer matrix: which layers' colliders make trigger contacts with each other. Applied
// to the physics world when enabled, replacing the matrix it had.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

// Two layers, written [a, b], each 0..31.
struct LayerPair {
    int a = 0;
    int b = 0;
};

class PhysicsSettings : public Component {
  public:
    // Layer pairs whose colliders never make trigger contacts; every other pair does.
    std::vector<LayerPair> ignoredLayerPairs;

    void on_enable() override;
    static void reflect(TypeBuilder<PhysicsSettings>& t);
};

template <>
struct Codec<LayerPair> {
    static void read(const Json& j, LayerPair& v, ReadContext& cx);
    static Json write(const LayerPair& v, const WriteContext&) { return Json::array({v.a, v.b}); }
    static void remap(LayerPair&, const RemapContext&) {}
};

}  // namespace gw
