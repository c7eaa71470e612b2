/*
 * Builds the game's screen overlay on one canvas and returns handles to the parts that change
 * during play. The small helpers at the top start endless tweens on position, scale and alpha; the
 * hint, thumb and button builders combine them with pictures and labels. BuildHud creates the
 * canvas first and then its layers from back to front, so the order of creation decides what
 * covers what. Hints, thumbs, the throw panel and the FPS text are built complete but inactive, so
 * showing one later only takes activating its node.
 */
#include "content/art/Hud.h"

#include <string>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

// Hints keep showing their gesture with tweens that loop for as long as the scene
// lives (they run while the hint is hidden too, so it is mid-gesture when shown).

// The rectangle's anchored position from where it is to `to` over `seconds`.
engine::TweenHandle Slide(engine::RectTransform& rect, Vec2 to, float seconds) {
    // The tween goes on after this call returns, so its getter and setter each hold their own copy
    // of the Ref. The last function is the blend: from a to b, with t as the eased progress.
    engine::Engine& engine = rect.GetEngine();
    engine::Ref<engine::RectTransform> target(rect);
    return engine::tweens::Value<Vec2>(
        engine.Tweens(), engine::Ref<engine::Object>(rect),
        [target] { return target->AnchoredPosition(); },
        [target](const Vec2& v) { target->SetAnchoredPosition(v); }, to, seconds,
        [](const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; });
}

// A hand that travels from `from` to `to`, fading out as it arrives, then starts over.
void Swipe(engine::Node& hand, engine::Image& image, Vec2 to, float seconds) {
    // The slide and the fade must share the same duration and loop type to stay in step: the jump
    // back to the start then happens when the hand is fully transparent. InQuart keeps the hand
    // visible for most of the way; at half time the fade is only 0.5^4, about 6 percent, done.
    Slide(*hand.GetComponent<engine::RectTransform>(), to, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Restart);
    engine::tweens::Fade(image, 0.0f, seconds)
        .SetEase(engine::Ease::InQuart)
        .SetLoops(-1, engine::LoopType::Restart);
}

// A hand that goes back and forth between where it is and `to`.
void Sway(engine::Node& hand, Vec2 to, float seconds) {
    // Yoyo plays every second loop backwards, so there is no jump to hide and no fade is needed.
    // There and back takes twice `seconds`.
    Slide(*hand.GetComponent<engine::RectTransform>(), to, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A press: the node shrinks a little and springs back, again and again.
void Press(engine::Node& node, float scale, float seconds) {
    // A scale above 1 makes the node swell instead: the urgent hint's plate beats with 1.07, while
    // a tapping hand uses 0.82.
    engine::tweens::Scale(node.GetTransform(), scale, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A ring that grows from the press and fades.
void Ripple(engine::Node& ring, engine::Image& image, float seconds) {
    // Set before the tween is made, because this is the size each loop grows from. A ring 300
    // units wide goes from 150 to 480.
    ring.GetTransform().SetLocalScale(Vec3(0.5f));
    engine::tweens::Scale(ring.GetTransform(), 1.6f, seconds)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Restart);
    engine::tweens::Fade(image, 0.0f, seconds)
        .SetEase(engine::Ease::InQuad)
        .SetLoops(-1, engine::LoopType::Restart);
}

// Plain pointers to nodes the scene holds, used only while the hints are being built. The root
// switches the whole hint on and off; the plate is kept apart so that it can beat without moving
// the hand or arrow.
struct HintParts {
    engine::Node* root = nullptr;
    engine::Node* plate = nullptr;
};

// A hint's plate near the bottom of the screen with its text.
HintParts HintPlate(ArtKit& kit, engine::Transform& parent, int index, float y, Color accent,
                    float height = 150.0f) {
    // `index` also picks the text from hint_texts::kTexts, so it must lie within that table. `y`
    // is the height of the plate's centre above the bottom edge: 190 with the default height
    // covers 115 to 265.
    engine::Scene& scene = kit.scene;
    engine::Node& root = ui::Fill(scene, "Hint " + std::to_string(index), parent);
    engine::Node& plate = ui::Rect(scene, "Plate", root.GetTransform(), {0.5f, 0.0f}, {0.5f, 0.0f},
                                   {0.5f, 0.5f}, {0.0f, y}, {880.0f, height});
    ui::Panel(kit, plate, pal::kUiPanel);
    // Stretched along the plate's bottom edge and 60 units narrower than it: 820 of the plate's
    // 880.
    ui::Panel(kit,
              ui::Rect(scene, "Accent", plate.GetTransform(), {0.0f, 0.0f}, {1.0f, 0.0f},
                       {0.5f, 0.0f}, {0.0f, 0.0f}, {-60.0f, 12.0f}),
              accent);
    ui::Label(ui::Fill(scene, "Text", plate.GetTransform(), 16.0f), hint_texts::kTexts[index],
              60.0f, pal::kUiPaper);
    root.SetActive(false);
    return {&root, &plate};
}

// `at` is the icon's centre, measured from the middle of the parent's bottom edge, so x = 0 is the
// centre line and y counts upwards. The positions in the hints rely on the parent filling the
// screen.
engine::Node& Icon(ArtKit& kit, engine::Transform& parent, const char* name,
                   engine::TexturePtr texture, Vec2 at, float size, Color color = Color::White()) {
    engine::Node& node = ui::Rect(kit.scene, name, parent, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f},
                                  at, {size, size});
    ui::Picture(node, std::move(texture), color);
    return node;
}

// The hand's picture points its finger tip at (0.45, 0.9) of its box: a hand icon of
// `size` placed with its finger tip at `tip`.
Vec2 HandAt(Vec2 tip, float size) {
    // From the tip at (0.45, 0.9) to the box's centre at (0.5, 0.5) is (0.05, -0.4) of the size. A
    // hand of 190 with its tip at (190, 540) is therefore centred at (199.5, 464).
    return tip + Vec2(0.05f, -0.4f) * size;
}

// Each block uses one number for both its text and its slot in art.tutorials, so the two must
// change together. Hands and arrows hang from the hint's root, which hides them along with the
// plate.
void BuildHints(ArtKit& kit, engine::Transform& parent, HudArt& art) {
    constexpr float kHand = 190.0f;
    // 0: swipe up to throw.
    {
        HintParts h = HintPlate(kit, parent, 0, 190.0f, pal::kUiGold);
        Icon(kit, h.root->GetTransform(), "Arrow", kit.ui.arrowUp, {300.0f, 1010.0f}, 130.0f,
             pal::WithAlpha(pal::kUiPaper, 0.85f));
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({190.0f, 540.0f}, kHand), kHand);
        // Both ends go through HandAt, so it is the finger tip that travels, from 540 up to 980.
        Swipe(hand, *hand.GetComponent<engine::Image>(), HandAt({190.0f, 980.0f}, kHand), 1.3f);
        art.tutorials[0] = *h.root;
    }
    // 1: tap fast, over the pull button.
    {
        // The plate covers 335 to 465, which puts it right on top of the pull button's face, a
        // disc of 290 centred at 190 that ends at 335. The ripple below uses that same centre.
        HintParts h = HintPlate(kit, parent, 1, 400.0f, pal::kUiButton, 130.0f);
        engine::Node& ring =
            Icon(kit, h.root->GetTransform(), "Ripple", kit.ui.ring, {0.0f, 190.0f}, 300.0f);
        Ripple(ring, *ring.GetComponent<engine::Image>(), 0.45f);
        // The tip lies (85, -60) from the button's centre, about 104 units away and so well within
        // the face's radius of 145.
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({85.0f, 130.0f}, kHand), kHand);
        Press(hand, 0.82f, 0.18f);
        art.tutorials[1] = *h.root;
    }
    // 2: hold to chisel, drag to aim.
    {
        HintParts h = HintPlate(kit, parent, 2, 190.0f, pal::kUiGold);
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({-170.0f, 480.0f}, kHand), kHand);
        // Sway and Press can run on one node together because the first changes only its position
        // and the second only its scale.
        Sway(hand, HandAt({170.0f, 480.0f}, kHand), 1.1f);
        Press(hand, 0.9f, 0.3f);
        art.tutorials[2] = *h.root;
    }
    // 3: hold and drag to clean (scraping and washing).
    {
        HintParts h = HintPlate(kit, parent, 3, 190.0f, {0.45f, 0.8f, 1.0f, 1.0f});
        engine::Node& track = Icon(kit, h.root->GetTransform(), "Track", kit.ui.roundedPanel,
                                   {0.0f, 480.0f}, 1.0f, pal::WithAlpha(pal::kUiPaper, 0.35f));
        // Icon makes squares only, so the track is created with a placeholder size and stretched
        // here. At 420 wide it reaches 210 to each side, a little past the finger tip's turning
        // points at 200.
        track.GetComponent<engine::RectTransform>()->SetSizeDelta({420.0f, 18.0f});
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({-200.0f, 480.0f}, kHand), kHand);
        Sway(hand, HandAt({200.0f, 480.0f}, kHand), 0.9f);
        art.tutorials[3] = *h.root;
    }
    // 4: drag down into the bath.
    {
        HintParts h = HintPlate(kit, parent, 4, 190.0f, pal::kUiGreen);
        Icon(kit, h.root->GetTransform(), "Arrow", kit.ui.arrowDown, {-150.0f, 560.0f}, 150.0f,
             pal::WithAlpha(pal::kUiPaper, 0.85f));
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({40.0f, 780.0f}, kHand), kHand);
        // The target is below the start, so the same Swipe runs downwards here, from 780 to 420.
        Swipe(hand, *hand.GetComponent<engine::Image>(), HandAt({40.0f, 420.0f}, kHand), 1.2f);
        art.tutorials[4] = *h.root;
    }
    // 5: take it out now! Urgent: the plate beats and the hand flicks up.
    {
        HintParts h = HintPlate(kit, parent, 5, 190.0f, pal::kUiRed);
        // The plate and the arrow use the same 0.22 s, so they beat together.
        Press(*h.plate, 1.07f, 0.22f);
        engine::Node& arrow = Icon(kit, h.root->GetTransform(), "Arrow", kit.ui.arrowUp,
                                   {-150.0f, 600.0f}, 170.0f, pal::kUiGold);
        Press(arrow, 1.15f, 0.22f);
        engine::Node& hand = Icon(kit, h.root->GetTransform(), "Hand", kit.ui.hand,
                                  HandAt({40.0f, 420.0f}, kHand), kHand);
        Swipe(hand, *hand.GetComponent<engine::Image>(), HandAt({40.0f, 800.0f}, kHand), 0.7f);
        art.tutorials[5] = *h.root;
    }
}

// The layers are stacked in order of creation, with the glow at the back and the icon in front.
// The glow is 520 wide against the disc's 300, so 110 units of it show all round. Both thumbs take
// the same place on the screen, so they would overlap if shown together.
engine::Node& Thumb(ArtKit& kit, engine::Transform& parent, const char* name,
                    engine::TexturePtr icon, Color color) {
    engine::Scene& scene = kit.scene;
    engine::Node& thumb = ui::Rect(scene, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {250.0f, 560.0f}, {320.0f, 320.0f});
    ui::Picture(ui::Box(scene, "Glow", thumb.GetTransform(), {0.0f, 0.0f}, {520.0f, 520.0f}),
                kit.ui.glow, pal::WithAlpha(color, 0.55f));
    ui::Picture(ui::Box(scene, "Disc", thumb.GetTransform(), {0.0f, 0.0f}, {300.0f, 300.0f}),
                kit.ui.disc, color);
    ui::Picture(ui::Box(scene, "Rim", thumb.GetTransform(), {0.0f, 0.0f}, {300.0f, 300.0f}),
                kit.ui.ring, pal::WithAlpha(pal::kUiPaper, 0.9f));
    ui::Picture(ui::Box(scene, "Icon", thumb.GetTransform(), {0.0f, 0.0f}, {220.0f, 220.0f}),
                std::move(icon), Color::White());
    thumb.SetActive(false);
    return thumb;
}

// Both buttons share this place and look; `pulling` adds the rings and the beat. The rings are
// made first so that they lie behind the face and appear only as they grow past its edge.
engine::Node& PullButton(ArtKit& kit, engine::Transform& parent, const char* name,
                         const char* label, Color color, bool pulling) {
    engine::Scene& scene = kit.scene;
    engine::Node& button = ui::Rect(scene, name, parent, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f},
                                    {0.0f, 190.0f}, {300.0f, 300.0f});
    if (pulling) {
        for (int i = 0; i < 2; ++i) {
            engine::Node& ring =
                ui::Box(scene, "Ripple", button.GetTransform(), {0.0f, 0.0f}, {300.0f, 300.0f});
            engine::Image& image = ui::Picture(ring, kit.ui.ring, pal::WithAlpha(color, 0.9f));
            // The rings take 0.5 s and 0.7 s, so they drift apart and start together again only
            // every 3.5 s.
            Ripple(ring, image, 0.5f + 0.2f * i);
        }
    }
    ui::Picture(ui::Box(scene, "Shadow", button.GetTransform(), {0.0f, -14.0f}, {290.0f, 290.0f}),
                kit.ui.disc, {0.0f, 0.0f, 0.0f, 0.3f});
    ui::Picture(ui::Box(scene, "Face", button.GetTransform(), {0.0f, 0.0f}, {290.0f, 290.0f}),
                kit.ui.disc, color);
    ui::Picture(ui::Box(scene, "Shine", button.GetTransform(), {0.0f, 40.0f}, {200.0f, 150.0f}),
                kit.ui.glow, {1.0f, 1.0f, 1.0f, 0.35f});
    ui::Picture(ui::Box(scene, "Rim", button.GetTransform(), {0.0f, 0.0f}, {290.0f, 290.0f}),
                kit.ui.ring, pal::kUiPaper);
    ui::Label(ui::Box(scene, "Label", button.GetTransform(), {0.0f, 0.0f}, {280.0f, 120.0f}), label,
              80.0f, pal::kUiPaper);
    // Scaling the button's own node carries every layer, the label and the rings along with it.
    if (pulling) Press(button, 1.06f, 0.16f);
    return button;
}

}  // namespace

HudArt BuildHud(ArtKit& kit) {
    engine::Scene& scene = kit.scene;
    HudArt art;
    engine::Node& canvasNode = kit.Node("Canvas", nullptr);
    auto& canvas = canvasNode.AddComponent<engine::Canvas>();
    // With a match of 0 the scale follows the width alone: the canvas stays 1080 units wide and
    // its height varies with the screen's shape. That is why the parts below are anchored to an
    // edge, a corner or the centre.
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetMatchWidthOrHeight(0.0f);
    art.canvas = canvas;
    engine::Transform& root = canvasNode.GetTransform();

    // Fully transparent, but a raycast target over the whole screen, so presses have something to
    // hit. As the first child it lies behind everything made after it.
    engine::Node& input = ui::Fill(scene, "Input Panel", root);
    art.inputImage = ui::Picture(input, nullptr, {0.0f, 0.0f, 0.0f, 0.0f});
    art.inputImage->SetRaycastTarget(true);

    art.stagePanels = ui::Fill(scene, "Stage Panels", root).GetTransform();

    // The money counter, top right, left of the corner the game's options button takes
    // (130 units square, 30 in from the corner).
    engine::Node& money = ui::Rect(scene, "Money", root, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                                   {-390.0f, -110.0f}, {360.0f, 124.0f});
    // The counter's right edge is 390 - 180 = 210 units from the screen's edge and the options
    // button reaches to 160, which leaves a gap of 50.
    ui::Panel(kit, ui::Fill(scene, "Pill", money.GetTransform()), pal::kUiPanel);
    engine::Node& coin =
        ui::Box(scene, "Coin", money.GetTransform(), {-118.0f, 0.0f}, {100.0f, 100.0f});
    ui::Picture(coin, kit.ui.coin, Color::White());
    ui::Label(ui::Fill(scene, "Sign", coin.GetTransform()), "$", 58.0f,
              {0.55f, 0.33f, 0.05f, 1.0f});
    // Stretched with the counter but 150 narrower, so 210 wide, with its right edge 30 inside.
    // Measured from the counter's centre it spans -60 to 150, and the coin ends at -68. The text
    // is aligned right, so longer amounts grow towards the coin.
    engine::Node& amount = ui::Rect(scene, "Amount", money.GetTransform(), {0.0f, 0.0f},
                                    {1.0f, 1.0f}, {1.0f, 0.5f}, {-30.0f, 0.0f}, {-150.0f, 0.0f});
    art.moneyText =
        ui::Label(amount, "0", 70.0f, pal::kUiPaper, engine::HorizontalAlignment::Right);
    art.moneyHolder = *money.GetComponent<engine::RectTransform>();

    art.thumbs[0] = Thumb(kit, root, "Thumb Up", kit.ui.thumbUp, pal::kUiGreen);
    art.thumbs[1] = Thumb(kit, root, "Thumb Down", kit.ui.thumbDown, pal::kUiRed);

    engine::Node& throwPanel = ui::Fill(scene, "Throw Panel", root);
    art.pullButtons[0] = PullButton(kit, throwPanel.GetTransform(), "Pull Button Tap", "TAP!",
                                    pal::kUiButton, false);
    art.pullButtons[1] =
        PullButton(kit, throwPanel.GetTransform(), "Pull Button Pull", "PULL!", pal::kUiRed, true);
    // The two buttons overlap exactly, so one of them has to be off. Activating the panel alone
    // brings up the tap button.
    art.pullButtons[1]->SetActive(false);
    throwPanel.SetActive(false);
    art.throwPanel = throwPanel;

    // Made after the throw panel so that the tapping hand is drawn over the pull button.
    engine::Node& hints = ui::Fill(scene, "Hints", root);
    BuildHints(kit, hints.GetTransform(), art);

    // Anchored and pivoted at the top left corner, so the offset is a plain margin of 30 units.
    engine::Node& fps = ui::Rect(scene, "FPS", root, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                                 {30.0f, -30.0f}, {320.0f, 60.0f});
    art.fpsText = ui::Label(fps, "FPS: 0", 40.0f, pal::kUiPaper, engine::HorizontalAlignment::Left);
    fps.SetActive(false);

    // Made last to cover all the other layers. It stays active at alpha 0, so raising the alpha is
    // enough to show it.
    engine::Node& flash = ui::Fill(scene, "Flash", root);
    art.flashImage = ui::Picture(flash, nullptr, pal::WithAlpha(pal::kFlash, 0.0f));
    return art;
}

}  // namespace content::art
