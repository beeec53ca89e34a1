// The lengths of the game's clips, given by a scene (often an include of assets/data/): told to
// the AudioService when it becomes enabled, and kept there for the rest of the run.
#pragma once

#include <vector>

#include "platform/audio/audio_service.hpp"
#include "platform/host/component.hpp"

namespace gw {

class AudioClipTable : public Component {
  public:
    std::vector<AudioClipInfo> clips;

    static void reflect(TypeBuilder<AudioClipTable>& t);
    void on_enable() override;
};

}  // namespace gw
