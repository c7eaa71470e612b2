#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/inspector/ComponentFields.h"

namespace engine {
class Component;
class Node;
class Scene;
}  // namespace engine

namespace app::inspector {

struct TuningLoadResult;

// One tuning value set outside the code: on the node at `node` (names from the root,
// separated by '/'), the `which`-th component of type `component` there, its field
// `field` (entry `index` of a list) becomes `value`.
struct TuningOverride {
    std::string node;
    std::string component;  // a table's typeName, "game::Chiseling"
    int which = 0;          // 0: the first component of that type on the node
    std::string field;
    std::size_t index = 0;
    FieldValue value;
};

// The tuning a designer changed without touching code: a list of overrides, loaded from a
// JSON file at start (--tuning FILE), applied every time the scene is built, added to by
// every edit made in the inspector, and written back to a file.
//
// The file (version 1), one object per override, "which" and "index" optional (0):
//   {"version": 1, "overrides": [
//     {"node": "Stages/Chiseling", "component": "game::Chiseling",
//      "field": "rotationSpeed", "value": 0.2},
//     {"node": "Red Cube", "component": "engine::MeshRenderer", "field": "color",
//      "index": 0, "value": [1, 0.5, 0, 1]}]}
// Values: flags true or false; whole numbers (layer masks 0 to 4294967295); numbers;
// vectors and colours as arrays of 2, 3 or 4 numbers (colours red, green, blue, alpha);
// names of enums as text. Unknown keys, component types without a table, unknown or
// read-only fields and values of the wrong kind or out of the field's range are faults.
class TuningOverrides {
public:
    // The first fault ends the reading: `error` names the file, the override by index,
    // what it sets and the key, e.g.
    //   tuning.json: overrides[2] (Stages/Chiseling game::Chiseling.rotationSpeed):
    //   value: must be a number, found "fast"
    static TuningLoadResult Parse(std::string_view text, const std::string& fileName);
    static TuningLoadResult Load(const std::filesystem::path& file);

    // The file's text, overrides in the order they were first set.
    std::string ToJson() const;
    // Writes ToJson() atomically (engine::ReplaceFileAtomically: a temporary file beside
    // it, flushed, then renamed over it). False with `error` naming the file and the fault.
    bool Save(const std::filesystem::path& file, std::string& error) const;

    // Sets every override on the scene. Returns one line per override that found no node
    // at its path, no such component there or whose value the field refused; the others
    // are set regardless.
    std::vector<std::string> ApplyTo(engine::Scene& scene) const;

    // The inspector's edit: writes `value` through the table and, once written, keeps it
    // as an override of that node, component and field (replacing an earlier one).
    // Returns what was wrong, or "" when the component changed.
    std::string Edit(engine::Component& component, const Field& field, std::size_t index,
                     const FieldValue& value);

    // Adds an override, or replaces the one with the same node, component, which, field and
    // index.
    void Set(TuningOverride entry);
    const std::vector<TuningOverride>& Overrides() const { return overrides_; }
    bool Empty() const { return overrides_.empty(); }

private:
    std::vector<TuningOverride> overrides_;
};

struct TuningLoadResult {
    std::optional<TuningOverrides> tuning;
    std::string error;
};

// The node at a path of names from a root ("Stages/Chiseling"): at each level the first
// child of that name in order; nullptr when there is none.
engine::Node* FindNodeByPath(const engine::Scene& scene, std::string_view path);

// Which component of its type it is on its node: 0 for the first.
int WhichOfItsType(const engine::Component& component);

// The largest tuning file read (1 MiB).
inline constexpr std::uintmax_t kMaximumTuningBytes = 1u << 20;

}  // namespace app::inspector
