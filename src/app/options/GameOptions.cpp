/*
 * Converts between the JSON text of the options and GameOptions. Parsing starts from the defaults
 * and overwrites only the options whose values pass their checks; each refused value adds a line
 * to the faults and leaves its default standing. Keys not recognised are collected apart, and they
 * survive a rewrite only if the caller hands them on to FormatOptions. Both directions use the
 * same key constants.
 */
#include "app/options/GameOptions.h"

#include <cstdint>
#include <limits>

#include "app/AppOptions.h"
#include "engine/services/JsonText.h"

namespace app {
namespace {

constexpr const char* kEffects = "effectsVolume";
constexpr const char* kAmbience = "ambienceVolume";
constexpr const char* kMuted = "muted";
constexpr const char* kFullscreen = "fullscreen";
constexpr const char* kWindow = "window";

// The whole number `value` holds when it lies in [minimum, maximum].
std::optional<int> WholeIn(const nlohmann::json& value, int minimum, int maximum) {
    std::int64_t number = 0;
    // nlohmann's is_number_integer is also true for unsigned numbers, so the unsigned case must be
    // tested first. Otherwise a value above the int64 maximum would be converted and could come
    // out negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        number = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        // Numbers written with a fraction or exponent end here too: nlohmann stores 80.0 as
        // floating point, so it is refused although its value is whole.
        return std::nullopt;
    }
    // The range is checked in 64 bits before narrowing. Cast first, 4294967376 (2^32 + 80) would
    // typically become 80 and pass as a volume.
    if (number < minimum || number > maximum) return std::nullopt;
    return static_cast<int>(number);
}

void ReadPercent(const nlohmann::json& value, const char* key, int& out,
                 std::vector<std::string>& faults) {
    if (const auto percent = WholeIn(value, 0, 100)) {
        out = *percent;
        return;
    }
    // `out` is not touched on this path, so the caller's default stays in force.
    faults.push_back(std::string(key) + " holds " + engine::JsonExcerpt(value) +
                     ", not a whole number from 0 to 100");
}

void ReadFlag(const nlohmann::json& value, const char* key, bool& out,
              std::vector<std::string>& faults) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return;
    }
    faults.push_back(std::string(key) + " holds " + engine::JsonExcerpt(value) +
                     ", not true or false");
}

void ReadWindow(const nlohmann::json& value, std::optional<WindowGeometry>& out,
                std::vector<std::string>& faults) {
    // Built up front because two exits below report it: whatever is wrong inside the window
    // object, it gives one fault for the object as a whole.
    const std::string fault = std::string(kWindow) + " holds " + engine::JsonExcerpt(value) +
                              ", not an object of whole numbers x, y (" +
                              std::to_string(-GameOptions::kFarthestPosition) + " to " +
                              std::to_string(GameOptions::kFarthestPosition) +
                              "), width and height (" + std::to_string(AppOptions::kMinimumSize) +
                              " to " + std::to_string(AppOptions::kMaximumSize) + ")";
    // Exactly four members, together with the four lookups below, means that a missing, extra or
    // misspelt key refuses the whole window.
    if (!value.is_object() || value.size() != 4) {
        faults.push_back(fault);
        return;
    }
    // Filled locally and copied to `out` only when all four numbers have passed. A good x and y
    // with a bad height therefore leave `out` without a window, not with a half-filled one.
    WindowGeometry geometry;
    struct Field {
        const char* name;
        int* target;
        int minimum;
        int maximum;
    };
    // The table pairs each key with its target in `geometry` and its limits; positions may be
    // negative, sizes have their own minimum.
    const Field fields[] = {
        {"x", &geometry.x, -GameOptions::kFarthestPosition, GameOptions::kFarthestPosition},
        {"y", &geometry.y, -GameOptions::kFarthestPosition, GameOptions::kFarthestPosition},
        {"width", &geometry.width, AppOptions::kMinimumSize, AppOptions::kMaximumSize},
        {"height", &geometry.height, AppOptions::kMinimumSize, AppOptions::kMaximumSize},
    };
    for (const Field& field : fields) {
        const auto it = value.find(field.name);
        const std::optional<int> number =
            it == value.end() ? std::nullopt : WholeIn(*it, field.minimum, field.maximum);
        if (!number) {
            faults.push_back(fault);
            return;
        }
        *field.target = *number;
    }
    out = geometry;
}

}  // namespace

OptionsParse ParseOptions(std::string_view text) {
    OptionsParse result;
    nlohmann::json document;
    result.whole = engine::ParseJsonObject(text, document, "an object");
    // Unusable text returns here with default options, no faults and no unknown keys; only `whole`
    // is set.
    if (!result.whole.empty()) return result;
    GameOptions& options = result.options;
    for (const auto& [key, value] : document.items()) {
        if (key == kEffects) {
            ReadPercent(value, kEffects, options.effectsVolume, result.faults);
        } else if (key == kAmbience) {
            ReadPercent(value, kAmbience, options.ambienceVolume, result.faults);
        } else if (key == kMuted) {
            ReadFlag(value, kMuted, options.muted, result.faults);
        } else if (key == kFullscreen) {
            ReadFlag(value, kFullscreen, options.fullscreen, result.faults);
        } else if (key == kWindow) {
            ReadWindow(value, options.window, result.faults);
        } else {
            // Not a fault: the value is kept unchecked, so text with only unfamiliar keys still
            // parses with an empty fault list.
            result.unknown[key] = value;
        }
    }
    return result;
}

std::string FormatOptions(const GameOptions& options, const nlohmann::json& unknown) {
    // nlohmann's default object sorts its keys; an ordered one keeps the file readable.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document[kEffects] = options.effectsVolume;
    document[kAmbience] = options.ambienceVolume;
    document[kMuted] = options.muted;
    document[kFullscreen] = options.fullscreen;
    // Without a window the key is left out entirely rather than written as null, which ReadWindow
    // would report as a fault.
    if (options.window) {
        const WindowGeometry& w = *options.window;
        nlohmann::ordered_json window = nlohmann::ordered_json::object();
        window["x"] = w.x;
        window["y"] = w.y;
        window["width"] = w.width;
        window["height"] = w.height;
        document[kWindow] = std::move(window);
    }
    // Anything but an object, such as a null value, has no keys to write back and is ignored.
    if (unknown.is_object()) {
        for (const auto& [key, value] : unknown.items()) {
            // The options written above win: an unknown key with the same name does not replace
            // them. Dumping and parsing again turns the value into the ordered JSON type of this
            // document.
            if (!document.contains(key))
                document[key] = nlohmann::ordered_json::parse(value.dump());
        }
    }
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace app
