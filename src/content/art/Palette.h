/*
 * Compile-time colour constants grouped by subject, with two constexpr helpers that derive a
 * variant where it is used, so a tint stays tied to its base colour. Prop code passes the
 * constants to PropMesh, which keeps one with each part until a mesh is built, while interface
 * code hands them to panels and labels. Nothing here holds state. Some entries carry an alpha
 * below 1 as part of the colour, so alpha counts as well as the three channels.
 */
#pragma once

#include "engine/core/Math.h"

// The harbour's colours: a warm morning over a cool sea. Props carry these as vertex
// colours under one white material, so a colour change here changes every prop that
// uses it. Values are linear 0 to 1, as the renderer reads them.
namespace content::art::palette {

using engine::Color;

// Sky, light and air.
inline constexpr Color kSkyTop{0.30f, 0.53f, 0.84f, 1.0f};
inline constexpr Color kSkyHorizon{0.99f, 0.85f, 0.70f, 1.0f};
inline constexpr Color kSkyBottom{0.36f, 0.52f, 0.62f, 1.0f};
// Each channel is within 0.02 of kSkyHorizon, so change the two together to keep them matched. The
// shop's porthole also uses it for the haze strip on the horizon.
inline constexpr Color kFog{0.97f, 0.85f, 0.72f, 1.0f};
inline constexpr Color kSun{1.0f, 0.88f, 0.72f, 1.0f};
inline constexpr Color kSkyFill{0.55f, 0.68f, 0.95f, 1.0f};  // the cool light from the sky
inline constexpr Color kAmbient{0.46f, 0.46f, 0.53f, 1.0f};
inline constexpr Color kCloud{1.0f, 0.97f, 0.93f, 1.0f};
inline constexpr Color kCloudShade{0.86f, 0.84f, 0.90f, 1.0f};

// Water and shore.
inline constexpr Color kSea{0.09f, 0.40f, 0.52f, 0.80f};
inline constexpr Color kSeaRipple{0.62f, 0.82f, 0.88f, 1.0f};
inline constexpr Color kSeabed{0.62f, 0.58f, 0.42f, 1.0f};
inline constexpr Color kSand{0.90f, 0.80f, 0.60f, 1.0f};
inline constexpr Color kGrass{0.45f, 0.62f, 0.32f, 1.0f};
inline constexpr Color kGrassDark{0.32f, 0.50f, 0.30f, 1.0f};
inline constexpr Color kHillFar{0.42f, 0.56f, 0.62f, 1.0f};
inline constexpr Color kRock{0.56f, 0.53f, 0.50f, 1.0f};
inline constexpr Color kRockDark{0.40f, 0.39f, 0.40f, 1.0f};

// Wood, rope, metal.
inline constexpr Color kPlank{0.66f, 0.47f, 0.30f, 1.0f};
inline constexpr Color kPlankLight{0.74f, 0.56f, 0.37f, 1.0f};
inline constexpr Color kPlankDark{0.50f, 0.34f, 0.22f, 1.0f};
inline constexpr Color kWoodDark{0.36f, 0.24f, 0.16f, 1.0f};
inline constexpr Color kDriftwood{0.60f, 0.56f, 0.50f, 1.0f};
inline constexpr Color kRope{0.82f, 0.70f, 0.48f, 1.0f};
inline constexpr Color kIron{0.26f, 0.27f, 0.30f, 1.0f};
inline constexpr Color kSteel{0.70f, 0.73f, 0.76f, 1.0f};
inline constexpr Color kBrass{0.86f, 0.66f, 0.30f, 1.0f};
inline constexpr Color kCopper{0.80f, 0.45f, 0.25f, 1.0f};

// Paints and cloth.
inline constexpr Color kRed{0.86f, 0.24f, 0.19f, 1.0f};
inline constexpr Color kRedDark{0.62f, 0.15f, 0.13f, 1.0f};
inline constexpr Color kYellow{0.97f, 0.76f, 0.20f, 1.0f};
inline constexpr Color kOrange{0.95f, 0.52f, 0.18f, 1.0f};
inline constexpr Color kTeal{0.16f, 0.56f, 0.56f, 1.0f};
// The shop sign takes this for its border and Shade(kNavy, 1.3f), about (0.22, 0.31, 0.55), for
// its field, so one edit here moves both.
inline constexpr Color kNavy{0.17f, 0.24f, 0.42f, 1.0f};
inline constexpr Color kBlue{0.24f, 0.46f, 0.78f, 1.0f};
inline constexpr Color kGreen{0.30f, 0.62f, 0.34f, 1.0f};
inline constexpr Color kPurple{0.52f, 0.34f, 0.62f, 1.0f};
inline constexpr Color kPink{0.93f, 0.55f, 0.62f, 1.0f};
inline constexpr Color kCream{0.95f, 0.91f, 0.82f, 1.0f};
inline constexpr Color kWhite{0.95f, 0.94f, 0.92f, 1.0f};
inline constexpr Color kCharcoal{0.16f, 0.16f, 0.19f, 1.0f};

// People.
inline constexpr Color kSkinLight{0.98f, 0.80f, 0.66f, 1.0f};
inline constexpr Color kSkinMid{0.84f, 0.62f, 0.45f, 1.0f};
inline constexpr Color kSkinDark{0.50f, 0.34f, 0.24f, 1.0f};
inline constexpr Color kCheek{0.95f, 0.52f, 0.52f, 1.0f};
inline constexpr Color kHairDark{0.20f, 0.14f, 0.11f, 1.0f};
inline constexpr Color kHairGinger{0.80f, 0.42f, 0.18f, 1.0f};
inline constexpr Color kHairGrey{0.78f, 0.78f, 0.80f, 1.0f};

// Workshop and shop.
inline constexpr Color kWallWarm{0.86f, 0.74f, 0.58f, 1.0f};
// Used plain for the shop's back wall and at 0.8 for the panelling along its foot, which comes to
// about (0.50, 0.62, 0.59).
inline constexpr Color kWallShop{0.62f, 0.78f, 0.74f, 1.0f};
inline constexpr Color kPegboard{0.78f, 0.60f, 0.40f, 1.0f};
inline constexpr Color kFloor{0.52f, 0.38f, 0.27f, 1.0f};
inline constexpr Color kLampGlow{1.0f, 0.86f, 0.56f, 1.0f};
inline constexpr Color kWindowGlow{0.85f, 0.93f, 1.0f, 1.0f};
inline constexpr Color kLiquid{0.30f, 0.78f, 0.70f, 0.24f};
inline constexpr Color kGlass{0.80f, 0.92f, 0.95f, 0.14f};
inline constexpr Color kSpark{1.0f, 0.95f, 0.55f, 1.0f};
inline constexpr Color kVelvet{0.55f, 0.14f, 0.22f, 1.0f};

// Interface.
inline constexpr Color kUiInk{0.13f, 0.15f, 0.22f, 1.0f};
inline constexpr Color kUiPanel{0.09f, 0.14f, 0.24f, 0.78f};
inline constexpr Color kUiPaper{1.0f, 0.98f, 0.94f, 1.0f};
inline constexpr Color kUiGold{1.0f, 0.80f, 0.25f, 1.0f};
inline constexpr Color kUiGreen{0.30f, 0.82f, 0.40f, 1.0f};
inline constexpr Color kUiRed{0.93f, 0.30f, 0.26f, 1.0f};
inline constexpr Color kUiButton{0.98f, 0.56f, 0.16f, 1.0f};
inline constexpr Color kFlash{0.99f, 0.98f, 0.95f, 1.0f};

// A colour with another alpha.
constexpr Color WithAlpha(Color c, float alpha) {
    // Alpha is replaced, not multiplied: kUiPanel with 0.5f gives 0.5, not 0.39. The value is not
    // clamped, so pass one from 0 to 1.
    return {c.r, c.g, c.b, alpha};
}
// A colour scaled towards black (factor below 1) or brightened (above 1), alpha kept.
constexpr Color Shade(Color c, float factor) {
    // Nothing is clamped. Shade(kVelvet, 1.25f) gives (0.6875, 0.175, 0.275), but Shade(kUiPaper,
    // 1.1f) would put red at 1.1. To stay in range, keep the factor at or below 1 divided by the
    // colour's largest channel.
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

}  // namespace content::art::palette
