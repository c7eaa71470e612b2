/*
 * Turns tuning JSON into a list of overrides, writes that list onto the components of a scene, and
 * turns it back into JSON. Parse has ReadOverride check each entry against the component's field
 * table and hands the result to Set; the reading helpers throw Fault, which Parse turns into an
 * error text. ApplyTo finds table, node and component anew for each override, by name and ordinal
 * instead of by pointer, so one list serves a scene that is rebuilt. Edit works the other way,
 * from a live component to an entry, so its path and ordinal must lead FindNodeByPath and
 * FindComponent back.
 */
#include "app/inspector/TuningOverrides.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeindex>
#include <typeinfo>

#include "engine/runtime/Faults.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/JsonText.h"

namespace app::inspector {
namespace {

using json = nlohmann::json;
using engine::JsonFound;

// Parse accepts this version alone and ToJson writes it, so a saved file can be loaded again.
constexpr int kVersion = 1;
// Bounds "which" far below the int range, so the cast in ReadOverride loses nothing.
constexpr int kMaximumWhich = 1000;

// Thrown by the reading helpers. It doesn't derive from std::exception, so Parse needs a handler
// of its own for it.
struct Fault {
    std::string message;
};

// Being noreturn, it lets callers use a value right after its check and lets ValueFromJson end
// without a return.
[[noreturn]] void Fail(const std::string& key, const std::string& what) {
    throw Fault{key + ": " + what};
}

// The reference points into `object`, which must outlive it.
const json& Require(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) Fail(key, "is missing");
    return *found;
}

std::string Text(const json& object, const char* key) {
    const json& value = Require(object, key);
    if (!value.is_string()) Fail(key, "must be a text, found " + JsonFound(value));
    std::string text = value.get<std::string>();
    if (text.empty()) Fail(key, "must not be empty");
    return text;
}

// A whole number in [0, maximum] under an optional key; 0 when it is absent.
std::uint64_t Whole(const json& object, const char* key, std::uint64_t maximum) {
    const auto found = object.find(key);
    // Absent counts as 0, which is why ToJson may leave out a "which" of 0.
    if (found == object.end()) return 0;
    const json& value = *found;
    // The sign is tested before the unsigned read below, where -1 would wrap to
    // 18446744073709551615. A number such as 1.0 is stored as floating point and is refused too.
    if (!value.is_number_integer() || (value.is_number_integer() && !value.is_number_unsigned() &&
                                       value.get<std::int64_t>() < 0)) {
        Fail(key, "must be a whole number of 0 or more, found " + JsonFound(value));
    }
    const std::uint64_t v = value.get<std::uint64_t>();
    if (v > maximum) {
        Fail(key, "must be at most " + std::to_string(maximum) + ", found " + JsonFound(value));
    }
    return v;
}

// `what` is put before the message to name an array entry: with "[1] " the fault reads "value: [1]
// must be a number". It is empty for a single number.
float Number(const json& value, const std::string& what) {
    if (!value.is_number()) Fail("value", what + "must be a number, found " + JsonFound(value));
    const double v = value.get<double>();
    // Compared as a double, because converting a double beyond the float range is undefined. 1e39
    // is refused here.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
        Fail("value", what + "is beyond the numbers a field can hold, found " + JsonFound(value));
    }
    return static_cast<float>(v);
}

// Exactly N entries are needed; a shorter array isn't filled up with zeros.
template <int N>
std::array<float, N> Numbers(const json& value, const char* kind) {
    if (!value.is_array() || value.size() != N) {
        Fail("value", std::string("must be ") + kind + ", found " + JsonFound(value));
    }
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i) {
        out[static_cast<std::size_t>(i)] =
            Number(value[static_cast<std::size_t>(i)], "[" + std::to_string(i) + "] ");
    }
    return out;
}

// The C++ type returned follows the field's kind, and ValueToJson later picks the JSON form by
// that type. An enum travels as the int index of its name.
FieldValue ValueFromJson(const Field& field, const json& value) {
    switch (field.kind) {
        case FieldKind::Bool:
            if (!value.is_boolean())
                Fail("value", "must be true or false, found " + JsonFound(value));
            return value.get<bool>();
        case FieldKind::Int: {
            if (!value.is_number_integer()) {
                Fail("value", "must be a whole number, found " + JsonFound(value));
            }
            // The two signs are compared apart, since reading a huge unsigned number as int64
            // could turn it negative and let it pass. 3000000000 fails the first test, -3000000000
            // the second.
            if (value.is_number_unsigned()
                    ? value.get<std::uint64_t>() >
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                       value.get<std::int64_t>() > std::numeric_limits<int>::max())) {
                Fail("value",
                     "is beyond the whole numbers a field can hold, found " + JsonFound(value));
            }
            return static_cast<int>(value.get<std::int64_t>());
        }
        case FieldKind::Mask: {
            if (!value.is_number_unsigned() &&
                !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
                Fail("value", "must be a layer mask, a whole number from 0 to 4294967295, found " +
                                  JsonFound(value));
            }
            const std::uint64_t v = value.get<std::uint64_t>();
            // Checked before narrowing: 4294967296 would otherwise become the mask 0.
            if (v > std::numeric_limits<std::uint32_t>::max()) {
                Fail("value", "must be a layer mask, a whole number from 0 to 4294967295, found " +
                                  JsonFound(value));
            }
            return static_cast<std::uint32_t>(v);
        }
        case FieldKind::Float:
            return Number(value, "");
        case FieldKind::Vec2: {
            const auto v = Numbers<2>(value, "an array of 2 numbers");
            return engine::Vec2(v[0], v[1]);
        }
        case FieldKind::Vec3: {
            const auto v = Numbers<3>(value, "an array of 3 numbers");
            return engine::Vec3(v[0], v[1], v[2]);
        }
        case FieldKind::Color: {
            const auto v = Numbers<4>(value, "an array of 4 numbers (red, green, blue, alpha)");
            return engine::Color{v[0], v[1], v[2], v[3]};
        }
        case FieldKind::Enum: {
            std::string names;
            for (int i = 0; i < field.enumCount; ++i) {
                // The match is exact, case included. `names` gathers the choices on the way and is
                // used only when none matched.
                if (value.is_string() && value.get<std::string>() == field.enumName(i)) return i;
                names += (i == 0 ? "" : ", ") + std::string(field.enumName(i));
            }
            Fail("value", "must be one of " + names + ", found " + JsonFound(value));
        }
        // These kinds can't be set from a file, so they leave the switch for the read-only fault.
        case FieldKind::Text:
        case FieldKind::Reference:
            break;
    }
    Fail("field", "is read-only");
}

// The shortest decimal that reads back as the same float.
json FloatJson(float value) {
    // The shortest form of a float is well under 32 characters, so there is room left for the
    // terminator.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    // Going through text keeps the file readable: 0.1f becomes "0.1" and then the double 0.1,
    // while a direct widening would be written as 0.10000000149011612.
    return std::strtod(buffer, nullptr);
}

// `field` may be null when the tables don't know the override; an enum value is then written as
// its number.
json ValueToJson(const Field* field, const FieldValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    if (const auto* i = std::get_if<int>(&value)) {
        // The range is tested before enumName is called; an index outside it is written as a plain
        // number.
        if (field != nullptr && field->kind == FieldKind::Enum && *i >= 0 &&
            *i < field->enumCount) {
            return field->enumName(*i);
        }
        return *i;
    }
    if (const auto* m = std::get_if<std::uint32_t>(&value)) return *m;
    if (const auto* f = std::get_if<float>(&value)) return FloatJson(*f);
    if (const auto* v2 = std::get_if<engine::Vec2>(&value)) {
        return json::array({FloatJson(v2->x), FloatJson(v2->y)});
    }
    if (const auto* v3 = std::get_if<engine::Vec3>(&value)) {
        return json::array({FloatJson(v3->x), FloatJson(v3->y), FloatJson(v3->z)});
    }
    if (const auto* c = std::get_if<engine::Color>(&value)) {
        return json::array({FloatJson(c->r), FloatJson(c->g), FloatJson(c->b), FloatJson(c->a)});
    }
    return std::get<std::string>(value);
}

// Names an override in messages, as in "Stages/Chiseling game::Chiseling.rotationSpeed". "#1"
// after the type means the second component of that type.
std::string Describe(const TuningOverride& o) {
    std::string text = o.node + " " + o.component;
    if (o.which > 0) text += "#" + std::to_string(o.which);
    text += "." + o.field;
    return text;
}

std::string DescribeWithIndex(const TuningOverride& o, const Field* field) {
    std::string text = Describe(o);
    if (field != nullptr && field->IsList()) text += "[" + std::to_string(o.index) + "]";
    return text;
}

// `label` grows as keys are read, so when a Fault is thrown the caller still holds the most exact
// name known by then.
TuningOverride ReadOverride(const json& entry, std::string& label) {
    if (!entry.is_object()) throw Fault{"must be an object, found " + JsonFound(entry)};
    // Unknown keys are refused first: a misspelt "index" would otherwise be taken as absent and
    // quietly mean entry 0.
    for (const auto& [key, unused] : entry.items()) {
        if (key != "node" && key != "component" && key != "which" && key != "field" &&
            key != "index" && key != "value") {
            throw Fault{"\"" + key +
                        "\" is not a key of an override (node, component, which, "
                        "field, index, value)"};
        }
    }
    TuningOverride o;
    o.node = Text(entry, "node");
    label = " (" + o.node + ")";
    o.component = Text(entry, "component");
    label = " (" + o.node + " " + o.component + ")";
    const ComponentTable* table = FindTable(o.component);
    if (table == nullptr) Fail("component", "no tuning fields are known for this type");
    o.field = Text(entry, "field");
    label = " (" + Describe(o) + ")";
    const Field* field = table->FindField(o.field);
    if (field == nullptr) Fail("field", o.component + " has no tuning field of this name");
    // Tested before the value is read, so a read-only field is reported as such whatever its value
    // looks like.
    if (!field->Writable()) Fail("field", "is read-only");
    o.which = static_cast<int>(Whole(entry, "which", kMaximumWhich));
    // This is only an upper bound; how long the list really is depends on the component and isn't
    // known while reading.
    o.index = static_cast<std::size_t>(Whole(entry, "index", 1u << 20));
    if (!field->IsList() && o.index != 0) Fail("index", "must be 0: the field is not a list");
    label = " (" + DescribeWithIndex(o, field) + ")";
    o.value = ValueFromJson(*field, Require(entry, "value"));
    // No component is at hand during reading, hence the null. What WriteField still refuses on the
    // real one is reported by ApplyTo.
    if (std::string problem = CheckValue(nullptr, *field, o.index, o.value); !problem.empty()) {
        Fail("value", problem);
    }
    return o;
}

// The value is left out: two overrides with the same target are one setting, and Set keeps the
// later value.
bool SameTarget(const TuningOverride& a, const TuningOverride& b) {
    return a.node == b.node && a.component == b.component && a.which == b.which &&
           a.field == b.field && a.index == b.index;
}

engine::Component* FindComponent(engine::Node& node, const ComponentTable& table, int which) {
    // The transform is the node's own, not one of its listed components.
    if (table.type == std::type_index(typeid(engine::Transform))) {
        return which == 0 ? &node.GetTransform() : nullptr;
    }
    int seen = 0;
    for (const auto& component : node.Components()) {
        const engine::Component& candidate = *component;
        // The exact dynamic type must match, so a derived class isn't counted as its base.
        // WhichOfItsType counts by the same rule, and the two must stay alike.
        if (std::type_index(typeid(candidate)) != table.type) continue;
        // Counts matches only: among types A, B, A, `which` 1 gives the third component.
        if (seen++ == which) return component.get();
    }
    return nullptr;
}

}  // namespace

// All or nothing: the result holds either a complete tuning or an error, never the overrides read
// before a fault.
TuningLoadResult TuningOverrides::Parse(std::string_view text, const std::string& fileName) {
    TuningLoadResult result;
    std::string problem;
    const std::optional<json> root = engine::ParseJson(text, problem);
    if (!root) {
        result.error = fileName + ": " + problem;
        return result;
    }
    std::string where;
    try {
        if (!root->is_object()) throw Fault{"must hold one object, found " + JsonFound(*root)};
        for (const auto& [key, unused] : root->items()) {
            if (key != "version" && key != "overrides") {
                throw Fault{"\"" + key + "\" is not a key of a tuning file (version, overrides)"};
            }
        }
        const json& version = Require(*root, "version");
        if (!version.is_number_integer() || version.get<std::int64_t>() != kVersion) {
            Fail("version",
                 "must be " + std::to_string(kVersion) + ", found " + JsonFound(version));
        }
        const json& list = Require(*root, "overrides");
        if (!list.is_array()) Fail("overrides", "must be an array, found " + JsonFound(list));
        // Filled apart from the result, so a fault halfway leaves result.tuning empty.
        TuningOverrides tuning;
        for (std::size_t i = 0; i < list.size(); ++i) {
            where = "overrides[" + std::to_string(i) + "]";
            std::string label;
            try {
                // A target listed twice isn't a fault; the later value wins, in the earlier one's
                // place.
                tuning.Set(ReadOverride(list[i], label));
            } catch (const Fault& fault) {
                // Thrown again with the position in front, giving "overrides[2] (node type.field):
                // value: ..."; the outer handler adds the file name.
                throw Fault{where + label + ": " + fault.message};
            }
        }
        result.tuning = std::move(tuning);
    } catch (const Fault& fault) {
        result.error = fileName + ": " + fault.message;
    } catch (const std::exception& error) {
        // Other exceptions, such as those of the JSON library, also end as an error text.
        result.error = fileName + ": cannot be read: " + error.what();
    }
    return result;
}

TuningLoadResult TuningOverrides::Load(const std::filesystem::path& file) {
    const engine::TextFileResult read =
        engine::ReadTextFile(file, kMaximumTuningBytes, "a tuning file");
    if (!read.text) {
        TuningLoadResult result;
        result.error = file.string() + ": " + read.error;
        return result;
    }
    return Parse(*read.text, file.string());
}

std::string TuningOverrides::ToJson() const {
    json list = json::array();
    for (const TuningOverride& o : overrides_) {
        const ComponentTable* table = FindTable(o.component);
        // Set doesn't check names, so an override may have no table or field; it is still written.
        const Field* field = table != nullptr ? table->FindField(o.field) : nullptr;
        json entry = json::object();
        entry["node"] = o.node;
        entry["component"] = o.component;
        if (o.which != 0) entry["which"] = o.which;
        entry["field"] = o.field;
        // Lists get their index even when it is 0, so the entry meant is plain to see.
        if (field != nullptr && field->IsList()) entry["index"] = o.index;
        entry["value"] = ValueToJson(field, o.value);
        list.push_back(std::move(entry));
    }
    json root = json::object();
    root["version"] = kVersion;
    root["overrides"] = std::move(list);
    return root.dump(2) + "\n";
}

// `error` is touched only on failure.
bool TuningOverrides::Save(const std::filesystem::path& file, std::string& error) const {
    std::string failure;
    if (engine::ReplaceFileAtomically(file, ToJson(), failure)) return true;
    error = file.string() + ": cannot be written: " + failure;
    return false;
}

// Overrides are written in list order, and a failed one only adds a line to the result.
std::vector<std::string> TuningOverrides::ApplyTo(engine::Scene& scene) const {
    std::vector<std::string> problems;
    for (const TuningOverride& o : overrides_) {
        const ComponentTable* table = FindTable(o.component);
        const Field* field = table != nullptr ? table->FindField(o.field) : nullptr;
        const std::string what = DescribeWithIndex(o, field);
        // Past this test `table` is non-null too, since a field can only come from one.
        if (field == nullptr) {
            problems.push_back(what + ": no such tuning field");
            continue;
        }
        engine::Node* node = FindNodeByPath(scene, o.node);
        if (node == nullptr) {
            problems.push_back(what + ": the scene has no node at " + o.node);
            continue;
        }
        engine::Component* component = FindComponent(*node, *table, o.which);
        if (component == nullptr) {
            // The ordinal is shown counting from 1: a `which` of 1 reads "component 2 of type".
            problems.push_back(what + ": the node has no " +
                               (o.which > 0
                                    ? "component " + std::to_string(o.which + 1) + " of type "
                                    : std::string()) +
                               o.component);
            continue;
        }
        if (std::string problem = WriteField(*component, *field, o.index, o.value);
            !problem.empty()) {
            problems.push_back(what + ": " + problem);
        }
    }
    return problems;
}

std::string TuningOverrides::Edit(engine::Component& component, const Field& field,
                                  std::size_t index, const FieldValue& value) {
    // Written first, so a refused value never enters the list.
    std::string problem = WriteField(component, field, index, value);
    if (!problem.empty()) return problem;
    const ComponentTable* table = FindTable(component);
    // Without a table there is no type name to record: the component keeps the new value, but no
    // override remembers it.
    if (table == nullptr) return {};
    TuningOverride o;
    o.node = engine::NodePath(component.GetNode());
    o.component = table->typeName;
    o.which = WhichOfItsType(component);
    o.field = field.name;
    // A field that isn't a list always gets 0, so repeated edits hit the same target in SameTarget
    // whatever index was passed.
    o.index = field.IsList() ? index : 0;
    o.value = value;
    Set(std::move(o));
    return {};
}

// Keeps at most one entry per target. A replaced entry stays where it is, which keeps the order of
// first setting that ToJson writes.
void TuningOverrides::Set(TuningOverride entry) {
    for (TuningOverride& o : overrides_) {
        if (SameTarget(o, entry)) {
            o.value = std::move(entry.value);
            return;
        }
    }
    overrides_.push_back(std::move(entry));
}

// Takes one name per turn: for "Stages/Chiseling" the slash is at 6, so "Stages" is sought among
// the roots, then the name from 7 on among its children.
engine::Node* FindNodeByPath(const engine::Scene& scene, std::string_view path) {
    const engine::Transform* level = nullptr;  // none: the roots
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view name = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const engine::Transform* next = nullptr;
        if (level == nullptr) {
            for (const auto& node : scene.Nodes()) {
                // Nodes already asked to be destroyed are passed over, so a replacement of the
                // same name is found instead.
                if (node->GetTransform().Parent() == nullptr && !node->DestroyRequested() &&
                    node->Name() == name) {
                    next = &node->GetTransform();
                    break;
                }
            }
        } else {
            for (const engine::Transform* child : level->Children()) {
                if (child->GetNode().Name() == name && !child->GetNode().DestroyRequested()) {
                    next = child;
                    break;
                }
            }
        }
        // There is no going back: if the first "Stages" lacks the child, a second root of that
        // name isn't tried.
        if (next == nullptr) return nullptr;
        if (slash == std::string_view::npos) return &next->GetNode();
        level = next;
        start = slash + 1;
    }
}

// The reverse of FindComponent: it counts the components of the same exact type listed before this
// one.
int WhichOfItsType(const engine::Component& component) {
    int which = 0;
    for (const auto& other : component.GetNode().Components()) {
        if (other.get() == &component) return which;
        const engine::Component& candidate = *other;
        if (typeid(candidate) == typeid(component)) ++which;
    }
    // Reached by a component that isn't in the list, such as the node's transform; nothing there
    // shares its type, so it gets 0, the one ordinal FindComponent accepts for it.
    return which;
}

}  // namespace app::inspector
