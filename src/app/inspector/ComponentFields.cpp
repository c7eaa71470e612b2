/*
 * Finds the field table of a component and reads, checks and writes component fields through it as
 * FieldValue variants. The tables are gathered once, on first use, and every lookup returns a
 * pointer or span into that one registry, which is never changed afterwards. WriteField goes
 * through CheckValue before it calls a field's setter. The messages are fragments without a
 * subject, such as "must be 0 or more, found -1", and an empty string means success.
 */
#include "app/inspector/ComponentFields.h"

#include <cmath>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "app/inspector/FieldTables.h"
#include "engine/runtime/Faults.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace app::inspector {
namespace {

// byType points at the elements of `tables`, so the vector must be complete before the map is
// filled and must not grow afterwards. Copying a Registry would leave the copy's map pointing into
// the original.
struct Registry {
    std::vector<ComponentTable> tables;
    std::unordered_map<std::type_index, const ComponentTable*> byType;

    Registry() {
        tables = EngineFieldTables();
        std::vector<ComponentTable> game = GameFieldTables();
        tables.insert(tables.end(), game.begin(), game.end());
        // emplace keeps the first entry for a type, so an engine table wins over a game table for
        // the same type.
        for (const ComponentTable& table : tables) byType.emplace(table.type, &table);
    }
};

const Registry& Tables() {
    // A function-local static is built once, at the first call, even when several threads arrive
    // together.
    static const Registry registry;
    return registry;
}

std::string Number(double value) {
    // Whole values print without decimals, 179 as "179". The bound of 1e15 keeps the cast within
    // the range of long long.
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and is trimmed to "0.5".
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

std::string RangeText(const Field& field) {
    // CheckNumber asks for this text only when a finite value broke a bound, so at least one bound
    // is finite here.
    if (field.maximum == kUnbounded) return Number(field.minimum) + " or more";
    if (field.minimum == -kUnbounded) return Number(field.maximum) + " or less";
    return Number(field.minimum) + " to " + Number(field.maximum);
}

// Checks one number of a value; appends nothing when it is sound.
std::string CheckNumber(const Field& field, double value, const char* part) {
    const std::string where = part[0] != '\0' ? std::string(part) + " " : std::string();
    // This test must come first: NaN compares false with both bounds and would pass the range
    // check.
    if (!std::isfinite(value)) return where + "must be a finite number";
    if (value < field.minimum || value > field.maximum) {
        return where + "must be " + RangeText(field) + ", found " + Number(value);
    }
    return {};
}

}  // namespace

// The phrases are worded to follow "must be " in CheckValue's message.
const char* ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a flag";
        case FieldKind::Int:
            return "a whole number";
        case FieldKind::Mask:
            return "a layer mask";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Vec2:
            return "2 numbers";
        case FieldKind::Vec3:
            return "3 numbers";
        case FieldKind::Color:
            return "a colour";
        case FieldKind::Enum:
            return "a name";
        case FieldKind::Text:
            return "a text";
        case FieldKind::Reference:
            return "a reference";
    }
    return "?";
}

bool Holds(FieldKind kind, const FieldValue& value) {
    // The match is exact, with no conversion: an int is refused for a Float field. CheckValue
    // relies on this before its std::get calls, which throw on the wrong alternative.
    switch (kind) {
        case FieldKind::Bool:
            return std::holds_alternative<bool>(value);
        case FieldKind::Int:
        case FieldKind::Enum:
            return std::holds_alternative<int>(value);
        case FieldKind::Mask:
            return std::holds_alternative<std::uint32_t>(value);
        case FieldKind::Float:
            return std::holds_alternative<float>(value);
        case FieldKind::Vec2:
            return std::holds_alternative<engine::Vec2>(value);
        case FieldKind::Vec3:
            return std::holds_alternative<engine::Vec3>(value);
        case FieldKind::Color:
            return std::holds_alternative<engine::Color>(value);
        case FieldKind::Text:
        case FieldKind::Reference:
            return std::holds_alternative<std::string>(value);
    }
    return false;
}

const Field* ComponentTable::FindField(std::string_view name) const {
    // Compares the characters, not the pointers. The result points into this table's vector and is
    // valid as long as that vector is unchanged.
    for (const Field& field : fields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

std::span<const ComponentTable> AllTables() {
    return Tables().tables;
}

const ComponentTable* FindTable(const engine::Component& component) {
    const auto& byType = Tables().byType;
    // typeid on the reference gives the dynamic type, and the map needs an exact match, so a class
    // derived from a listed type does not find its base's table.
    const auto found = byType.find(std::type_index(typeid(component)));
    return found != byType.end() ? found->second : nullptr;
}

const ComponentTable* FindTable(std::string_view typeName) {
    for (const ComponentTable& table : Tables().tables) {
        if (typeName == table.typeName) return &table;
    }
    return nullptr;
}

std::string ComponentTypeName(const engine::Component& component) {
    if (const ComponentTable* table = FindTable(component)) return table->typeName;
    return engine::TypeName(component);
}

FieldValue ReadField(const engine::Component& component, const Field& field, std::size_t index) {
    // A plain field counts as one entry, so an index of 1 or more on it falls through to the zero
    // value, as does a field without a getter.
    if (index < field.Count(component) && field.get != nullptr) {
        return field.get(component, field.IsList() ? index : 0);
    }
    switch (field.kind) {
        case FieldKind::Bool:
            return false;
        case FieldKind::Int:
        case FieldKind::Enum:
            return 0;
        case FieldKind::Mask:
            return std::uint32_t{0};
        case FieldKind::Float:
            return 0.0f;
        case FieldKind::Vec2:
            return engine::Vec2(0.0f);
        case FieldKind::Vec3:
            return engine::Vec3(0.0f);
        case FieldKind::Color:
            return engine::Color{};
        case FieldKind::Text:
        case FieldKind::Reference:
            return std::string();
    }
    return false;
}

std::string CheckValue(const engine::Component* component, const Field& field, std::size_t index,
                       const FieldValue& value) {
    if (!field.Writable()) return "is read-only";
    if (!Holds(field.kind, value)) return std::string("must be ") + ToString(field.kind);
    // Without a component the length of a list is unknown, so the index is left unchecked and only
    // the value itself is judged.
    if (component != nullptr) {
        const std::size_t count = field.Count(*component);
        if (index >= count) {
            return field.IsList() ? "has " + std::to_string(count) + " entries, so index " +
                                        std::to_string(index) + " names none"
                                  : "has no index " + std::to_string(index);
        }
    }
    // Each number is widened to double, which holds every int, uint32 and float exactly. For
    // vectors and colours the first bad part is reported, named as in "y must be 0 or more, found
    // -1".
    switch (field.kind) {
        case FieldKind::Int:
            return CheckNumber(field, std::get<int>(value), "");
        case FieldKind::Mask:
            return CheckNumber(field, std::get<std::uint32_t>(value), "");
        case FieldKind::Float:
            return CheckNumber(field, std::get<float>(value), "");
        case FieldKind::Vec2: {
            const engine::Vec2 v = std::get<engine::Vec2>(value);
            for (const auto& [number, part] : {std::pair{v.x, "x"}, std::pair{v.y, "y"}}) {
                if (std::string problem = CheckNumber(field, number, part); !problem.empty()) {
                    return problem;
                }
            }
            return {};
        }
        case FieldKind::Vec3: {
            const engine::Vec3 v = std::get<engine::Vec3>(value);
            for (const auto& [number, part] :
                 {std::pair{v.x, "x"}, std::pair{v.y, "y"}, std::pair{v.z, "z"}}) {
                if (std::string problem = CheckNumber(field, number, part); !problem.empty()) {
                    return problem;
                }
            }
            return {};
        }
        case FieldKind::Color: {
            const engine::Color c = std::get<engine::Color>(value);
            for (const auto& [number, part] : {std::pair{c.r, "red"}, std::pair{c.g, "green"},
                                               std::pair{c.b, "blue"}, std::pair{c.a, "alpha"}}) {
                if (std::string problem = CheckNumber(field, number, part); !problem.empty()) {
                    return problem;
                }
            }
            return {};
        }
        case FieldKind::Enum: {
            const int v = std::get<int>(value);
            // Enums are judged by enumCount and not by minimum and maximum. With four names, 3
            // passes and 4 gives "names no value (4 of 4)".
            if (v < 0 || v >= field.enumCount) {
                return "names no value (" + std::to_string(v) + " of " +
                       std::to_string(field.enumCount) + ")";
            }
            return {};
        }
        case FieldKind::Bool:
        case FieldKind::Text:
        case FieldKind::Reference:
            return {};
    }
    return {};
}

std::string WriteField(engine::Component& component, const Field& field, std::size_t index,
                       const FieldValue& value) {
    // Passing the component makes the index count too. Past this check the setter exists, the
    // variant holds the field's type and the index is in range, so setters can use std::get and
    // index directly.
    std::string problem = CheckValue(&component, field, index, value);
    if (!problem.empty()) return problem;
    field.set(component, field.IsList() ? index : 0, value);
    return {};
}

std::string ReferenceName(const engine::Object* object) {
    if (object == nullptr) return "none";
    if (const auto* node = dynamic_cast<const engine::Node*>(object)) return node->Name();
    // Tested before Component because a transform is a component too and would otherwise show as
    // "name (type)".
    if (const auto* transform = dynamic_cast<const engine::Transform*>(object)) {
        return transform->GetNode().Name();
    }
    if (const auto* component = dynamic_cast<const engine::Component*>(object)) {
        return component->GetNode().Name() + " (" + ComponentTypeName(*component) + ")";
    }
    return engine::TypeName(*object);
}

}  // namespace app::inspector
