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

// The properties the game's materials use.
namespace properties {
inline constexpr PropertyId kColor{"_Color"};                  // base colour (tint)
inline constexpr PropertyId kEmissionColor{"_EmissionColor"};  // glow added to the lit colour
inline constexpr PropertyId kMainTex{"_MainTex"};              // base texture
}  // namespace properties

}  // namespace engine
