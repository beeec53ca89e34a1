#include "game_app.hpp"

namespace gw {

void register_all_types(TypeRegistry& registry) { (void)registry; }

}  // namespace gw
