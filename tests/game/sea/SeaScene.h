#pragma once

#include "engine/core/Math.h"
#include "game/GameFixture.h"

namespace engine {
class Scene;
}

namespace game {
class Magnet;
class Manager;
class Throwing;
namespace Rope {
class RopeChain;
class RopeController;
}  // namespace Rope
}  // namespace game

namespace game::test {

// Tuning of the sea scene: a tap (throw value (0, 800)) lands the magnet about 6 m out,
// on the amphora; an upward swipe of 600 reference units (1200) about 12 m out, on the
// anchor.
struct SeaTuning {
    float magnetMass = 1.0f;                        // kilograms
    engine::Vec3 power{0.3f, 0.3f, 0.3f};           // newtons per throw unit
    engine::Vec2 positionLimiter{400.0f, 1600.0f};  // throw units
    engine::Vec3 magnetHolder{0.3f, 1.5f, 0.5f};    // world: the rod end, where the reel-in ends
    engine::Vec3 midPosition{0.3f, 0.6f, 3.0f};     // world: where the tapped pull ends
    engine::Vec3 amphoraPosition{0.3f, -0.2f, 6.2f};
    engine::Vec3 anchorPosition{0.3f, -0.2f, 12.2f};
};

// Adds the sea to a fixture scene (call it from SceneSetup::extra): a real Throwing at
// Manager.progresses[0], the magnet ("Magnet", kinematic, under "Magnet holder" at the rod
// end, with a ball MeshCollider and a sphere trigger of the same size, a "Hanger" and a hidden
// "Trail"), the sea ("Sea", a trigger box tagged "Sea", 2 m deep, its top at y 0), the splash, the
// character's faces and thumbs, the pull panel and buttons, a Character on the character
// animator's node and controllers for both animators with every state the stage plays
// ("ThrowMagnet" fires "TriggerThrow" 0.25 s in), and the fishing line: six rope points
// moved by a RopeChain ("Rope chain") and drawn by a RopeController ("Line"). Every find
// gets its throwing holder moved onto itself, so a caught find hangs right at the
// hanger.
void AddSea(engine::Scene& scene, Manager* manager, const SeaTuning& tuning = {});

// The default fixture finds placed in the sea as `tuning` says, the sea, and the trading
// stage at progresses[4]; every other controller a FixtureStage.
SceneSetup SeaSetup(SeaTuning tuning = {});

Throwing& ThrowingOf(GameFixture& game);
Magnet& MagnetOf(GameFixture& game);

// Reference units to screen pixels on the fixture's screen (1536 units across).
engine::Vec2 Pixels(engine::Vec2 referenceUnits);

}  // namespace game::test
