#include "ads/types.hpp"

#include "ads/ad_manager.hpp"

namespace gw {

void register_ads_types(TypeRegistry& r) {
    r.reflect_component<AdManager>("AdManager");
}

}  // namespace gw
