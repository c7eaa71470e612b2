#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Button;
class Camera;
class Node;
class Text;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// A customer: a blocky figure with interchangeable heads, eyes and sweaters (each a
// node; the first of each is shown as built, the rest hidden) and an animator on the
// root with the looping states "Idle1" (a gentle sway) and "Idle2" (shifting weight,
// looking about, a hand to the chin). The root itself is never animated, so it can be
// walked and turned freely; the figure faces its local +z.
struct CustomerArt {
    engine::Ref<engine::Node> root;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Node>> headObjects;
    std::vector<engine::Ref<engine::Node>> eyeObjects;
    std::vector<engine::Ref<engine::Node>> sweaterObjects;
};

namespace customer_states {
inline constexpr const char* kIdle1 = "Idle1";
inline constexpr const char* kIdle2 = "Idle2";
}  // namespace customer_states

// The speech bubble over the counter: its node is the one scaled (0 as built), with the
// customer's words and three answer buttons at the bottom, all hidden as built:
// [0] "SELL", [1] "ACCEPT", [2] "NEXT". Each button is an Image that catches the
// pointer with a Button on the same node.
struct SpeechBubbleArt {
    engine::Ref<engine::Node> root;
    engine::Ref<engine::Text> text;
    std::array<engine::Ref<engine::Node>, 3> buttons;
    std::array<engine::Ref<engine::Button>, 3> buttonComponents;
};

// The shop: a counter with a turntable, shelves of curios behind, two customers and the
// trade interface. The camera looks along +z over the counter; customers stand behind
// it facing the camera at Euler (0, 180, 0) and leave sideways along x.
struct ShopArt {
    engine::Ref<engine::Node> sceneParent;             // the whole shop, built hidden
    engine::Ref<engine::Transform> objectParent;       // on the turntable
    engine::Ref<engine::Camera> camera;                // depth 10
    engine::Ref<engine::Transform> platformTransform;  // the turntable's top, spins about y
    // [0] at the counter, [1] waiting behind to the left; their local positions as
    // built are the two spots.
    std::array<CustomerArt, 2> customers;
    engine::Ref<engine::Node> tradePanel;  // the trade interface, built hidden
    engine::Ref<engine::Text> valueText;   // the price line, empty as built
    SpeechBubbleArt speechBubble;          // inside the trade panel
};

// The shop at `origin` (world), its interface under `canvas`.
ShopArt BuildShop(ArtKit& kit, engine::Vec3 origin, engine::Transform& canvas);

// One customer under `parent` at a local position, facing the camera (yaw 180), wearing
// the first variants; `seed` varies the idle timing.
CustomerArt BuildCustomer(ArtKit& kit, engine::Transform* parent, const char* name,
                          engine::Vec3 position, int seed);

}  // namespace content::art
