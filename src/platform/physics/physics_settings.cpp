/*
 * Reads layer pairs from JSON and, on enable, rebuilds the world's layer matrix from them.
 */
#include "platform/physics/physics_settings.hpp"

#include "platform/physics/physics_world.hpp"

namespace gw {

void Codec<LayerPair>::read(const Json& j, LayerPair& v, ReadContext& cx) {
    if (!j.is_array() || j.size() != 2)
        cx.fail(std::string("expected a pair of layers [a, b], got ") + json_kind(j));
    int layers[2];
    for (std::size_t i = 0; i < 2; ++i) {
        ReadContext sub = cx.at(i);
        Codec<int>::read(j[i], layers[i], sub);
        // A layer selects one bit of a 32-bit mask, so [0, 31] passes and [3, 32] fails on its
        // second element.
        if (layers[i] < 0 || layers[i] > 31)
            sub.fail("a layer is 0 to 31, got " + std::to_string(layers[i]));
    }
    v = {layers[0], layers[1]};
}

void PhysicsSettings::on_enable() {
    PhysicsWorld& world = host().service<PhysicsWorld>();
    // The loop below only clears matrix bits, so without this reset, pairs ignored earlier would
    // stay ignored.
    world.reset_layer_collisions();
    for (const LayerPair& p : ignoredLayerPairs)
        world.ignore_layer_collision(p.a, p.b);
}

void PhysicsSettings::reflect(TypeBuilder<PhysicsSettings>& t) {
    t.field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs,
            "pairs of layers [a, b] whose colliders make no trigger contacts (queries use their "
            "own masks)");
}

}  // namespace gw
