#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace app::inspector {

// C++ has no reflection, so the inspector knows a component's public tuning fields from
// a table per component type (FieldTables.cpp): each field's name, kind and how to read
// and write it. The tables live here, outside the engine and the game, and are found by
// the component's dynamic type.

enum class FieldKind : std::uint8_t {
    Bool,
    Int,
    Mask,  // 32 bits, one per physics layer
    Float,
    Vec2,
    Vec3,
    Color,
    Enum,       // an int naming one of enumNames
    Text,       // read-only
    Reference,  // read-only: the name of what it points at, or "none"
};

const char* ToString(FieldKind kind);

// One value of a field: bool (Bool), int (Int, Enum), uint32 (Mask), float, Vec2, Vec3,
// Color, or text (Text, Reference).
using FieldValue = std::variant<bool, int, std::uint32_t, float, engine::Vec2, engine::Vec3,
                                engine::Color, std::string>;

// Whether `value` holds the alternative that `kind` reads and writes.
bool Holds(FieldKind kind, const FieldValue& value);

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// One public tuning field of a component type. A list field (count set) has one value
// per entry, addressed by index; a plain field has one, at index 0.
struct Field {
    const char* name = "";
    FieldKind kind = FieldKind::Float;
    const char* help = "";  // unit and meaning, as the component's header says
    // Numbers (each element of a vector or colour): the closed range a value must lie in.
    double minimum = -kUnbounded;
    double maximum = kUnbounded;
    // Enum: how many names there are and the name of each value 0 to enumCount - 1.
    int enumCount = 0;
    const char* (*enumName)(int value) = nullptr;
    std::size_t (*count)(const engine::Component&) = nullptr;  // a list: its length
    FieldValue (*get)(const engine::Component&, std::size_t index) = nullptr;
    void (*set)(engine::Component&, std::size_t index, const FieldValue&) = nullptr;

    bool Writable() const { return set != nullptr; }
    bool IsList() const { return count != nullptr; }
    std::size_t Count(const engine::Component& component) const {
        return count != nullptr ? count(component) : 1;
    }
};

// The fields of one component type, in the order its header declares them, and what the
// component is doing now (a line for the inspector; none when it has nothing to say).
struct ComponentTable {
    std::type_index type;
    const char* typeName;  // as the code writes it, "game::Chiseling"; tuning files use it
    std::vector<Field> fields;
    std::string (*state)(const engine::Component&) = nullptr;

    const Field* FindField(std::string_view name) const;
};

// Every table, engine types first, then the game's.
std::span<const ComponentTable> AllTables();
// The table of the component's own dynamic type, or nullptr (no tuning fields known).
const ComponentTable* FindTable(const engine::Component& component);
const ComponentTable* FindTable(std::string_view typeName);
// The table's name for the component's type, else the demangled class name.
std::string ComponentTypeName(const engine::Component& component);

// Entry `index` of `field` on `component` (0 for a plain field). An index past the end of
// a list reads the kind's zero.
FieldValue ReadField(const engine::Component& component, const Field& field, std::size_t index);

// Checks `value` against the field: its kind, an index inside the list, a finite number
// inside the range, an enum value that has a name. Returns what is wrong, or "" when the
// value may be written.
std::string CheckValue(const engine::Component* component, const Field& field, std::size_t index,
                       const FieldValue& value);

// Writes through the table after CheckValue; returns its message and changes nothing when
// the value is refused, or when the field is read-only.
std::string WriteField(engine::Component& component, const Field& field, std::size_t index,
                       const FieldValue& value);

// What a reference shows: the node's name for a node or a transform, "name (type)" for
// another component, "none" for none.
std::string ReferenceName(const engine::Object* object);

}  // namespace app::inspector
