#pragma once

#include <string>

namespace engine {

// A layer of an animator controller. Layers are sampled in order; where two layers
// animate the same property of the same node, the later layer's value stands.
struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // entered when a controller is given to an animator
};

}  // namespace engine
