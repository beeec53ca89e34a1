// Scratch folders for the persistence tests: each test gets a fresh folder under the
// system temp folder, removed with everything in it when the test ends.
#pragma once

#include "support/scratch_dir.hpp"

namespace gw::persist::testing {

using TempDir = test::ScratchDir;

}  // namespace gw::persist::testing
