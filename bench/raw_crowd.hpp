// What the game's navigation agent reports, read straight off a raw crowd agent, for the benches'
// raw-library sides: a search is pending, and the length of the path left.
#pragma once

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

namespace gw {

// The crowd's own replans keep walking the current path; only a search for a new destination is
// pending.
inline bool raw_pending(const dtCrowdAgent& ag) {
    return !ag.targetReplan && (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// Metres to the end of the path through its corners; 0 without a path (a replanning agent keeps
// its path).
inline float raw_remaining(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID && !ag.targetReplan) return 0;
    float sum = 0;
    const float* prev = ag.npos;
    for (int c = 0; c < ag.ncorners; ++c) {
        sum += dtVdist(prev, &ag.cornerVerts[c * 3]);
        prev = &ag.cornerVerts[c * 3];
    }
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        sum += dtVdist(prev, ag.corridor.getTarget());
    return sum;
}

}  // namespace gw
