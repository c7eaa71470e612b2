#pragma once

#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {

// One state of an animator controller: a clip played at a speed, on one layer.
struct AnimatorState {
    std::string name;       // unique on its layer; game code plays states by this name
    AnimationClipPtr clip;  // none: an empty state (length 0, animates nothing)
    float speed = 1.0f;     // clip seconds per second of animator time, >= 0
    std::string next;       // state (on the same layer) entered when a non-looping clip
                            // ends; "" holds the clip's last pose
    int layer = 0;          // index into the controller's layers
};

}  // namespace engine
