/*
 * Turns a mesh variant into a slot number and a compiled shader program. Index maps the variant's
 * fields to one place in a fixed-size array, Get builds the program there on first request, and
 * Build writes the #define lines that switch parts of the shared shader source on or off before
 * compiling it. Each slot remembers that it was tried, so a variant that does not build is
 * reported once and yields nullptr from then on. Build also looks up the uniforms and ties the
 * samplers to their texture units, which leaves the drawing code only values to send.
 */
#include "render/MeshPrograms.h"

#include <algorithm>

#include "engine/services/Log.h"
#include "render/ShaderSources.h"

namespace render {
namespace {

std::string Switch(const char* name, bool on) {
    return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
}

// The table is read by the enum's number, so its order must follow MeshSurface, and a new surface
// needs a name here too. A lit, shiny, fogged, untextured variant with two lights becomes "mesh
// (lit shiny fogged untextured, 2 lights)".
std::string VariantName(const MeshVariant& v) {
    static const char* const surfaces[] = {"plain",  "shiny", "mirror",
                                           "coated", "flat",  "mirror over the sky"};
    std::string name =
        v.lit ? std::string("lit ") + surfaces[static_cast<int>(v.surface)] : std::string("unlit");
    if (v.lit && v.shadows == ShadowFilter::Hard) name += " hard shadows";
    if (v.lit && v.shadows == ShadowFilter::Soft) name += " soft shadows";
    if (v.fog) name += " fogged";
    if (!v.textured) name += " untextured";
    if (v.lit) name += ", " + std::to_string(v.lights) + (v.lights == 1 ? " light" : " lights");
    return "mesh (" + name + ")";
}

}  // namespace

// A mixed-radix number: surface, shadow filter, fog, then light count as the fastest digit, after
// the two unlit slots. Shiny with hard shadows and fog gives (1 * 3 + 1) * 2 + 1 = 9, so with one
// light it sits at 2 + 9 * (kMaxLights + 1) + 1. A new surface or filter must be matched in
// kPerTexturing, or slots collide or run past the array.
int MeshVariant::Index() const {
    const int base = textured ? 0 : MeshPrograms::kPerTexturing;
    if (!lit) return base + (fog ? 1 : 0);
    const int l = std::clamp(lights, 0, shaders::kMaxLights);
    return base + 2 +
           ((static_cast<int>(surface) * 3 + static_cast<int>(shadows)) * 2 + (fog ? 1 : 0)) *
               (shaders::kMaxLights + 1) +
           l;
}

bool MeshPrograms::Initialise(std::string& error) {
    // The single initialiser is the first field, lit; the rest keep their defaults, so these are
    // the textured variants without shadows or fog.
    for (const MeshVariant& v : {MeshVariant{true}, MeshVariant{false}}) {
        Program& program = programs_[static_cast<std::size_t>(v.Index())];
        program.tried = true;
        if (!Build(v, program, error)) return false;
    }
    return true;
}

MeshPrograms::Program* MeshPrograms::Get(const MeshVariant& variant, engine::Log& log) {
    Program& program = programs_[static_cast<std::size_t>(variant.Index())];
    if (!program.tried) {
        // Set before building, so a failure is not compiled and logged again at every draw.
        program.tried = true;
        std::string error;
        if (!Build(variant, program, error)) log.Error("renderer: " + error);
    }
    return program.program.Valid() ? &program : nullptr;
}

bool MeshPrograms::Build(const MeshVariant& v, Program& program, std::string& error) {
    const bool lit = v.lit;
    const bool vertexLit = lit && v.surface == MeshSurface::Flat;
    const bool specular = lit && v.surface != MeshSurface::Plain && !vertexLit;
    const int lights = lit ? std::clamp(v.lights, 0, shaders::kMaxLights) : 0;
    std::string header = "#version 330 core\n";
    header += Switch("TEXTURED", v.textured);
    header += Switch("LIT", lit);
    header += Switch("PIXEL_LIGHT", lit && !vertexLit);
    header += Switch("VERTEX_LIGHT", vertexLit);
    header += "#define LIGHTS " + std::to_string(lights) + "\n";
    // Without a light there is nothing to dim, so a shadow filter asked for with zero lights is
    // switched off here.
    header += Switch("SHADOWS", lights > 0 && v.shadows != ShadowFilter::None);
    header += Switch("SOFT_SHADOWS", lights > 0 && v.shadows == ShadowFilter::Soft);
    header += Switch("FOG", v.fog);
    header += Switch("SPECULAR", specular);
    const bool overSky = lit && v.surface == MeshSurface::MirrorOverSky;
    header += Switch("MIRROR", lit && (v.surface == MeshSurface::Mirror || overSky));
    header += Switch("OVER_SKY", overSky);
    header += Switch("COATED", lit && v.surface == MeshSurface::Coated);
    const std::string vertex = header + shaders::kMeshVertex;
    const std::string fragment = header + shaders::kMeshFragment;
    if (!program.program.Build(VariantName(v), vertex.c_str(), fragment.c_str(), error)) {
        return false;
    }
    const ShaderProgram& p = program.program;
    MeshUniforms& u = program.uniforms;
    u.viewProjection = p.Uniform("uViewProjection");
    u.textureTransform = p.Uniform("uTextureTransform");
    u.underTransform = p.Uniform("uUnderTransform");
    u.color = p.Uniform("uColor");
    u.underColor = p.Uniform("uUnderColor");
    u.emission = p.Uniform("uEmission");
    u.ambient = p.Uniform("uAmbient");
    u.lightDirection = p.Uniform("uLightDirection");
    u.lightColor = p.Uniform("uLightColor");
    u.opaque = p.Uniform("uOpaque");
    u.specular = p.Uniform("uSpecular");
    u.shininess = p.Uniform("uShininess");
    u.reflectivity = p.Uniform("uReflectivity");
    u.bump = p.Uniform("uBump");
    u.shadowMatrix = p.Uniform("uShadowMatrix");
    u.shadowNormalBias = p.Uniform("uShadowNormalBias");
    u.shadowParams = p.Uniform("uShadowParams");
    u.eye = p.Uniform("uEye");
    u.viewForward = p.Uniform("uViewForward");
    u.orthographic = p.Uniform("uOrthographic");
    u.fog = p.Uniform("uFog");
    u.fogColor = p.Uniform("uFogColor");
    u.skyTop = p.Uniform("uSkyTop");
    u.skyHorizon = p.Uniform("uSkyHorizon");
    u.skyBottom = p.Uniform("uSkyBottom");
    p.Use();
    // Sampler units are part of the program's own state, so setting them once here lasts for its
    // lifetime.
    glUniform1i(p.Uniform("uMainTexture"), kMainTextureUnit);
    glUniform1i(p.Uniform("uUnderTexture"), kUnderTextureUnit);
    glUniform1i(p.Uniform("uShadowMap"), kShadowMapUnit);
    glUseProgram(0);
    program.frame = 0;
    program.lights = lights;
    program.vertexLit = vertexLit;
    return true;
}

}  // namespace render
