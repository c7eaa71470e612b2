#include "app/Scenes.h"

#include <utility>

#include "engine/runtime/Engine.h"
#include "render/TestScene.h"

namespace app {

void StartScenes(engine::Engine& engine, std::function<void(engine::Scene&)> finishBuild) {
    engine.RegisterScene(0, [finish = std::move(finishBuild)](engine::Scene& scene) {
        render::BuildTestScene(scene);
        if (finish) finish(scene);
    });
    engine.LoadScene(0);
}

}  // namespace app
