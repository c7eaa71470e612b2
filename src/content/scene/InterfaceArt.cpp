/*
 * Builds the whole interface as one tree under a canvas and hands back pointers to the parts that
 * change during play. BuildInterface creates the nodes in layers, starting with the full-screen
 * input panel and ending with the flash, so the order of the blocks matters. Panel, Hint and
 * RoundButton put together the repeated pieces from the kit's helpers and one shared set of icons.
 * Parts that appear later are built at once but start deactivated, scaled to zero or fully
 * transparent, and whoever holds the Interface reveals them.
 */
#include <array>
#include <string>

#include "content/scene/Areas.h"
#include "content/scene/HintMotion.h"
#include "content/scene/SceneKit.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Stand-in look of the interface, laid out on a canvas 1080 units wide (a portrait phone
// screen is about 1920 units high).
namespace content::areas {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kPanel{0.08f, 0.16f, 0.24f, 0.72f};
// Must cover the whole corner of the rounded texture, or slicing would stretch part of the curve.
// That texture has 128 texels, a margin of 0.01 and a radius of 0.25, so its corner ends at 0.26 *
// 128 = 33.28 texels, inside the 36.
constexpr float kCorner = 36.0f;  // canvas units (and texels) of a panel's rounded corner
constexpr Color kInk{0.13f, 0.12f, 0.16f, 1.0f};

// Drawn once per BuildInterface call and shared by the panels, hints and buttons, so no plate or
// hint paints a texture of its own.
struct Icons {
    engine::TexturePtr rounded = kit::RoundedTexture(128, 0.25f);
    engine::TexturePtr disc = kit::DiscTexture(64);
    engine::TexturePtr arrow = kit::ArrowTexture(64, false);
    engine::TexturePtr arrowDown = kit::ArrowTexture(64, true);
    engine::TexturePtr hand = kit::HandTexture(96);
};

// A plate with rounded corners that keep their size however large the plate.
engine::Image& Panel(engine::Node& node, Color color, const Icons& icons) {
    engine::Image& image = kit::Picture(node, color, icons.rounded);
    image.SetType(engine::ImageType::Sliced);
    image.SetBorder({kCorner, kCorner, kCorner, kCorner});
    return image;
}

// A hint: a dark plate with the words and an icon that shows the gesture.
engine::Node& Hint(engine::Scene& scene, engine::Transform& canvas, const Icons& icons,
                   const std::string& name, Vec2 anchor, const std::string& words,
                   engine::TexturePtr icon, Vec2 from, Vec2 to) {
    // The plate sits 110 above the hint's centre and is 150 high, so it spans 35 to 185. The
    // gesture icon is 150 high as well: at y -40 its top reaches 35 and just touches the plate,
    // which is why the gestures run at negative y.
    engine::Node& hint = kit::UiNode(scene, name, canvas, anchor, {0.0f, 0.0f}, {760.0f, 300.0f});
    engine::Node& plate = kit::UiNode(scene, name + " plate", hint.GetTransform(), {0.5f, 0.5f},
                                      {0.0f, 110.0f}, {760.0f, 150.0f});
    Panel(plate, kPanel, icons);
    engine::Node& text = kit::UiFill(scene, name + " text", plate.GetTransform());
    kit::Label(text, words, 54.0f);
    // Placed at the start of its path already, so it stands right before HintMotion has run for
    // the first time.
    engine::Node& gesture = kit::UiNode(scene, name + " gesture", hint.GetTransform(), {0.5f, 0.5f},
                                        from, {150.0f, 150.0f});
    kit::Picture(gesture, Color::White(), std::move(icon));
    auto& move = gesture.AddComponent<HintMotion>();
    move.from = from;
    move.to = to;
    // Switched off only after its children are built; activating this one node shows plate, words
    // and gesture together.
    hint.SetActive(false);
    return hint;
}

// The disc comes from Picture, which turns raycasts off, so it takes no pointer itself. Both calls
// place their button at the parent's centre.
engine::Node& RoundButton(engine::Scene& scene, engine::Transform& parent, const Icons& icons,
                          const std::string& name, Color color, const std::string& words) {
    engine::Node& button =
        kit::UiNode(scene, name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f});
    kit::Picture(button, color, icons.disc);
    engine::Node& text = kit::UiFill(scene, name + " text", button.GetTransform());
    kit::Label(text, words, 58.0f);
    return button;
}

}  // namespace

// The two shares mark the perfect zone as fractions of the bath bar's width, 0 at its left end and
// 1 at its right; perfectFrom has to be the smaller one, or the zone gets a negative width.
Interface BuildInterface(engine::Scene& scene, float perfectFrom, float perfectTo) {
    Interface out;
    const Icons icons;
    engine::Node& canvasNode = scene.CreateNode("Canvas");
    auto& canvas = canvasNode.AddComponent<engine::Canvas>();
    canvas.SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    // On a screen of exactly this size one canvas unit is one pixel; the match value of 0.5 weighs
    // width and height alike on other shapes.
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetMatchWidthOrHeight(0.5f);
    out.canvas = &canvasNode;
    engine::Transform& root = canvasNode.GetTransform();

    // The input panel lies under everything and catches every pointer that no button takes.
    engine::Node& input = kit::UiFill(scene, "Input panel", root);
    out.input = &kit::Picture(input, Color::Clear());
    // Picture switches raycasts off, so they are turned on again here; the clear colour keeps the
    // panel unseen while it still receives pointers.
    out.input->SetRaycastTarget(true);

    // Anchored to the top left corner with the pivot in the middle: 320 wide at x 190, the plate
    // runs from 30 to 350 units off the left edge.
    engine::Node& money =
        kit::UiNode(scene, "Money", root, {0.0f, 1.0f}, {190.0f, -100.0f}, {320.0f, 110.0f});
    Panel(money, kPanel, icons);
    engine::Node& coin = kit::UiNode(scene, "Money coin", money.GetTransform(), {0.0f, 0.5f},
                                     {62.0f, 0.0f}, {80.0f, 80.0f});
    kit::Picture(coin, {1.0f, 0.8f, 0.2f, 1.0f}, icons.disc);
    engine::Node& amount = kit::UiNode(scene, "Money amount", money.GetTransform(), {0.5f, 0.5f},
                                       {45.0f, 0.0f}, {210.0f, 100.0f});
    out.moneyText =
        &kit::Label(amount, "0", 64.0f, Color::White(), engine::HorizontalAlignment::Left);
    out.moneyHolder = &money.GetTransform();

    // The slot number identifies a hint to the user of the Interface, so the order must stay. Each
    // path mirrors the gesture asked for: this one climbs 260 units for an upward swipe.
    out.hints[0] = &Hint(scene, root, icons, "Hint throw", {0.6f, 0.22f}, "SWIPE UP TO THROW",
                         icons.hand, {0.0f, -300.0f}, {0.0f, -40.0f});
    out.hints[1] = &Hint(scene, root, icons, "Hint pull", {0.5f, 0.42f}, "TAP FAST TO PULL!",
                         icons.hand, {0.0f, -60.0f}, {0.0f, -90.0f});
    out.hints[2] =
        &Hint(scene, root, icons, "Hint chisel", {0.5f, 0.2f}, "DRAG TO AIM\nHOLD TO CHISEL",
              icons.hand, {-120.0f, -60.0f}, {120.0f, -60.0f});
    out.hints[3] =
        &Hint(scene, root, icons, "Hint clean", {0.5f, 0.2f}, "HOLD AND DRAG TO CLEAN IT",
              icons.hand, {-120.0f, -90.0f}, {120.0f, -30.0f});
    // This hint and the next share a spot and run the same path in opposite directions, with the
    // arrow turned to match.
    out.hints[4] =
        &Hint(scene, root, icons, "Hint bath", {0.5f, 0.34f}, "DRAG THE FIND DOWN\nINTO THE BATH",
              icons.arrowDown, {0.0f, -40.0f}, {0.0f, -140.0f});
    out.hints[5] = &Hint(scene, root, icons, "Hint take out", {0.5f, 0.34f}, "NOW! DRAG IT UP!",
                         icons.arrow, {0.0f, -140.0f}, {0.0f, -40.0f});

    engine::Node& throwPanel =
        kit::UiNode(scene, "Throw panel", root, {0.5f, 0.14f}, {0.0f, 0.0f}, {340.0f, 340.0f});
    // Both buttons lie on the same spot. The second is switched off on its own, so that showing
    // the panel brings up just the first.
    out.pullButtons[0] = &RoundButton(scene, throwPanel.GetTransform(), icons, "Pull button",
                                      {0.95f, 0.55f, 0.15f, 0.95f}, "TAP!");
    out.pullButtons[1] =
        &RoundButton(scene, throwPanel.GetTransform(), icons, "Pull button tapping",
                     {0.3f, 0.75f, 0.35f, 0.95f}, "PULL!\nPULL!");
    out.pullButtons[1]->SetActive(false);
    throwPanel.SetActive(false);
    out.throwPanel = &throwPanel;

    // Slot 0 is the thumb up and slot 1 the thumb down, drawn from the same shape with the second
    // one flipped. They share one spot on the screen.
    for (int i = 0; i < 2; ++i) {
        engine::Node& thumb = kit::UiNode(scene, i == 0 ? "Thumb up" : "Thumb down", root,
                                          {0.5f, 0.74f}, {0.0f, 0.0f}, {280.0f, 280.0f});
        kit::Picture(thumb,
                     i == 0 ? Color{0.35f, 0.85f, 0.35f, 1.0f} : Color{0.92f, 0.3f, 0.25f, 1.0f},
                     kit::ThumbTexture(96, i == 1));
        thumb.SetActive(false);
        out.thumbs[static_cast<std::size_t>(i)] = &thumb;
    }

    // The bath's panel: the arrow runs under the bar from its left end (progress 0) to its
    // right end (1); the perfect zone is drawn between the two shares given.
    engine::Node& bath =
        kit::UiNode(scene, "Bath panel", root, {0.5f, 0.1f}, {0.0f, 0.0f}, {900.0f, 300.0f});
    Panel(bath, kPanel, icons);
    engine::Node& title = kit::UiNode(scene, "Bath title", bath.GetTransform(), {0.5f, 0.5f},
                                      {40.0f, 95.0f}, {600.0f, 80.0f});
    kit::Label(title, "ELECTROLYSIS", 50.0f);
    const float barWidth = 730.0f;
    engine::Node& bar = kit::UiNode(scene, "Bath bar", bath.GetTransform(), {0.5f, 0.5f},
                                    {0.0f, -10.0f}, {barWidth, 50.0f});
    kit::Picture(bar, {0.85f, 0.85f, 0.85f, 1.0f});
    // A share becomes an x measured from the bar's centre. With shares 0.6 and 0.8 the zone runs
    // from -365 + 438 = 73 to -365 + 584 = 219, so it is centred at 146 and 146 wide.
    const float zoneLeft = -barWidth * 0.5f + barWidth * perfectFrom;
    const float zoneRight = -barWidth * 0.5f + barWidth * perfectTo;
    engine::Node& zone =
        kit::UiNode(scene, "Bath perfect zone", bath.GetTransform(), {0.5f, 0.5f},
                    {(zoneLeft + zoneRight) * 0.5f, -10.0f}, {zoneRight - zoneLeft, 50.0f});
    kit::Picture(zone, {0.3f, 0.82f, 0.3f, 1.0f});
    engine::Node& zoneText = kit::UiNode(scene, "Bath perfect text", zone.GetTransform(),
                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 50.0f});
    kit::Label(zoneText, "PERFECT", 28.0f, kInk);
    // The arrow is 60 high, so at y -70 its top is at -40, five units below the bar, whose lower
    // edge is at -10 - 25 = -35. Its x range equals the bar's, so progress and zone shares use the
    // same scale.
    out.arrowStart = {-barWidth * 0.5f, -70.0f};
    out.arrowEnd = {barWidth * 0.5f, -70.0f};
    engine::Node& arrow = kit::UiNode(scene, "Bath arrow", bath.GetTransform(), {0.5f, 0.5f},
                                      out.arrowStart, {60.0f, 60.0f});
    kit::Picture(arrow, {1.0f, 0.9f, 0.3f, 1.0f}, icons.arrow);
    // UiNode has put a RectTransform on the node, so this lookup finds one.
    out.arrow = arrow.GetComponent<engine::RectTransform>();
    // Both lights take the same place, and each carries its word as a child, so switching a light
    // switches its word too.
    for (int i = 0; i < 2; ++i) {
        engine::Node& light =
            kit::UiNode(scene, i == 0 ? "Bath in" : "Bath out", bath.GetTransform(), {0.5f, 0.5f},
                        {-370.0f, 95.0f}, {70.0f, 70.0f});
        kit::Picture(light,
                     i == 0 ? Color{0.25f, 0.95f, 0.3f, 1.0f} : Color{0.95f, 0.25f, 0.2f, 1.0f},
                     icons.disc);
        engine::Node& label = kit::UiNode(scene, "Label", light.GetTransform(), {1.0f, 0.5f},
                                          {80.0f, 0.0f}, {160.0f, 60.0f});
        kit::Label(label, i == 0 ? "IN" : "OUT", 36.0f);
        (i == 0 ? out.inLight : out.outLight) = &light;
    }
    // The panel therefore opens with the OUT light showing.
    out.inLight->SetActive(false);
    // A child of the bath panel, so it vanishes with it, yet drawn far above: the panel's centre
    // is at 0.1 * 1920 = 192, and 760 more puts the rating at 952, about the middle of the screen.
    engine::Node& rating = kit::UiNode(scene, "Bath rating", bath.GetTransform(), {0.5f, 0.5f},
                                       {0.0f, 760.0f}, {900.0f, 160.0f});
    out.rating = &kit::Label(rating, "", 120.0f, {1.0f, 0.86f, 0.25f, 1.0f});
    // Hidden by scale and not by SetActive, so the node stays active within its panel and shows as
    // soon as it is scaled up.
    rating.GetTransform().SetLocalScale(engine::Vec3(0.0f));
    bath.SetActive(false);
    out.bathPanel = &bath;

    engine::Node& trade =
        kit::UiNode(scene, "Trade panel", root, {0.5f, 0.13f}, {0.0f, 0.0f}, {900.0f, 220.0f});
    Panel(trade, kPanel, icons);
    engine::Node& price = kit::UiFill(scene, "Price line", trade.GetTransform());
    out.priceLine = &kit::Label(price, "", 62.0f);
    trade.SetActive(false);
    out.tradePanel = &trade;

    engine::Node& bubble =
        kit::UiNode(scene, "Speech bubble", root, {0.5f, 0.8f}, {0.0f, 0.0f}, {920.0f, 440.0f});
    Panel(bubble, {1.0f, 1.0f, 0.98f, 0.97f}, icons);
    // The text spans y -55 to 195 and the buttons -190 to -70, which leaves 15 units between them
    // inside the 440-high bubble.
    engine::Node& words = kit::UiNode(scene, "Speech text", bubble.GetTransform(), {0.5f, 0.5f},
                                      {0.0f, 70.0f}, {820.0f, 250.0f});
    out.bubbleText = &kit::Label(words, "", 48.0f, kInk);
    const std::array<const char*, 3> labels{"SELL", "ACCEPT", "NEXT"};
    const std::array<Color, 3> colours{Color{0.95f, 0.6f, 0.15f, 1.0f},
                                       Color{0.3f, 0.72f, 0.35f, 1.0f},
                                       Color{0.25f, 0.55f, 0.9f, 1.0f}};
    // The three buttons lie on top of each other and all start switched off, so one at a time is
    // meant to be shown. Their slots follow the order of the labels: 0 SELL, 1 ACCEPT, 2 NEXT.
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Node& button =
            kit::UiNode(scene, std::string(labels[i]) + " button", bubble.GetTransform(),
                        {0.5f, 0.5f}, {0.0f, -130.0f}, {380.0f, 120.0f});
        auto& face = Panel(button, colours[i], icons);
        // Needed because Panel goes through Picture, which leaves the face deaf to pointers.
        face.SetRaycastTarget(true);
        engine::Node& text = kit::UiFill(scene, "Label", button.GetTransform());
        kit::Label(text, labels[i], 56.0f);
        button.SetActive(false);
        out.bubbleButtons[i] = &button;
    }
    // The bubble's node stays active and is hidden by its zero scale alone, unlike the panels
    // above.
    bubble.GetTransform().SetLocalScale(engine::Vec3(0.0f));
    out.bubble = &bubble;

    engine::Node& fps =
        kit::UiNode(scene, "Frame rate", root, {1.0f, 1.0f}, {-150.0f, -50.0f}, {280.0f, 70.0f});
    out.fpsText = &kit::Label(fps, "", 40.0f, {1.0f, 1.0f, 0.6f, 1.0f});
    fps.SetActive(false);

    // Created last to cover the rest of the interface. It starts with alpha 0, and as its raycasts
    // are off it does not keep pointers from the buttons beneath.
    engine::Node& flash = kit::UiFill(scene, "Flash", root);
    out.flash = &kit::Picture(flash, {0.97f, 0.98f, 1.0f, 0.0f});
    return out;
}

}  // namespace content::areas
