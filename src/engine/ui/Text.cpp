/*
 * Checks a label's font size before storing it, so that fontSize_ stays finite and above 0.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace engine {

void Text::SetFontSize(float size) {
    // Zero, negative sizes, infinity and NaN all end here.
    if (!(std::isfinite(size) && size > 0.0f)) {
        GetEngine().Log().Error("Text on node '" + GetNode().Name() + "': font size " +
                                std::to_string(size) + " must be above 0; keeping " +
                                std::to_string(fontSize_));
        return;
    }
    fontSize_ = size;
}

}  // namespace engine
