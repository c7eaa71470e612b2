#include "app/HeadlessLoop.h"

#include "engine/runtime/Engine.h"

namespace app {

int RunHeadless(engine::Engine& engine, std::optional<int> frames, int widthPixels,
                int heightPixels) {
    engine.SetScreenSize(widthPixels, heightPixels);
    if (frames) {
        for (int frame = 0; frame < *frames; ++frame) engine.Step(kFixedFrameSeconds);
    } else {
        for (;;) engine.Step(kFixedFrameSeconds);
    }
    return 0;
}

}  // namespace app
