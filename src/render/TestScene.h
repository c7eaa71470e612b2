#pragma once

namespace engine {
class Scene;
}

namespace render {

// The renderer's test scene, shown until the harbour scene exists: lit shapes (a red
// cube at the centre of the view), a textured quad whose texture changes every frame, a
// line, a particle effect, a half-filled image, a text label and a button that reacts
// to clicks.
void BuildTestScene(engine::Scene& scene);

}  // namespace render
