#pragma once

#include <array>

#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class Image;
class Node;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace content::art {

class ArtKit;

// The interface every stage shares, on one canvas (a 1080 x 1920 portrait reference,
// fitted to the screen's width), drawn in this order from the bottom:
//   inputImage    full screen, transparent, catches the pointer (the input panel's);
//   stagePanels   a full-screen layer for the stages' own panels (the bath's bar, the
//                 shop's trade panel), so their buttons sit above the input image;
//   money         top right, clear of the options button in the corner: a coin and
//                 the total (moneyText); moneyHolder is what
//                 pops when money comes in (it scales about its centre);
//   thumbs        [0] thumbs up (green), [1] thumbs down (red), big in the upper
//                 middle, hidden;
//   throwPanel    hidden: the pull button at the bottom, [0] "TAP!" before the first
//                 tap (shown), [1] "PULL!" afterwards (hidden);
//   tutorials     the six hints, hidden, each a plate with a short text and a hand
//                 (and an arrow) that keeps showing the gesture:
//                 0 "Swipe up to throw", 1 "Tap fast to pull!", 2 "Hold to chisel,
//                 drag to aim", 3 "Hold and drag to clean", 4 "Drag down into the
//                 bath", 5 "Take it out now!";
//   fpsText       top left, on a node built hidden;
//   flashImage    full screen, alpha 0, catching no pointer: faded in and out around
//                 every hand-over between stages.
// No image here but the input image and the stages' buttons catches the pointer.
struct HudArt {
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> inputImage;
    engine::Ref<engine::Transform> stagePanels;
    engine::Ref<engine::RectTransform> moneyHolder;
    engine::Ref<engine::Text> moneyText;
    std::array<engine::Ref<engine::Node>, 2> thumbs;
    engine::Ref<engine::Node> throwPanel;
    std::array<engine::Ref<engine::Node>, 2> pullButtons;
    std::array<engine::Ref<engine::Node>, 6> tutorials;
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Image> flashImage;
};

namespace hint_texts {
inline constexpr const char* kTexts[6] = {"Swipe up to throw",           "Tap fast to pull!",
                                          "Hold to chisel, drag to aim", "Hold and drag to clean",
                                          "Drag down into the bath",     "Take it out now!"};
}  // namespace hint_texts

HudArt BuildHud(ArtKit& kit);

}  // namespace content::art
