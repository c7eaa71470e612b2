#pragma once

namespace engine {
class Scene;
}

namespace render {

// The renderer's test scene, shown until the harbour scene exists: lit shapes (a red
// cube at the centre of the view) casting soft shadows on a deck, flat-shaded props
// painted by vertex colours, a corroded and dirty find, the sea mirroring the sky, the
// sky and the haze at the horizon, a textured quad whose texture changes every frame, a
// line, a particle effect, a half-filled image, a text label and a button that reacts
// to clicks.
void BuildTestScene(engine::Scene& scene);

// Names of the test scene's nodes that tests look for (Scene::FindNode).
namespace test_scene {
inline constexpr const char* kCamera = "Camera";
inline constexpr const char* kRedCube = "Red Cube";            // MeshRenderer; Spinner
inline constexpr const char* kChangingQuad = "Changing Quad";  // MeshRenderer; PatternTexture
inline constexpr const char* kLine = "Wave Line";              // LineRenderer; WaveLine
inline constexpr const char* kParticles = "Fountain";          // ParticleSystem
inline constexpr const char* kFillBack = "Fill Back";          // Image behind the fill
inline constexpr const char* kHalfFill = "Half Fill";          // Image, Filled Horizontal at 0.5
inline constexpr const char* kTitle = "Title";                 // Text
inline constexpr const char* kButton = "Button";               // Image, Button, ClickCounter
inline constexpr const char* kButtonLabel = "Button Label";    // Text
}  // namespace test_scene

}  // namespace render
