#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Names a material property ("_Color", "_MainTex"). The id is a hash of the name made
// at compile time for literals, so a component can keep the ids it uses as constants
// instead of looking names up at run time; two ids are equal when their names are.
class PropertyId {
public:
    constexpr PropertyId() = default;
    template <std::size_t N>
    constexpr PropertyId(const char (&name)[N])  // NOLINT(google-explicit-constructor)
        : hash_(Hash(std::string_view(name, N - 1))) {}
    constexpr explicit PropertyId(std::string_view name) : hash_(Hash(name)) {}

    constexpr std::uint64_t Value() const { return hash_; }
    friend constexpr bool operator==(PropertyId, PropertyId) = default;

private:
    // 64-bit FNV-1a.
    static constexpr std::uint64_t Hash(std::string_view name) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 1099511628211ull;
        }
        return h;
    }

    std::uint64_t hash_ = Hash("");
};

// The properties the game's materials use, with what an absent one reads
// (Material::DefaultColor and DefaultFloat).
namespace properties {
inline constexpr PropertyId kColor{"_Color"};  // base colour (tint); white
inline constexpr PropertyId kEmissionColor{
    "_EmissionColor"};                             // glow added to the lit colour; black
inline constexpr PropertyId kMainTex{"_MainTex"};  // base texture; white
// The sun's highlight (Blinn-Phong), times the light's colour: black (none), white on
// Water. Its sharpness, the exponent: 24, 300 on Water.
inline constexpr PropertyId kSpecColor{"_SpecColor"};
inline constexpr PropertyId kShininess{"_Shininess"};
// Water: how much of the sky the surface mirrors at grazing angles (0 none, 1 all that
// the angle gives): 1 on Water, 0 elsewhere. How strongly the brightness of "_MainTex"
// ripples the surface's normal (0 flat): 0.25 on Water, 0 elsewhere.
inline constexpr PropertyId kReflectivity{"_Reflectivity"};
inline constexpr PropertyId kBumpScale{"_BumpScale"};
// LitCoated: the surface under the coat; white and no texture.
inline constexpr PropertyId kUnderColor{"_UnderColor"};
inline constexpr PropertyId kUnderTex{"_UnderTex"};
}  // namespace properties

}  // namespace engine
