#include "app/Scenes.h"

#include "engine/runtime/Engine.h"
#include "render/TestScene.h"

namespace app {

void StartScenes(engine::Engine& engine) {
    engine.RegisterScene(0, [](engine::Scene& scene) { render::BuildTestScene(scene); });
    engine.LoadScene(0);
}

}  // namespace app
