/*
 * Runs a small engine of its own that draws the options button, the paused screen and the options
 * panel over the game, and decides for each pointer input whether the overlay or the game gets it.
 * Route records who owns a press when it goes down and queues the overlay's share, which Step then
 * plays into the buttons and sliders. Their listeners change the mode through SetMode, the options
 * and the audio, or set a request flag that the app collects with TakeRequests. Pausing also lifts
 * the presses the game holds, and those ups wait for TakeGameReleases.
 */
#include "app/overlay/PauseOverlay.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/icon/GamePictures.h"
#include "app/options/AudioControls.h"
#include "app/overlay/OverlaySlider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kReference{1080.0f, 1920.0f};  // the screen the layout is made for
constexpr int kPressesReserved = 8;
constexpr int kGearPixels = 128;  // the gear picture's texture

constexpr Color kDim{0.02f, 0.04f, 0.08f, 0.55f};
constexpr Color kPanel{0.07f, 0.11f, 0.19f, 0.96f};
constexpr Color kRow{0.12f, 0.17f, 0.27f, 1.0f};
constexpr Color kTrack{0.22f, 0.28f, 0.38f, 1.0f};
constexpr Color kAccent{0.36f, 0.76f, 1.0f, 1.0f};
constexpr Color kResume{0.16f, 0.52f, 0.85f, 1.0f};
constexpr Color kQuit{0.72f, 0.22f, 0.20f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kSoftWhite{0.86f, 0.90f, 0.96f, 1.0f};
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// A node under `parent` whose rectangle is placed by anchors, pivot, position and size.
engine::Node& AddRect(engine::Scene& scene, const char* name, engine::Node& parent, Vec2 anchorMin,
                      Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    engine::Node& node = scene.CreateNode(name, &parent.GetTransform());
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return node;
}

// A node placed by its top-centre point below the top-centre of `parent`.
engine::Node& AddFromTop(engine::Scene& scene, const char* name, engine::Node& parent, float below,
                         Vec2 size) {
    // The offset is negated because y grows upward: 40 below the top edge is an anchored y of -40.
    return AddRect(scene, name, parent, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -below},
                   size);
}

// Decoration passes false for `catches`, so a press on it reaches the catching image of the row or
// button it belongs to.
engine::Image& AddImage(engine::Node& node, Color colour, bool catches) {
    auto& image = node.AddComponent<engine::Image>();
    image.SetColor(colour);
    image.SetRaycastTarget(catches);
    return image;
}

// A label filling `parent`'s rectangle, less `inset` units on the left and right.
engine::Text& AddLabel(engine::Scene& scene, const char* name, engine::Node& parent,
                       const std::string& text, float size, engine::HorizontalAlignment align,
                       Color colour = kWhite, float inset = 0.0f) {
    // With anchors stretched over the parent, the size delta is a difference from its size: an
    // inset of 10 makes the label 20 narrower, 10 on each side of the centred pivot.
    engine::Node& node = AddRect(scene, name, parent, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                                 {0.0f, 0.0f}, {-2.0f * inset, 0.0f});
    auto& label = node.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(colour);
    label.SetWrap(false);
    label.SetAlignment(align, engine::VerticalAlignment::Middle);
    return label;
}

}  // namespace

// The smaller ratio wins, so the whole reference layout fits in both directions. A 1920 x 1080
// window gives min(1.78, 0.5625) = 0.5625, and the 1100 unit panel is then about 619 pixels high.
// A size of zero or less gives 1, which keeps the canvas scale above zero.
float PauseOverlay::ScaleFor(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return 1.0f;
    return std::min(static_cast<float>(widthPixels) / kReference.x,
                    static_cast<float>(heightPixels) / kReference.y);
}

PauseOverlay::PauseOverlay(const GameOptions& options, AudioControls& audio)
    : options_(options), audio_(audio), engine_(std::make_unique<engine::Engine>(1)) {
    presses_.reserve(kPressesReserved);
    gameReleases_.reserve(kPressesReserved);
    // Sliders follow the pointer from its first pixel of movement.
    engine::EventSystem::Of(*engine_).SetDragThreshold(0.0f);
    // The order matters: Build reads options_ for the sliders and fills the references that Show
    // then uses without a null check.
    Build();
    Show();
    ApplyAudio();
    // SetMode tells the audio only about changes, so the starting state is sent here.
    audio_.SetPaused(false);
}

// Defaulted where engine::Engine is a complete type, which deleting it through the unique_ptr
// needs.
PauseOverlay::~PauseOverlay() = default;

// Creates the whole node tree once; later changes only show, hide or update parts of it. Nodes
// made later under the same parent draw over earlier ones, so the order is backdrop, paused
// screen, panel, gear. The listeners capture `this`, and the references kept here are what Show,
// SetScreenSize and ControlRect work on.
void PauseOverlay::Build() {
    engine_->BuildScene([this](engine::Scene& scene) {
        engine::Node& root = scene.CreateNode("App Overlay");
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
        canvas.SetConstantScaleFactor(ScaleFor(engine_->ScreenWidth(), engine_->ScreenHeight()));
        canvas_ = canvas;

        // The dimmed game: a click on it plays on.
        engine::Node& backdrop = AddRect(scene, "Backdrop", root, {0.0f, 0.0f}, {1.0f, 1.0f},
                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        // Covers the full screen as a raycast target, so while it is active Route finds the
        // overlay under every press on the screen.
        AddImage(backdrop, kDim, true);
        backdrop.AddComponent<engine::Button>().AddListener([this] { OnBackdrop(); });
        backdrop_ = backdrop;

        engine::Node& paused = AddRect(scene, "Paused Screen", root, {0.0f, 0.5f}, {1.0f, 0.5f},
                                       {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 320.0f});
        // Neither the band nor its words need their own listener: not catching the pointer, the
        // band lets a click through to the backdrop, which resumes.
        AddImage(paused, {0.0f, 0.0f, 0.0f, 0.3f}, false);  // a band behind the words
        engine::Node& pausedTitle =
            AddFromTop(scene, "Paused Title", paused, 20.0f, {900.0f, 170.0f});
        AddLabel(scene, "Label", pausedTitle, "Paused", 150.0f,
                 engine::HorizontalAlignment::Center);
        engine::Node& pausedHint =
            AddFromTop(scene, "Paused Hint", paused, 210.0f, {900.0f, 80.0f});
        AddLabel(scene, "Label", pausedHint, "Click to resume", 60.0f,
                 engine::HorizontalAlignment::Center, kSoftWhite);
        pausedScreen_ = paused;

        // The options panel; its own image keeps clicks on it from reaching the backdrop.
        engine::Node& panel = AddRect(scene, "Options Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f},
                                      {0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 1100.0f});
        AddImage(panel, kPanel, true);
        panel_ = panel;
        engine::Node& title = AddFromTop(scene, "Title", panel, 40.0f, {800.0f, 120.0f});
        AddLabel(scene, "Label", title, "Paused", 100.0f, engine::HorizontalAlignment::Center);

        // Adds a caption with its number on the right and, 70 units lower, the slider row. With
        // `below` 200 the caption spans 200 to 264 and the row 270 to 360, which leaves 20 units
        // before the next caption at 380.
        const auto addSlider = [&](const char* name, const char* text, float below, int value) {
            engine::Node& caption = AddFromTop(scene, name, panel, below, {760.0f, 64.0f});
            AddLabel(scene, "Label", caption, text, 50.0f, engine::HorizontalAlignment::Left,
                     kSoftWhite);
            engine::Text& number = AddLabel(scene, "Value", caption, "", 50.0f,
                                            engine::HorizontalAlignment::Right, kSoftWhite);
            engine::Node& slider =
                AddFromTop(scene, "Slider", panel, below + 70.0f, {760.0f, 90.0f});
            AddImage(slider, kClear, true);  // the whole row catches the pointer
            engine::Node& track = AddRect(scene, "Track", slider, {0.0f, 0.5f}, {1.0f, 0.5f},
                                          {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 22.0f});
            AddImage(track, kTrack, false);
            // Fills the whole track; the value shows through the fill amount that OverlaySlider
            // sets, not through the node's size.
            engine::Node& fillNode = AddRect(scene, "Fill", track, {0.0f, 0.0f}, {1.0f, 1.0f},
                                             {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
            engine::Image& fill = AddImage(fillNode, kAccent, false);
            fill.SetType(engine::ImageType::Filled);
            fill.SetFillMethod(engine::FillMethod::Horizontal);
            fill.SetFillOrigin(0);
            // Both anchors lie on one point, so SetValue can move the knob along the row without
            // stretching it.
            engine::Node& knob = AddRect(scene, "Knob", slider, {0.0f, 0.5f}, {0.0f, 0.5f},
                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 70.0f});
            AddImage(knob, kWhite, false);
            auto& control = slider.AddComponent<OverlaySlider>(
                engine::Ref<engine::Image>(fill),
                engine::Ref<engine::RectTransform>(knob.GetComponent<engine::RectTransform>()),
                engine::Ref<engine::Text>(number));
            // Shows the stored option without calling a handler, so building the panel neither
            // touches the audio nor asks for a save.
            control.SetValue(value);
            return engine::Ref<OverlaySlider>(control);
        };
        effects_ = addSlider("Effects", "Effects volume", 200.0f, options_.effectsVolume);
        effects_.Get()->SetChangeHandler([this](int v, bool done) { OnEffects(v, done); });
        ambience_ = addSlider("Ambience", "Ambience volume", 380.0f, options_.ambienceVolume);
        ambience_.Get()->SetChangeHandler([this](int v, bool done) { OnAmbience(v, done); });

        // Adds a clickable row with a box and a caption. The tick image is handed back through
        // `tick`, a member reference, so that Show can switch it on and off later.
        const auto addBox = [&](const char* name, const char* text, float below,
                                engine::Ref<engine::Image>& tick) -> engine::Node& {
            engine::Node& row = AddFromTop(scene, name, panel, below, {760.0f, 110.0f});
            AddImage(row, kRow, true);
            engine::Node& box = AddRect(scene, "Box", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f},
                                        {25.0f, 0.0f}, {64.0f, 64.0f});
            AddImage(box, kTrack, false);
            engine::Node& mark = AddRect(scene, "Tick", box, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 40.0f});
            tick = AddImage(mark, kAccent, false);
            // Shifted right by 120 and narrowed by the same amount, so the caption starts clear of
            // the box, which ends at 25 + 64 = 89, and still ends at the row's right edge.
            engine::Node& caption = AddRect(scene, "Caption", row, {0.0f, 0.0f}, {1.0f, 1.0f},
                                            {0.0f, 0.5f}, {120.0f, 0.0f}, {-120.0f, 0.0f});
            AddLabel(scene, "Label", caption, text, 50.0f, engine::HorizontalAlignment::Left);
            return row;
        };
        engine::Node& muteRow = addBox("Mute", "Mute (M)", 580.0f, muteTick_);
        muteRow.AddComponent<engine::Button>().AddListener([this] { OnMuteBox(); });
        muteRow_ = muteRow;
        engine::Node& fullscreenRow =
            addBox("Full Screen", "Full screen (F11)", 720.0f, fullscreenTick_);
        fullscreenRow.AddComponent<engine::Button>().AddListener([this] { OnFullscreenBox(); });
        fullscreenRow_ = fullscreenRow;

        const auto addButton = [&](const char* name, const char* text, float x,
                                   Color colour) -> engine::Node& {
            // `x` is the button's centre from the panel's middle: at -200 and 200 with a width of
            // 360, the pair spans -380 to -20 and 20 to 380.
            engine::Node& node = AddRect(scene, name, panel, {0.5f, 0.0f}, {0.5f, 0.0f},
                                         {0.5f, 0.0f}, {x, 60.0f}, {360.0f, 130.0f});
            AddImage(node, colour, true);
            AddLabel(scene, "Label", node, text, 60.0f, engine::HorizontalAlignment::Center);
            return node;
        };
        engine::Node& resume = addButton("Resume", "Resume", -200.0f, kResume);
        resume.AddComponent<engine::Button>().AddListener([this] {
            audio_.InterfaceClicked();
            SetMode(Mode::Playing);
        });
        resume_ = resume;
        engine::Node& quit = addButton("Quit", "Quit", 200.0f, kQuit);
        quit.AddComponent<engine::Button>().AddListener([this] {
            audio_.InterfaceClicked();
            // Only sets a flag; the mode stays as it is and the app acts on the request when it
            // takes it.
            requests_.quit = true;
        });
        quit_ = quit;

        // Last, so it draws over everything and is always there to press.
        engine::Node& gear = AddRect(scene, "Options Button", root, {1.0f, 1.0f}, {1.0f, 1.0f},
                                     {1.0f, 1.0f}, {-30.0f, -30.0f}, {130.0f, 130.0f});
        engine::Image& gearImage = AddImage(gear, kWhite, true);
        gearImage.SetTexture(PictureTexture(DrawGearPicture(kGearPixels), kGearPixels, "Gear"));
        gear.AddComponent<engine::Button>().AddListener([this] { OnGear(); });
        gear_ = gear;
    });
}

// The engine's screen size and the canvas scale must change together, or the layout would be
// scaled for the old window.
void PauseOverlay::SetScreenSize(int widthPixels, int heightPixels) {
    if (widthPixels == engine_->ScreenWidth() && heightPixels == engine_->ScreenHeight()) return;
    engine_->SetScreenSize(widthPixels, heightPixels);
    canvas_.Get()->SetConstantScaleFactor(ScaleFor(widthPixels, heightPixels));
}

// The pointer returned points into presses_, so it holds only until an element is added or erased.
// Null means that this pointer has no press on record.
PauseOverlay::Press* PauseOverlay::FindPress(int pointerId) {
    const auto it = std::find_if(presses_.begin(), presses_.end(),
                                 [pointerId](const Press& p) { return p.pointerId == pointerId; });
    return it != presses_.end() ? &*it : nullptr;
}

// Returns true when the overlay keeps the input and false when the caller should give it to the
// game. The owner chosen at the down stays with the press until its up, wherever the pointer
// moves; only a pause changes it, from Game to Lifted.
bool PauseOverlay::Route(const engine::PointerInput& input) {
    using Kind = engine::PointerInput::Kind;
    Press* press = FindPress(input.pointerId);
    if (input.kind == Kind::Down) {
        Owner owner = Owner::Overlay;
        // The game gets a press only while it plays and no overlay control, such as the gear, lies
        // under the pointer.
        if (mode_ == Mode::Playing &&
            engine::EventSystem::Of(*engine_).Raycast(input.position) == nullptr) {
            owner = Owner::Game;
        }
        // A second down with the same id takes over the existing entry, so an id is never listed
        // twice.
        if (press) {
            press->owner = owner;
            press->position = input.position;
        } else {
            presses_.push_back({input.pointerId, owner, input.position});
        }
        if (owner == Owner::Game) return false;
        engine_->QueuePointer(input);
        return true;
    }
    // Without a press while paused, the input is swallowed: it reaches neither the game nor the
    // overlay's engine.
    if (!press) return mode_ != Mode::Playing;  // a hovering mouse: the game's while it plays
    // Kept up to date because SetMode lifts a game press at its last known position.
    press->position = input.position;
    // Copied before the erase below, after which `press` no longer points at this entry.
    const Owner owner = press->owner;
    if (input.kind == Kind::Up) {
        presses_.erase(presses_.begin() + (press - presses_.data()));
    }
    switch (owner) {
        case Owner::Game:
            return false;
        case Owner::Overlay:
            engine_->QueuePointer(input);
            return true;
        // The game has already had an up for this press from SetMode, so its remaining moves and
        // its real up are dropped here.
        case Owner::Lifted:
            return true;
    }
    return true;
}

// Appends to `out` without clearing it, and empties the queue so that each up is handed over once.
void PauseOverlay::TakeGameReleases(std::vector<engine::PointerInput>& out) {
    out.insert(out.end(), gameReleases_.begin(), gameReleases_.end());
    gameReleases_.clear();
}

// Every mode change goes through here. The presses and the audio are touched only when GamePaused
// changes; any other change of mode just updates what is visible.
void PauseOverlay::SetMode(Mode mode) {
    if (mode == mode_) return;
    // Read before mode_ changes, to tell entering a pause from leaving one.
    const bool wasPaused = GamePaused();
    mode_ = mode;
    if (!wasPaused && GamePaused()) {
        // A press the game holds would otherwise stay down for the whole pause, since its real up
        // may come while the game does not step. Each gets a made-up up at its last position.
        for (Press& press : presses_) {
            if (press.owner != Owner::Game) continue;
            engine::PointerInput up;
            up.kind = engine::PointerInput::Kind::Up;
            up.position = press.position;
            up.pointerId = press.pointerId;
            gameReleases_.push_back(up);
            // The entry stays listed as Lifted rather than being erased: if play resumed before
            // the finger rose, Route would find no press and pass the game a second up.
            press.owner = Owner::Lifted;
        }
        audio_.SetPaused(true);
    } else if (wasPaused && !GamePaused()) {
        audio_.SetPaused(false);
    }
    Show();
}

// Brings the visible parts in line with mode_ and options_. Whatever changes the mode, the mute or
// the full screen option must call it afterwards, as nothing here refreshes them each frame.
void PauseOverlay::Show() {
    backdrop_.Get()->SetActive(mode_ != Mode::Playing);
    pausedScreen_.Get()->SetActive(mode_ == Mode::Paused);
    panel_.Get()->SetActive(mode_ == Mode::Options);
    muteTick_.Get()->SetEnabled(options_.muted);
    fullscreenTick_.Get()->SetEnabled(options_.fullscreen);
}

// From the plain paused screen this opens the options rather than resuming; only from the open
// panel does it go back to playing.
void PauseOverlay::ToggleOptions() {
    SetMode(mode_ == Mode::Options ? Mode::Playing : Mode::Options);
}

// Leaves an open options panel alone, so a pause from outside does not replace it with the paused
// screen.
void PauseOverlay::Pause() {
    if (mode_ == Mode::Playing) SetMode(Mode::Paused);
}

void PauseOverlay::OnGear() {
    audio_.InterfaceClicked();
    ToggleOptions();
}

// Serves both the paused screen and the area around the open panel, so a click there closes either
// and resumes.
void PauseOverlay::OnBackdrop() {
    SetMode(Mode::Playing);
}

// Makes no click sound itself; the box in the panel adds that in OnMuteBox before the mute flips.
void PauseOverlay::ToggleMute() {
    options_.muted = !options_.muted;
    audio_.SetMuted(options_.muted);
    requests_.saveOptions = true;
    Show();
}

void PauseOverlay::OnMuteBox() {
    audio_.InterfaceClicked();
    ToggleMute();
}

void PauseOverlay::OnFullscreenBox() {
    audio_.InterfaceClicked();
    // The option and its tick are not changed here. They follow when SetFullscreen is told the
    // window's state, so the tick does not run ahead of the window.
    requests_.toggleFullscreen = true;
}

void PauseOverlay::SetFullscreen(bool fullscreen) {
    // Being told the same state again asks for no save.
    if (options_.fullscreen == fullscreen) return;
    options_.fullscreen = fullscreen;
    requests_.saveOptions = true;
    Show();
}

// The slider calls this for each new value of a drag and once at its end. The volume follows at
// once, 80 becoming 0.8, but a save is asked for only at the end, so one drag does not cause a
// save for every step.
void PauseOverlay::OnEffects(int percent, bool finished) {
    if (percent != options_.effectsVolume) {
        options_.effectsVolume = percent;
        audio_.SetEffectsVolume(static_cast<float>(percent) / 100.0f);
    }
    if (finished) requests_.saveOptions = true;
}

void PauseOverlay::OnAmbience(int percent, bool finished) {
    // The final call usually repeats the last value, and then the audio is left alone while the
    // save is still requested.
    if (percent != options_.ambienceVolume) {
        options_.ambienceVolume = percent;
        audio_.SetAmbienceVolume(static_cast<float>(percent) / 100.0f);
    }
    if (finished) requests_.saveOptions = true;
}

// Sends the stored options to the audio once at the start, because the sliders' SetValue does not
// call their handlers.
void PauseOverlay::ApplyAudio() {
    audio_.SetEffectsVolume(static_cast<float>(options_.effectsVolume) / 100.0f);
    audio_.SetAmbienceVolume(static_cast<float>(options_.ambienceVolume) / 100.0f);
    audio_.SetMuted(options_.muted);
}

// Steps the overlay's own engine, so its buttons and sliders keep working while the game is held.
// Input that Route queued takes effect here.
void PauseOverlay::Step(float seconds) {
    engine_->Step(seconds);
}

// Copies the flags and then resets them, so a request is handed out once. Several set since the
// last call come back together.
PauseOverlay::Requests PauseOverlay::TakeRequests() {
    const Requests requests = requests_;
    requests_ = Requests{};
    return requests;
}

// Gives a control's rectangle on the screen by its short name, and an empty one for an unknown
// name. It does not check whether the control is showing: "quit" is looked up the same way while
// the panel is hidden.
engine::Rect PauseOverlay::ControlRect(const char* name) const {
    engine::Node* node = nullptr;
    const auto is = [name](const char* control) { return std::strcmp(name, control) == 0; };
    if (is("gear")) node = gear_.Get();
    if (is("panel")) node = panel_.Get();
    if (is("resume")) node = resume_.Get();
    if (is("quit")) node = quit_.Get();
    if (is("mute")) node = muteRow_.Get();
    if (is("fullscreen")) node = fullscreenRow_.Get();
    // The sliders are kept as components, not nodes, so the reference is checked before its node
    // is asked for.
    if (is("effects") && effects_.Get()) node = &effects_.Get()->GetNode();
    if (is("ambience") && ambience_.Get()) node = &ambience_.Get()->GetNode();
    if (node == nullptr) return {};
    const auto* rect = node->GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect() : engine::Rect{};
}

}  // namespace app
