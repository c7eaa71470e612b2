/*
 * Turns the text of a finds catalogue into checked definitions, or into one message naming the
 * first fault. LoadFindsCatalogue reads the file and ParseFindsCatalogue parses its JSON;
 * ReadCatalogue then goes down through finds, looks, parts, recipes and stages, opening an
 * ObjectReader on each JSON object. A bad value throws a Fault that carries the field's path;
 * ReadCatalogue puts the find's label in front, and ParseFindsCatalogue adds the file name and
 * stores the message in the result. An ObjectReader remembers which fields were asked for, so
 * Finish has to come after the last read of its object.
 */
#include "content/FindsCatalogue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/services/JsonText.h"

namespace content {
namespace {

using json = nlohmann::json;
using engine::Color;
using engine::JsonFound;
using engine::JsonQuote;
using engine::Vec2;
using engine::Vec3;

// Limits of the catalogue's numbers (metres, degrees, counts).
constexpr int kMaximumFinds = 64;
// Both text limits count bytes of UTF-8, not letters, so an accented letter uses up two or more.
constexpr std::size_t kMaximumNameLength = 40;
constexpr std::size_t kMaximumMessageLength = 160;
constexpr int kMinimumValue = 1;
constexpr int kMaximumValue = 100000;
constexpr int kMaximumParts = 24;
constexpr float kMinimumLength = 0.002f;
constexpr float kMaximumLength = 2.0f;
// Bounds part positions and profile heights in both directions, from -2 to 2.
constexpr float kMaximumOffset = 2.0f;
constexpr float kMaximumAngle = 360.0f;
constexpr float kMinimumScale = 0.05f;
constexpr float kMaximumScale = 20.0f;
constexpr int kMaximumSegments = 64;
constexpr int kMaximumProfilePoints = 64;
constexpr int kMaximumPieces = 32;

// The first fault found; caught at the top and turned into the result's message.
struct Fault {
    // Reads "path: problem". The type does not derive from std::exception, so ParseFindsCatalogue
    // needs a catch clause of its own for it.
    std::string message;
};

// [[noreturn]] lets callers such as ReadShape end in a Fail without a return value, and lets
// checks go on below it as if the value were good.
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw Fault{field + ": " + what};
}

// The stream's default of six significant digits hides the float's rounding: 0.002f widened to
// double prints as 0.002, not 0.00200000009.
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Range(double lo, double hi) {
    return FormatNumber(lo) + " to " + FormatNumber(hi);
}

// Reads the fields of one JSON object, each by name, and refuses fields it was not
// asked for (a misspelt field would otherwise be ignored without a word).
class ObjectReader {
public:
    // `path` names the object in messages; the top level of the file and of a find
    // have none of their own, and are called `self` when they are not objects.
    ObjectReader(const json& object, std::string path, const char* self = nullptr)
        : object_(object), path_(std::move(path)) {
        // A caller that passes an empty path must also pass `self`, since it is made into a string
        // here when the value is not an object.
        if (!object_.is_object()) {
            Fail(path_.empty() ? self : path_, "must be an object, found " + JsonFound(object_));
        }
    }

    // Paths grow as readers nest, giving for example "look.parts[2].radius"; a key at the top
    // stands alone.
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

    // The reference points into the parsed document, which must outlive its use. A field written
    // as null counts as present here and is refused by the type check that follows.
    const json& Required(const char* key) {
        used_.insert(key);
        const auto it = object_.find(key);
        if (it == object_.end()) Fail(Path(key), "missing");
        return *it;
    }

    const json* Optional(const char* key) {
        used_.insert(key);
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    // Every field of the object must have been read by now.
    void Finish() const {
        // A field counts as known once it was asked for, whether or not it was there. Any new
        // field must therefore be read before this runs, or a catalogue that uses it is refused.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (used_.count(it.key()) == 0) Fail(Path(it.key().c_str()), "unknown field");
        }
    }

    float Number(const char* key, float lo, float hi) {
        return CheckNumber(Required(key), Path(key), lo, hi);
    }
    // The limits must themselves fit an int, because the checked value is narrowed to one.
    // WideInteger keeps 64 bits for values such as a seed of 4000000000.
    int Integer(const char* key, std::int64_t lo, std::int64_t hi) {
        return static_cast<int>(CheckInteger(Required(key), Path(key), lo, hi));
    }
    std::int64_t WideInteger(const char* key, std::int64_t lo, std::int64_t hi) {
        return CheckInteger(Required(key), Path(key), lo, hi);
    }
    bool Bool(const char* key) {
        const json& value = Required(key);
        if (!value.is_boolean())
            Fail(Path(key), "must be true or false, found " + JsonFound(value));
        return value.get<bool>();
    }
    std::string Text(const char* key, std::size_t maximumLength) {
        return CheckText(Required(key), Path(key), maximumLength);
    }
    Color Colour(const char* key) { return CheckColour(Required(key), Path(key)); }
    Vec3 RequiredVector(const char* key, float lo, float hi) {
        return CheckVector(Required(key), Path(key), lo, hi);
    }
    // The fallback serves only a field that is absent; one that is present but malformed, null
    // included, is still an error.
    Vec3 Vector(const char* key, float lo, float hi, Vec3 fallback) {
        const json* value = Optional(key);
        return value == nullptr ? fallback : CheckVector(*value, Path(key), lo, hi);
    }

    static float CheckNumber(const json& value, const std::string& path, float lo, float hi) {
        if (!value.is_number()) Fail(path, "must be a number, found " + JsonFound(value));
        // The value is rounded to float before it meets the float limits. Compared as a double, a
        // written 0.002 would fall just below 0.002f, which is about 0.002000000095, and the lower
        // limit itself would be refused.
        const auto number = static_cast<float>(value.get<double>());
        if (!std::isfinite(number) || number < lo || number > hi) {
            Fail(path, "must be " + Range(lo, hi) + ", found " + JsonFound(value));
        }
        return number;
    }

    static std::int64_t CheckInteger(const json& value, const std::string& path, std::int64_t lo,
                                     std::int64_t hi) {
        const std::string wanted = "must be a whole number from " + std::to_string(lo) + " to " +
                                   std::to_string(hi) + ", found " + JsonFound(value);
        // A number written 3.0 is refused as well, since the JSON library stores it as a
        // floating-point value.
        if (!value.is_number_integer()) Fail(path, wanted);
        // The library keeps non-negative integers unsigned. Without this check a value above the
        // signed maximum would wrap on conversion: 18446744073709551615 would become -1 and could
        // land inside a range that allows negatives.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            Fail(path, wanted);
        }
        const std::int64_t number = value.get<std::int64_t>();
        if (number < lo || number > hi) Fail(path, wanted);
        return number;
    }

    static std::string CheckText(const json& value, const std::string& path,
                                 std::size_t maximumLength) {
        if (!value.is_string()) Fail(path, "must be a text, found " + JsonFound(value));
        std::string text = value.get<std::string>();
        // Text made only of blanks counts as empty. Blanks around other text are kept, not
        // trimmed.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) Fail(path, "must not be empty");
        if (text.size() > maximumLength) {
            Fail(path, "must be at most " + std::to_string(maximumLength) + " bytes long, found " +
                           std::to_string(text.size()));
        }
        for (const char c : text) {
            // The cast matters where char is signed: bytes of multi-byte UTF-8 letters would be
            // negative there and be taken for control characters. Tabs are refused too.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n') {
                Fail(path, "must not hold control characters other than line breaks");
            }
        }
        return text;
    }

    // Colours are "#RRGGBB" (opaque).
    static Color CheckColour(const json& value, const std::string& path) {
        const std::string wanted =
            "must be a colour written \"#RRGGBB\", found " + JsonFound(value);
        if (!value.is_string()) Fail(path, wanted);
        const std::string text = value.get<std::string>();
        Color colour;
        // The length test comes first and turns away shorter or longer forms, such as "#RGB",
        // before the parser sees them.
        if (text.size() != 7 || !engine::TryParseHtmlColor(text, colour)) Fail(path, wanted);
        return colour;
    }

    static Vec3 CheckVector(const json& value, const std::string& path, float lo, float hi) {
        if (!value.is_array() || value.size() != 3) {
            Fail(path, "must be an array of 3 numbers, found " + JsonFound(value));
        }
        Vec3 out;
        for (int k = 0; k < 3; ++k) {
            // Each component is checked under its own path, so a bad y of a position is reported
            // as "position[1]" and not as a fault of the whole vector.
            out[k] = CheckNumber(value[static_cast<std::size_t>(k)],
                                 path + "[" + std::to_string(k) + "]", lo, hi);
        }
        return out;
    }

private:
    // Only a reference is held, so the JSON object has to outlive the reader.
    const json& object_;
    std::string path_;
    std::set<std::string, std::less<>> used_;
};

// Returns the same value it was given, so that a caller can check an array and bind it in one
// statement. Both limits are inclusive; equal limits ask for an exact count and shorten the
// message to one number.
const json& CheckArray(const json& value, const std::string& path, std::size_t lo, std::size_t hi,
                       const char* what) {
    if (!value.is_array())
        Fail(path, "must be an array of " + std::string(what) + ", found " + JsonFound(value));
    if (value.size() < lo || value.size() > hi) {
        const std::string count =
            lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
        Fail(path, "must hold " + count + " " + what + ", found " + std::to_string(value.size()));
    }
    return value;
}

std::string Element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

ShapeKind ReadShape(ObjectReader& reader) {
    const json& value = reader.Required("shape");
    const std::string path = reader.Path("shape");
    // A new shape needs an entry here, a word in ToString and a case in ReadPart; left out here,
    // its name is refused as unknown.
    constexpr ShapeKind kinds[] = {ShapeKind::Box,   ShapeKind::Sphere,  ShapeKind::Cylinder,
                                   ShapeKind::Cone,  ShapeKind::Capsule, ShapeKind::Torus,
                                   ShapeKind::Lathe, ShapeKind::Arc};
    std::string names;
    for (const ShapeKind kind : kinds) {
        // The type is tested first because get<std::string>() on another type throws the library's
        // own exception, which would lose the field's path. The names gathered on the way make the
        // message if nothing matches.
        if (value.is_string() && value.get<std::string>() == ToString(kind)) return kind;
        names += names.empty() ? "" : ", ";
        names += ToString(kind);
    }
    Fail(path, "must be one of " + names + "; found " + JsonFound(value));
}

std::vector<Vec2> ReadProfile(ObjectReader& reader) {
    const std::string path = reader.Path("profile");
    const json& points = CheckArray(reader.Required("profile"), path, 3, kMaximumProfilePoints,
                                    "(radius, height) points");
    std::vector<Vec2> profile;
    bool round = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string at = Element(path, k);
        const json& point = points[k];
        if (!point.is_array() || point.size() != 2) {
            Fail(at, "must be a (radius, height) pair, found " + JsonFound(point));
        }
        const Vec2 p{
            ObjectReader::CheckNumber(point[0], at + "[0]", 0.0f, kMaximumLength),
            ObjectReader::CheckNumber(point[1], at + "[1]", -kMaximumOffset, kMaximumOffset)};
        // At least one point must stand off the axis by the minimum length, or the turned profile
        // would enclose next to nothing. Points (0, 0), (0.1, 0.05), (0, 0.1) pass; with a middle
        // radius of 0.001 they fail.
        round = round || p.x >= kMinimumLength;
        profile.push_back(p);
    }
    // Comparing with exactly 0 works since a written 0 converts without rounding. Points in
    // between may touch the axis as well.
    if (profile.front().x != 0.0f || profile.back().x != 0.0f) {
        Fail(path, "must start and end on the axis (radius 0), so that the shape is closed");
    }
    if (!round) Fail(path, "must reach out at least " + FormatNumber(kMinimumLength) + " m");
    return profile;
}

LookPart ReadPart(const json& value, const std::string& path) {
    ObjectReader reader(value, path);
    LookPart part;
    // The shape is read first because it decides which of the fields below are asked for. Fields
    // that belong to other shapes keep LookPart's defaults.
    part.shape = ReadShape(reader);
    part.color = reader.Colour("color");
    part.position = reader.Vector("position", -kMaximumOffset, kMaximumOffset, Vec3(0.0f));
    part.rotation = reader.Vector("rotation", -kMaximumAngle, kMaximumAngle, Vec3(0.0f));
    part.scale = reader.Vector("scale", kMinimumScale, kMaximumScale, Vec3(1.0f));
    const auto length = [&](const char* key) {
        return reader.Number(key, kMinimumLength, kMaximumLength);
    };
    const auto segments = [&](const char* key, int lo) {
        return reader.Integer(key, lo, kMaximumSegments);
    };
    switch (part.shape) {
        case ShapeKind::Box:
            part.size = reader.RequiredVector("size", kMinimumLength, kMaximumLength);
            break;
        case ShapeKind::Sphere:
            part.radius = length("radius");
            part.segments = segments("segments", 3);
            part.rings = reader.Integer("rings", 2, kMaximumSegments);
            break;
        case ShapeKind::Cylinder:
        case ShapeKind::Cone:
            part.radius = length("radius");
            part.height = length("height");
            part.segments = segments("segments", 3);
            break;
        case ShapeKind::Capsule:
            part.radius = length("radius");
            part.height = length("height");
            part.segments = segments("segments", 3);
            part.rings = reader.Integer("rings", 1, kMaximumSegments);
            // The height must leave room for two round ends of the given radius: radius 0.03
            // accepts a height of 0.06 and nothing less.
            if (part.height < 2.0f * part.radius) {
                Fail(reader.Path("height"), "must be at least twice the radius (" +
                                                FormatNumber(2.0 * part.radius) + "), found " +
                                                FormatNumber(part.height));
            }
            break;
        case ShapeKind::Torus:
            part.majorRadius = length("majorRadius");
            part.minorRadius = length("minorRadius");
            part.segments = segments("segments", 3);
            part.sides = segments("sides", 3);
            // The tube must be thinner than the ring's radius, so that a hole remains in the
            // middle; equal radii are refused.
            if (part.minorRadius >= part.majorRadius) {
                Fail(reader.Path("minorRadius"), "must be below majorRadius (" +
                                                     FormatNumber(part.majorRadius) + "), found " +
                                                     FormatNumber(part.minorRadius));
            }
            break;
        case ShapeKind::Lathe:
            part.profile = ReadProfile(reader);
            part.segments = segments("segments", 3);
            break;
        case ShapeKind::Arc:
            part.radius = length("radius");
            part.width = length("width");
            part.depth = length("depth");
            // Stopping at 350 degrees keeps an arc open; a closed ring is the torus's job.
            part.angle = reader.Number("angle", 10.0f, 350.0f);
            part.segments = segments("segments", 2);
            // Half the width must stay below the radius, so a radius of 0.04 refuses a width of
            // 0.08.
            if (part.width >= 2.0f * part.radius) {
                Fail(reader.Path("width"), "must be below twice the radius (" +
                                               FormatNumber(2.0 * part.radius) + "), found " +
                                               FormatNumber(part.width));
            }
            break;
    }
    // This also refuses a field that only another shape uses, such as a radius on a box.
    reader.Finish();
    return part;
}

Look ReadLook(const json& value, const std::string& path) {
    ObjectReader reader(value, path);
    Look look;
    const std::string partsPath = reader.Path("parts");
    const json& parts = CheckArray(reader.Required("parts"), partsPath, 1, kMaximumParts, "shapes");
    for (std::size_t k = 0; k < parts.size(); ++k) {
        look.parts.push_back(ReadPart(parts[k], Element(partsPath, k)));
    }
    look.corrosionColor = reader.Colour("corrosion");
    reader.Finish();
    return look;
}

DirtRecipe ReadDirt(const json& value, const std::string& path) {
    ObjectReader reader(value, path);
    DirtRecipe dirt;
    // The range ends at the largest 32-bit value, so the cast loses nothing.
    dirt.seed = static_cast<std::uint32_t>(
        reader.WideInteger("seed", 0, std::numeric_limits<std::uint32_t>::max()));
    dirt.color = reader.Colour("color");
    dirt.coverage = reader.Number("coverage", 0.2f, 1.0f);
    dirt.cells = reader.Integer("cells", 2, 32);
    reader.Finish();
    return dirt;
}

// Serves recipes that have `pieces` and `color` members. Zero pieces pass here, because whether
// zero is right depends on the stages, which CheckPieces looks at later.
template <class Recipe>
Recipe ReadPieces(const json& value, const std::string& path) {
    ObjectReader reader(value, path);
    Recipe recipe;
    recipe.pieces = reader.Integer("pieces", 0, kMaximumPieces);
    recipe.color = reader.Colour("color");
    reader.Finish();
    return recipe;
}

std::string StageNames() {
    std::string names;
    for (const StageInfo& info : kStages) {
        names += names.empty() ? "" : ", ";
        names += info.name;
    }
    return names;
}

std::array<StageEntry, kStageCount> ReadStages(const json& value, const std::string& path) {
    const std::string wanted = std::string("stages (") + StageNames() + ")";
    const json& entries = CheckArray(value, path, kStageCount, kStageCount, wanted.c_str());
    std::array<StageEntry, kStageCount> stages;
    // An entry's place in the array decides its stage. The name and index in the file must agree
    // with kStages[k], so entries that are swapped or left out are reported instead of being taken
    // for another stage.
    for (std::size_t k = 0; k < kStageCount; ++k) {
        const StageInfo& info = kStages[k];
        ObjectReader reader(entries[k], Element(path, k));
        StageEntry& entry = stages[k];
        entry.name = reader.Text("name", kMaximumNameLength);
        if (entry.name != info.name) {
            Fail(reader.Path("name"), std::string("must be \"") + info.name +
                                          "\" (the stages run in the order " + StageNames() +
                                          "), found " + JsonFound(json(entry.name)));
        }
        entry.enabled = reader.Bool("enabled");
        if (!entry.enabled && !info.skippable) {
            Fail(reader.Path("enabled"), std::string("must be true: no find skips ") + info.name);
        }
        entry.index = reader.Integer("index", 0, std::numeric_limits<int>::max());
        if (entry.index != info.index) {
            Fail(reader.Path("index"), "must be " + std::to_string(info.index) + ", the " +
                                           info.name + " controller's position, found " +
                                           std::to_string(entry.index));
        }
        reader.Finish();
    }
    return stages;
}

// A stage that works mud or crust needs some; a skipped one must have none (skipped
// mud is hidden anyway; skipped crust would stay on the find for good).
void CheckPieces(const FindDefinition& find, Stage stage, int pieces, const char* field) {
    // The enum value serves as an index, so Stage must number the stages in the order of kStages.
    const StageInfo& info = kStages[static_cast<std::size_t>(stage)];
    if (find.Enabled(stage) && pieces == 0) {
        Fail(field, std::string("must be at least 1, since the find goes through ") + info.name);
    }
    if (!find.Enabled(stage) && pieces != 0) {
        Fail(field, std::string("must be 0, since the find skips ") + info.name + ", found " +
                        std::to_string(pieces));
    }
}

FindDefinition ReadFind(const json& value) {
    ObjectReader reader(value, "", "entry");
    FindDefinition find;
    find.name = reader.Text("name", kMaximumNameLength);
    // CheckText lets line breaks through for the customer messages, so the name needs this test of
    // its own.
    if (find.name.find('\n') != std::string::npos) Fail("name", "must be one line");
    find.value = reader.Integer("value", kMinimumValue, kMaximumValue);
    const json& messages =
        CheckArray(reader.Required("customerMessages"), "customerMessages", kCustomerMessageCount,
                   kCustomerMessageCount, "customer lines");
    for (std::size_t k = 0; k < kCustomerMessageCount; ++k) {
        find.customerMessages[k] = ObjectReader::CheckText(
            messages[k], Element("customerMessages", k), kMaximumMessageLength);
    }
    find.look = ReadLook(reader.Required("look"), "look");
    find.dirt = ReadDirt(reader.Required("dirt"), "dirt");
    find.mud = ReadPieces<MudRecipe>(reader.Required("mud"), "mud");
    find.crust = ReadPieces<CrustRecipe>(reader.Required("crust"), "crust");
    find.stages = ReadStages(reader.Required("stages"), "stages");
    reader.Finish();
    // These checks compare two sections of the entry, so they wait until both the pieces and the
    // stages are read.
    CheckPieces(find, Stage::Chiseling, find.mud.pieces, "mud.pieces");
    CheckPieces(find, Stage::Scraping, find.crust.pieces, "crust.pieces");
    return find;
}

// "find 3 ("Ship's bell")" when the name can be read, else "find 3".
std::string FindLabel(const json& value, std::size_t index) {
    std::string label = "find " + std::to_string(index);
    // Looks at the raw JSON and checks every step, since it is also called for entries that failed
    // to read, even ones that are not objects. The index counts from 0.
    if (value.is_object()) {
        const auto name = value.find("name");
        if (name != value.end() && name->is_string()) {
            label += " (" + JsonQuote(name->get<std::string>()) + ")";
        }
    }
    return label;
}

FindsCatalogue ReadCatalogue(const json& root) {
    ObjectReader reader(root, "", "top level");
    const int version = reader.Integer("version", 0, std::numeric_limits<int>::max());
    // The version is judged before the finds are touched, so a file in another format is reported
    // as that and not by some field that differs.
    if (version != kCatalogueVersion) {
        Fail("version", "must be " + std::to_string(kCatalogueVersion) +
                            " (the format this game reads), found " + std::to_string(version));
    }
    const json& finds = CheckArray(reader.Required("finds"), "finds", 1,
                                   static_cast<std::size_t>(kMaximumFinds), "finds");
    reader.Finish();
    FindsCatalogue catalogue;
    for (std::size_t k = 0; k < finds.size(); ++k) {
        try {
            catalogue.finds.push_back(ReadFind(finds[k]));
        } catch (const Fault& fault) {
            // A fresh Fault puts the label in front, giving for example "find 3 ("Bell"):
            // look.parts[0].radius: missing".
            throw Fault{FindLabel(finds[k], k) + ": " + fault.message};
        }
        // Names are compared byte by byte, so a difference in case makes two names distinct. This
        // throw lies outside the try above and so adds the label itself.
        for (std::size_t j = 0; j < k; ++j) {
            if (catalogue.finds[j].name == catalogue.finds[k].name) {
                throw Fault{FindLabel(finds[k], k) + ": name: is already the name of find " +
                            std::to_string(j)};
            }
        }
    }
    return catalogue;
}

}  // namespace

// These words are what the catalogue writes in "shape", and ReadShape matches against them, so
// changing one makes existing entries fail.
const char* ToString(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Box:
            return "box";
        case ShapeKind::Sphere:
            return "sphere";
        case ShapeKind::Cylinder:
            return "cylinder";
        case ShapeKind::Cone:
            return "cone";
        case ShapeKind::Capsule:
            return "capsule";
        case ShapeKind::Torus:
            return "torus";
        case ShapeKind::Lathe:
            return "lathe";
        case ShapeKind::Arc:
            return "arc";
    }
    return "?";
}

CatalogueResult ParseFindsCatalogue(std::string_view text, const std::string& fileName) {
    CatalogueResult result;
    std::string problem;
    const std::optional<json> parsed = engine::ParseJson(text, problem);
    if (!parsed) {
        result.error = fileName + ": " + problem;
        return result;
    }
    const json& root = *parsed;
    try {
        // The assignment happens only once the whole catalogue has been read; a fault in the last
        // find leaves none of the earlier ones in the result.
        result.catalogue = ReadCatalogue(root);
    } catch (const Fault& fault) {
        result.error = fileName + ": " + fault.message;
    } catch (const std::exception& error) {
        // Nothing but Fault is thrown on purpose; whatever else comes (memory running
        // out) still ends as a message.
        result.error = fileName + ": cannot be read: " + error.what();
    }
    return result;
}

CatalogueResult LoadFindsCatalogue(const std::filesystem::path& file) {
    const std::string name = file.string();
    // A file that cannot be read ends with an error in the same "name: problem" form as a parsing
    // fault, so callers handle both alike.
    engine::TextFileResult read = engine::ReadTextFile(file, kMaximumCatalogueBytes, "a catalogue");
    if (!read.text) {
        CatalogueResult result;
        result.error = name + ": " + read.error;
        return result;
    }
    return ParseFindsCatalogue(*read.text, name);
}

}  // namespace content
