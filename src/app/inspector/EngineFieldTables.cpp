// The tuning fields of the engine's common components. One line per field, in the order
// of the component's header; see FieldBuilders.h for the helpers.

#include <cstdio>
#include <string>

#include "app/inspector/FieldBuilders.h"
#include "app/inspector/FieldTables.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app::inspector {
namespace {

using namespace fields;
using engine::Color;
using engine::Component;
using engine::PropertyId;
using engine::Vec2;
using engine::Vec3;

// Formats up to three doubles; arguments the format does not use are ignored, so "%.2f" needs only
// `a`. Every conversion in `format` must be a floating-point one. snprintf cuts the result to 159
// characters and always ends it, so names of unknown length are joined outside this function.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// --- Materials of a mesh renderer: the list being drawn, by slot. ----------------------

std::size_t MaterialCount(const Component& c) {
    // Read anew on each call, so the number of entries follows the renderer's current list. The
    // material fields below index that list without a check of their own and depend on ReadField
    // and WriteField comparing the index with this count first.
    return As<engine::MeshRenderer>(c).SharedMaterials().size();
}

// Builds a colour field with one entry per material slot. The property is a template argument, not
// a function argument, because Field stores plain function pointers and only lambdas without
// captures convert to those. Inside this template the name Property means that argument and hides
// the helper of the same name used in the tables.
template <const PropertyId& Property>
Field MaterialColor(const char* name, const char* help) {
    Field field = Make(name, FieldKind::Color, help);
    // The bound holds for each of the four channels, alpha included. There is no upper bound, so a
    // red of 2.5 is accepted and -0.1 is refused.
    field.minimum = 0.0;
    field.count = MaterialCount;
    field.get = [](const Component& c, std::size_t i) -> FieldValue {
        const engine::Material* m = As<engine::MeshRenderer>(c).SharedMaterials()[i].get();
        // An empty slot still shows a value, the property's default, so reading never needs a
        // material.
        return m != nullptr ? m->GetColor(Property) : engine::Material::DefaultColor(Property);
    };
    field.set = [](Component& c, std::size_t i, const FieldValue& v) {
        // The write goes to the material object itself, so everything else that holds the same
        // material sees the new colour. An empty slot has nothing to change.
        if (engine::Material* m = As<engine::MeshRenderer>(c).SharedMaterials()[i].get()) {
            m->SetColor(Property, std::get<Color>(v));
        }
    };
    return field;
}

// The number version of MaterialColor, with the same slots, defaults and shared writes. The caller
// must give a lower bound; the upper one is open unless given, as for shininess, while
// reflectivity passes 0 and 1.
template <const PropertyId& Property>
Field MaterialFloat(const char* name, const char* help, double minimum,
                    double maximum = kUnbounded) {
    Field field = Make(name, FieldKind::Float, help);
    field.minimum = minimum;
    field.maximum = maximum;
    field.count = MaterialCount;
    field.get = [](const Component& c, std::size_t i) -> FieldValue {
        const engine::Material* m = As<engine::MeshRenderer>(c).SharedMaterials()[i].get();
        return m != nullptr ? m->GetFloat(Property) : engine::Material::DefaultFloat(Property);
    };
    field.set = [](Component& c, std::size_t i, const FieldValue& v) {
        if (engine::Material* m = As<engine::MeshRenderer>(c).SharedMaterials()[i].get()) {
            m->SetFloat(Property, std::get<float>(v));
        }
    };
    return field;
}

// Has no setter, so Writable is false and CheckValue answers "is read-only". It shares
// MaterialCount with the colour and number fields, so entry 1 here names the material that entry 1
// of "color" belongs to.
Field MaterialNames() {
    Field field = Make("material", FieldKind::Text, "the material drawn in each slot");
    field.count = MaterialCount;
    field.get = [](const Component& c, std::size_t i) -> FieldValue {
        const engine::Material* m = As<engine::MeshRenderer>(c).SharedMaterials()[i].get();
        return m != nullptr ? m->Name() : std::string("none");
    };
    return field;
}

// --- Particle effects: ranges shown as (min, max). --------------------------------------

template <engine::FloatRange engine::ParticleMainSettings::*Range>
Field MainRange(const char* name, const char* help, double minimum) {
    // Shows a FloatRange as a Vec2, x for min and y for max. The member pointer is a template
    // argument so that the lambdas capture nothing. The bound is tested on both parts: with a
    // minimum of 0, (-1, 2) is refused with "x must be 0 or more, found -1".
    Field field = Make(name, FieldKind::Vec2, help);
    field.minimum = minimum;
    // No count is set, so this is a plain field and the index can be ignored.
    field.get = [](const Component& c, std::size_t) -> FieldValue {
        const engine::FloatRange& r = As<engine::ParticleSystem>(c).settings.main.*Range;
        return Vec2(r.min, r.max);
    };
    field.set = [](Component& c, std::size_t, const FieldValue& v) {
        const Vec2 range = std::get<Vec2>(v);
        // Both ends are replaced in one assignment, so a write always sets the whole range: (1, 3)
        // stores min 1 and max 3.
        As<engine::ParticleSystem>(c).settings.main.*Range = {range.x, range.y};
    };
    return field;
}

// `End` picks which end of the start colour range the field edits, so the two colours appear as
// two separate fields and writing one leaves the other as it was. As with the materials, channels
// may exceed 1 but not fall below 0.
template <Color engine::ColorRange::*End>
Field StartColor(const char* name, const char* help) {
    Field field = Make(name, FieldKind::Color, help);
    field.minimum = 0.0;
    field.get = [](const Component& c, std::size_t) -> FieldValue {
        return As<engine::ParticleSystem>(c).settings.main.startColor.*End;
    };
    field.set = [](Component& c, std::size_t, const FieldValue& v) {
        As<engine::ParticleSystem>(c).settings.main.startColor.*End = std::get<Color>(v);
    };
    return field;
}

// Value 0 is "Local" and any other value reads "World". The table passes a count of 2 with this
// function, so CheckValue lets only 0 and 1 be written.
const char* SimulationSpaceName(int v) {
    return v == 0 ? "Local" : "World";
}
const char* EmitterShapeName(int v) {
    // The value is used directly as the index, so the names must stand in the order of the
    // emitter's enum values and `v` must be 0 to 3. A new shape needs a name here and a higher
    // count in the "shape.type" entry, which passes 4.
    static constexpr const char* kNames[] = {"Point", "Sphere", "Cone", "Box"};
    return kNames[v];
}

// Gives a line such as "playing, 12 particles". Table takes this function as its last argument for
// ParticleSystem.
std::string ParticleState(const Component& c) {
    const auto& effect = As<engine::ParticleSystem>(c);
    return std::string(effect.IsPlaying() ? "playing" : "stopped") + ", " +
           std::to_string(effect.ParticleCount()) + " particles";
}

// --- Physics. ------------------------------------------------------------------------------

std::string BodyState(const Component& c) {
    const auto& body = As<engine::Rigidbody>(c);
    // A kinematic body follows its node, so the line stops here and leaves the velocity out. A
    // simulated one reads like "dynamic, velocity (0, -9.81, 0) m/s", each part to three
    // significant digits.
    if (body.IsKinematic()) return "kinematic";
    const Vec3 v = body.Velocity();
    return Format("dynamic, velocity (%.3g, %.3g, %.3g) m/s", v.x, v.y, v.z);
}

// The accessors belong to the base class Collider, so this one definition serves the box, sphere
// and mesh tables and keeps their name and help text alike.
Field Trigger() {
    return Property<&engine::Collider::IsTrigger, &engine::Collider::SetTrigger>(
        "isTrigger", "overlaps are reported; pushes nothing");
}

std::string ColliderState(const Component& c) {
    const engine::Rigidbody* body = As<engine::Collider>(c).AttachedRigidbody();
    // Tested before the body, so a disabled collider reports that it takes no part even when it
    // has a rigidbody. Only an active one goes on to be called static or tied to a body.
    if (!c.IsActiveAndEnabled()) return "takes no part (disabled or hidden)";
    if (body == nullptr) return "static";
    // Names the node that carries the rigidbody, which need not be the collider's own node.
    return std::string("moves with the body on ") + body->GetNode().Name();
}

// Read-only, as it has no setter, and a plain field, as it has no count. A collider without a mesh
// shows "none", the same word that MaterialNames uses for an empty slot.
Field MeshName() {
    Field field = Make("mesh", FieldKind::Text, "the mesh it collides as");
    field.get = [](const Component& c, std::size_t) -> FieldValue {
        const engine::MeshPtr& mesh = As<engine::MeshCollider>(c).GetMesh();
        return mesh ? mesh->name : std::string("none");
    };
    return field;
}

// --- Animation. ----------------------------------------------------------------------------

std::string AnimatorState(const Component& c) {
    const auto& animator = As<engine::Animator>(c);
    const std::string_view state = animator.CurrentStateName();
    // An empty name stands for no current state, and the line then gives no time. Otherwise it
    // reads like: playing "Idle" at 0.25. The name is joined as a string and only the number goes
    // through Format, so its fixed buffer cannot cut a long name.
    if (state.empty()) return "no state";
    return "playing \"" + std::string(state) + "\" at " + Format("%.2f", animator.NormalizedTime());
}

}  // namespace

// Builds the engine's half of the registry; Registry puts these tables before the game's. The
// quoted type and field names are lookup keys for FindTable and FindField, and tuning files use
// the type names, so renaming one breaks every place that still asks for the old name. Each table
// is bound to one exact type, and a component type without an entry here or in the game's tables
// has no known fields. Tables that describe a live state pass a function for it as a last
// argument.
std::vector<ComponentTable> EngineFieldTables() {
    using namespace engine;
    std::vector<ComponentTable> t;

    // No bounds are given, so positions, angles and scales may be negative. All three values are
    // relative to the parent, so a node's place in the world also depends on its ancestors.
    t.push_back(Table<Transform>(
        "engine::Transform",
        {
            Property<&Transform::LocalPosition, &Transform::SetLocalPosition>(
                "localPosition", "metres, in the parent's space"),
            Property<&Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles>(
                "localEulerAngles", "degrees about x, y, z (R = Ry Rx Rz)"),
            Property<&Transform::LocalScale, &Transform::SetLocalScale>("localScale",
                                                                        "factor per axis"),
        }));

    // The field of view stops short of 0 and 180 degrees because a perspective projection uses the
    // tangent of half the angle: at 179 that is tan 89.5, about 115, while at 180 it has no finite
    // value. The clip distances must be above zero, since perspective depth divides by them. The
    // clear colour is held to 0 to 1 in each channel, unlike the light and material colours, which
    // have no upper bound.
    t.push_back(Table<Camera>(
        "engine::Camera",
        {
            Property<&Camera::FieldOfView, &Camera::SetFieldOfView>(
                "fieldOfView", "degrees, vertical", 1.0, 179.0),
            Property<&Camera::NearClip, &Camera::SetNearClip>("nearClip", "metres", 0.001),
            Property<&Camera::FarClip, &Camera::SetFarClip>("farClip", "metres", 0.001),
            Property<&Camera::Orthographic, &Camera::SetOrthographic>("orthographic", ""),
            Property<&Camera::OrthographicSize, &Camera::SetOrthographicSize>(
                "orthographicSize", "metres, half the height shown", 0.0),
            Property<&Camera::ClearColor, &Camera::SetClearColor>("clearColor", "", 0.0, 1.0),
            Property<&Camera::Depth, &Camera::SetDepth>("depth", "higher draws later"),
        }));

    // Colour and intensity may go above 1, but neither may be negative. The strength is a share
    // and so ends at 1. The resolution limits come from Light's own constants, so the table
    // follows when those change. The covered distance starts at 0.001 so that it cannot be zero,
    // while softness and both biases may be 0.
    t.push_back(
        Table<Light>("engine::Light",
                     {
                         Property<&Light::GetColor, &Light::SetColor>("color", "", 0.0),
                         Property<&Light::Intensity, &Light::SetIntensity>(
                             "intensity", "times the colour; 0 is off", 0.0),
                         Property<&Light::CastsShadows, &Light::SetCastsShadows>(
                             "castsShadows", "the first such light casts the shadows"),
                         Property<&Light::ShadowStrength, &Light::SetShadowStrength>(
                             "shadowStrength", "share of the light a shadow takes away", 0.0, 1.0),
                         Property<&Light::ShadowSoftness, &Light::SetShadowSoftness>(
                             "shadowSoftness", "metres, half the soft edge's width", 0.0),
                         Property<&Light::ShadowBias, &Light::SetShadowBias>(
                             "shadowBias", "metres towards the light", 0.0),
                         Property<&Light::ShadowNormalBias, &Light::SetShadowNormalBias>(
                             "shadowNormalBias", "metres along the receiver's normal", 0.0),
                         Property<&Light::ShadowResolution, &Light::SetShadowResolution>(
                             "shadowResolution", "texels a side, a power of two",
                             Light::kMinShadowResolution, Light::kMaxShadowResolution),
                         Property<&Light::ShadowDistance, &Light::SetShadowDistance>(
                             "shadowDistance", "metres of the view the map covers", 0.001),
                     }));

    // The sky and the fog are each passed as one struct, so their fields name the struct's getter
    // and setter together with the one member they edit. The three sky colours share Sky and
    // SetSky, and the four fog fields share Fog and SetFog. The colours have no upper bound;
    // fogMaximum is a share from 0 to 1.
    t.push_back(Table<RenderSettings>(
        "engine::RenderSettings",
        {
            Property<&RenderSettings::AmbientColor, &RenderSettings::SetAmbientColor>(
                "ambientColor", "light every lit surface gets", 0.0),
            Property<&RenderSettings::SkyEnabled, &RenderSettings::SetSkyEnabled>(
                "skyEnabled", "the sky where nothing is drawn, else the clear colour"),
            PropertyMember<&RenderSettings::Sky, &RenderSettings::SetSky, &SkyGradient::top>(
                "skyTop", "straight up", 0.0),
            PropertyMember<&RenderSettings::Sky, &RenderSettings::SetSky, &SkyGradient::horizon>(
                "skyHorizon", "at the horizon", 0.0),
            PropertyMember<&RenderSettings::Sky, &RenderSettings::SetSky, &SkyGradient::bottom>(
                "skyBottom", "straight down", 0.0),
            Property<&RenderSettings::FogEnabled, &RenderSettings::SetFogEnabled>("fogEnabled", ""),
            PropertyMember<&RenderSettings::Fog, &RenderSettings::SetFog, &DistanceFog::color>(
                "fogColor", "", 0.0),
            PropertyMember<&RenderSettings::Fog, &RenderSettings::SetFog,
                           &DistanceFog::startDistance>("fogStart", "metres from the eye", 0.0),
            PropertyMember<&RenderSettings::Fog, &RenderSettings::SetFog,
                           &DistanceFog::endDistance>("fogEnd", "metres: all fog from there", 0.0),
            PropertyMember<&RenderSettings::Fog, &RenderSettings::SetFog, &DistanceFog::maximum>(
                "fogMaximum", "share at and beyond the end", 0.0, 1.0),
        }));

    // Every field but castsShadows is a list with one entry per material slot. On a renderer with
    // two slots, "shininess" takes index 0 or 1, and a write to index 2 is refused with "has 2
    // entries, so index 2 names none". Shininess and bump scale are open upwards, whereas
    // reflectivity is a share and ends at 1.
    t.push_back(Table<MeshRenderer>(
        "engine::MeshRenderer",
        {
            MaterialNames(),
            MaterialColor<properties::kColor>(
                "color", "\"_Color\" of each slot's material (the one being drawn)"),
            MaterialColor<properties::kEmissionColor>("emissionColor",
                                                      "\"_EmissionColor\": glow added"),
            MaterialColor<properties::kSpecColor>("specColor",
                                                  "\"_SpecColor\": the sun's highlight"),
            MaterialFloat<properties::kShininess>("shininess",
                                                  "\"_Shininess\": the highlight's sharpness", 0.0),
            MaterialFloat<properties::kReflectivity>(
                "reflectivity", "\"_Reflectivity\": sky mirrored at grazing angles", 0.0, 1.0),
            MaterialFloat<properties::kBumpScale>("bumpScale",
                                                  "\"_BumpScale\": ripple of the texture", 0.0),
            MaterialColor<properties::kUnderColor>("underColor",
                                                   "\"_UnderColor\": the surface under a coat"),
            Property<&MeshRenderer::CastsShadows, &MeshRenderer::SetCastsShadows>(
                "castsShadows", "its opaque parts cast the sun's shadows"),
        }));

    // Both widths accept 0 but nothing below it. One colour serves the whole line, so there is no
    // start and end pair as there is for the width.
    t.push_back(Table<LineRenderer>(
        "engine::LineRenderer",
        {
            Property<&LineRenderer::StartWidth, &LineRenderer::SetStartWidth>("startWidth",
                                                                              "metres", 0.0),
            Property<&LineRenderer::EndWidth, &LineRenderer::SetEndWidth>("endWidth", "metres",
                                                                          0.0),
            Property<&LineRenderer::GetColor, &LineRenderer::SetColor>("color", "", 0.0),
            Property<&LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace>(
                "useWorldSpace", "points in world space, else the node's"),
        }));

    // sortingOrder is given no bounds, so negative orders can be used to draw a sprite before
    // those at 0.
    t.push_back(Table<SpriteRenderer>(
        "engine::SpriteRenderer",
        {
            Property<&SpriteRenderer::GetColor, &SpriteRenderer::SetColor>("color", "", 0.0),
            Property<&SpriteRenderer::Size, &SpriteRenderer::SetSize>("size", "metres", 0.0),
            Property<&SpriteRenderer::SortingOrder, &SpriteRenderer::SetSortingOrder>(
                "sortingOrder", "higher draws later"),
        }));

    // The names repeat the path through the settings struct, "main.", "emission." or "shape.", so
    // equal member names in different groups stay apart. PathField and EnumPathField take that
    // path as member pointers. A cycle must last longer than zero, start speeds may be negative,
    // which is why -kUnbounded is passed explicitly, and maxParticles is capped at 100000. The
    // counts 2 and 4 must equal the number of names their functions know, because CheckValue
    // accepts every value below the count.
    t.push_back(Table<ParticleSystem>(
        "engine::ParticleSystem",
        {
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::durationSeconds>(
                "main.durationSeconds", "seconds of one emission cycle", 0.01),
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::looping>("main.looping", "cycles repeat"),
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::startDelaySeconds>(
                "main.startDelaySeconds", "seconds after Play before emitting", 0.0),
            MainRange<&ParticleMainSettings::startLifetime>(
                "main.startLifetime", "seconds a particle lives (min, max)", 0.0),
            MainRange<&ParticleMainSettings::startSpeed>(
                "main.startSpeed", "metres per second at birth (min, max)", -kUnbounded),
            MainRange<&ParticleMainSettings::startSize>("main.startSize",
                                                        "metres across at birth (min, max)", 0.0),
            StartColor<&ColorRange::min>("main.startColor.min", "one end of the start colours"),
            StartColor<&ColorRange::max>("main.startColor.max", "the other end"),
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::gravityModifier>("main.gravityModifier",
                                                              "multiple of gravity"),
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::maxParticles>("main.maxParticles", "capacity", 0.0,
                                                           100000.0),
            EnumPathField<&ParticleSystem::settings, &ParticleSettings::main,
                          &ParticleMainSettings::simulationSpace>(
                "main.simulationSpace", "where live particles are kept", 2, SimulationSpaceName),
            PathField<&ParticleSystem::settings, &ParticleSettings::main,
                      &ParticleMainSettings::playOnAwake>("main.playOnAwake",
                                                          "plays whenever it is shown"),
            PathField<&ParticleSystem::settings, &ParticleSettings::emission,
                      &ParticleEmission::enabled>("emission.enabled", ""),
            PathField<&ParticleSystem::settings, &ParticleSettings::emission,
                      &ParticleEmission::rateOverTime>("emission.rateOverTime",
                                                       "particles per second", 0.0),
            EnumPathField<&ParticleSystem::settings, &ParticleSettings::shape,
                          &ParticleShape::type>("shape.type", "the volume particles start in", 4,
                                                EmitterShapeName),
            PathField<&ParticleSystem::settings, &ParticleSettings::shape,
                      &ParticleShape::angleDegrees>("shape.angleDegrees", "cone: spread at the rim",
                                                    0.0, 90.0),
            PathField<&ParticleSystem::settings, &ParticleSettings::shape, &ParticleShape::radius>(
                "shape.radius", "metres", 0.0),
            PathField<&ParticleSystem::settings, &ParticleSettings::shape, &ParticleShape::boxSize>(
                "shape.boxSize", "metres", 0.0),
        },
        ParticleState));

    // The mass must stay above zero because acceleration is force divided by mass. The two
    // velocities are Readouts with a getter alone, so they can be watched but not set. The
    // velocity field also shows for a kinematic body, for which BodyState leaves it out.
    t.push_back(Table<Rigidbody>(
        "engine::Rigidbody",
        {
            Property<&Rigidbody::Mass, &Rigidbody::SetMass>("mass", "kilograms", 1e-6),
            Property<&Rigidbody::IsKinematic, &Rigidbody::SetKinematic>(
                "isKinematic", "follows its node, not simulated"),
            Property<&Rigidbody::UseGravity, &Rigidbody::SetUseGravity>("useGravity", ""),
            Readout<&Rigidbody::Velocity>("velocity", "metres per second"),
            Readout<&Rigidbody::AngularVelocity>("angularVelocity", "degrees per second"),
        },
        BodyState));

    // The size may be 0 but not negative, while the centre is an offset and may point either way.
    // Both are in local units, so they are not metres once the node is scaled.
    t.push_back(Table<BoxCollider>(
        "engine::BoxCollider",
        {
            Trigger(),
            Property<&BoxCollider::Size, &BoxCollider::SetSize>("size", "local units", 0.0),
            Property<&BoxCollider::Center, &BoxCollider::SetCenter>("center", "local units"),
        },
        ColliderState));

    // Follows the box table, with a radius in place of the size, and shares its trigger field and
    // state line.
    t.push_back(Table<SphereCollider>(
        "engine::SphereCollider",
        {
            Trigger(),
            Property<&SphereCollider::Radius, &SphereCollider::SetRadius>("radius", "local units",
                                                                          0.0),
            Property<&SphereCollider::Center, &SphereCollider::SetCenter>("center", "local units"),
        },
        ColliderState));

    // The shape comes from the mesh, so there is no size or centre to tune, only the trigger flag
    // and the read-only mesh name.
    t.push_back(
        Table<MeshCollider>("engine::MeshCollider", {Trigger(), MeshName()}, ColliderState));

    // The speed is given no bounds, so the check accepts 0 and negative rates as well.
    t.push_back(
        Table<Animator>("engine::Animator",
                        {Property<&Animator::Speed, &Animator::SetSpeed>("speed", "playback rate")},
                        AnimatorState));

    // The colour accessors are those of the base class Graphic, which the Text table names too.
    // The fill is a share, so 0.25 shows a quarter and anything above 1 is refused.
    t.push_back(Table<Image>(
        "engine::Image",
        {
            Property<&Graphic::GetColor, &Graphic::SetColor>("color", "", 0.0),
            Property<&Image::FillAmount, &Image::SetFillAmount>("fillAmount", "share shown", 0.0,
                                                                1.0),
            Property<&Image::FillClockwise, &Image::SetFillClockwise>("fillClockwise", ""),
            Property<&Image::RaycastTarget, &Image::SetRaycastTarget>("raycastTarget",
                                                                      "catches the pointer"),
        }));

    // The text itself is a Readout, so it can be seen here but not edited; only its look can be
    // tuned.
    t.push_back(Table<Text>(
        "engine::Text",
        {
            Readout<&Text::GetText>("text", ""),
            Property<&Graphic::GetColor, &Graphic::SetColor>("color", "", 0.0),
            Property<&Text::FontSize, &Text::SetFontSize>("fontSize", "canvas units", 0.0),
            Property<&Text::Wrap, &Text::SetWrap>("wrap", "wraps at spaces"),
        }));

    // The anchors and the pivot are fractions, yet no bounds are given, so values outside 0 to 1
    // pass the check, as do negative size deltas. A lookup returns the one table of the exact
    // type, so a RectTransform lists these fields and not the ones in engine::Transform's table.
    t.push_back(Table<RectTransform>(
        "engine::RectTransform",
        {
            Property<&RectTransform::AnchorMin, &RectTransform::SetAnchorMin>(
                "anchorMin", "fractions of the parent"),
            Property<&RectTransform::AnchorMax, &RectTransform::SetAnchorMax>(
                "anchorMax", "fractions of the parent"),
            Property<&RectTransform::Pivot, &RectTransform::SetPivot>("pivot",
                                                                      "fractions of itself"),
            Property<&RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>(
                "anchoredPosition", "canvas units"),
            Property<&RectTransform::SizeDelta, &RectTransform::SetSizeDelta>("sizeDelta",
                                                                              "canvas units"),
        }));

    // Only the flag is listed: a button's colour and fill are fields of the Image table and its
    // caption a field of the Text table.
    t.push_back(Table<Button>(
        "engine::Button",
        {Property<&Button::Interactable, &Button::SetInteractable>("interactable", "")}));

    return t;
}

}  // namespace app::inspector
