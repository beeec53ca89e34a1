// Registers the splash, the consent screen and the consent panel's scene setup.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// Logo, PrivacyPolicy and ConsentGate (components).
void register_progress_types(TypeRegistry& r);

}  // namespace gw
