#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// Where and how big the window was, in SDL window coordinates (the position of its
// top-left corner on the desktop, which spans every display).
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The player's choices that belong to this desktop program rather than to the game:
// sound volumes, mute, full screen and where the window was. The game never sees them
// (its own settings store keeps only its three counters); they live in options.json in
// the data directory.
struct GameOptions {
    static constexpr int kDefaultEffectsVolume = 80;   // percent
    static constexpr int kDefaultAmbienceVolume = 60;  // percent
    // Window positions outside this range are taken for garbage, whatever the desktop.
    static constexpr int kFarthestPosition = 100000;  // window coordinates

    int effectsVolume = kDefaultEffectsVolume;    // percent, 0 to 100
    int ambienceVolume = kDefaultAmbienceVolume;  // percent, 0 to 100
    bool muted = false;
    bool fullscreen = false;
    std::optional<WindowGeometry> window;  // the last windowed size and place; none yet

    friend bool operator==(const GameOptions&, const GameOptions&) = default;
};

// What reading options text found.
struct OptionsParse {
    GameOptions options;  // every sound key, defaults for the rest
    // What makes the whole text unusable (not JSON, not an object); empty if nothing.
    std::string whole;
    // One line per key whose value was left out, e.g.
    // "effectsVolume holds 140, not a whole number from 0 to 100".
    std::vector<std::string> faults;
    // Keys this version does not know (a newer version's), kept to be written back.
    nlohmann::json unknown = nlohmann::json::object();
};

// Parses the text of options.json. Never throws.
OptionsParse ParseOptions(std::string_view text);

// The text of options.json for `options`, with `unknown` keys written back after the
// known ones: a JSON object, two-space indented, ending in a newline.
std::string FormatOptions(const GameOptions& options,
                          const nlohmann::json& unknown = nlohmann::json::object());

}  // namespace app
