/*
 * Checks how a scene picks its main camera, how a camera turns world points into pixels and
 * clip-space depth, which way a light shines and where the ambient colour comes from. Each test
 * builds its own Engine and attaches components to nodes of its scene, so nothing carries over
 * from one to the next. No frame is stepped: the values are read straight after the setters, which
 * therefore have to take effect at once. The expected numbers are worked out by hand from simple
 * poses and angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

TEST(Camera, MainIsTheActiveCameraOfHighestDepthTheEarliestAmongEquals) {
    Engine engine;
    Scene& scene = engine.GetScene();
    EXPECT_EQ(Camera::Main(scene), nullptr);

    Camera& low = scene.CreateNode("low").AddComponent<Camera>();
    low.SetDepth(-1);
    EXPECT_EQ(Camera::Main(scene), &low);
    // first keeps the default depth while second is set to 0, so the tie is tested as long as that
    // default is 0 as well.
    Camera& first = scene.CreateNode("first").AddComponent<Camera>();
    Camera& second = scene.CreateNode("second").AddComponent<Camera>();
    second.SetDepth(0);
    EXPECT_EQ(Camera::Main(scene), &first);

    Camera& hidden = scene.CreateNode("hidden").AddComponent<Camera>();
    hidden.SetDepth(10);
    hidden.GetNode().SetActive(false);
    Camera& disabled = scene.CreateNode("disabled").AddComponent<Camera>();
    disabled.SetDepth(10);
    disabled.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), &first);

    // Activating the node is enough to bring its camera back: the depth of 10 was kept while it
    // was hidden. The disabled camera has the same depth and still does not count.
    hidden.GetNode().SetActive(true);
    EXPECT_EQ(Camera::Main(scene), &hidden);
}

TEST(Camera, ProjectsWorldPointsOntoTheScreenFromItsPose) {
    Engine engine;
    Camera& camera = engine.GetScene().CreateNode("camera").AddComponent<Camera>();
    camera.SetFieldOfView(90.0f);
    const int w = 800;
    const int h = 400;

    // An untouched camera sits at the origin and looks along +z, so a point straight ahead lands
    // in the middle of the 800 by 400 screen. The returned z is the distance along the view
    // direction, 10 here, not a normalised depth.
    Vec3 p = camera.WorldToScreenPoint({0, 0, 10}, w, h);
    EXPECT_NEAR(p.x, 400.0f, 1e-3f);
    EXPECT_NEAR(p.y, 200.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
    // With 90 degrees vertically, a point as high as it is far sits on the top edge;
    // x right and y up as on the screen.
    p = camera.WorldToScreenPoint({10, 5, 5}, w, h);
    EXPECT_NEAR(p.y, 400.0f, 1e-2f);
    EXPECT_NEAR(p.x, 400.0f + 400.0f, 1e-2f);  // aspect 2: x = 2 * z reaches the right edge

    // Turned to look along +x from (0, 0, -5).
    camera.GetTransform().SetPosition({0, 0, -5});
    camera.GetTransform().SetRotation(LookRotation({1, 0, 0}));
    p = camera.WorldToScreenPoint({3, 0, -5}, w, h);
    EXPECT_NEAR(p.x, 400.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_LT(camera.WorldToScreenPoint({3, 0, -4}, w, h).x, 400.0f);  // +z is to its left

    // Orthographic: a box of twice the size in height, whatever the distance.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    // The size of 2 is half the visible height, so y = 2 is the top edge. At aspect 2 half the
    // width is 4, and z = -1 lies 4 to the left of the camera at z = -5, which is x = 0.
    EXPECT_NEAR(camera.WorldToScreenPoint({30, 2, -5}, w, h).y, 400.0f, 1e-3f);
    EXPECT_NEAR(camera.WorldToScreenPoint({30, 0, -1}, w, h).x, 0.0f, 1e-3f);
}

TEST(Camera, ProjectionMapsTheClippingPlanesToTheDepthRangeAndSurvivesBadValues) {
    Engine engine;
    Camera& camera = engine.GetScene().CreateNode("camera").AddComponent<Camera>();
    camera.SetClipPlanes(0.5f, 50.0f);
    const Mat4 projection = camera.ProjectionMatrix(16.0f / 9.0f);
    // Divides by w as the graphics pipeline does after the vertex stage; the near plane then lands
    // on -1 and the far plane on 1.
    const auto depth = [&](float z) {
        const Vec4 clip = projection * Vec4(0, 0, z, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depth(0.5f), -1.0f, 1e-5f);
    EXPECT_NEAR(depth(50.0f), 1.0f, 1e-4f);

    // A field of view or an aspect of zero would divide by zero in the usual perspective formula.
    // Only finiteness is checked here, not which values take the place of the bad ones.
    camera.SetClipPlanes(0.0f, -1.0f);
    camera.SetFieldOfView(0.0f);
    const Mat4 safe = camera.ProjectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(safe[c][r]));
    }
}

TEST(Light, ShinesAlongItsNodesForwardAxis) {
    Engine engine;
    Light& sun = engine.GetScene().CreateNode("sun").AddComponent<Light>();
    EXPECT_EQ(sun.Type(), LightType::Directional);
    EXPECT_NEAR(glm::length(sun.Direction() - Vec3(0, 0, 1)), 0.0f, 1e-6f);
    sun.GetTransform().SetEulerAngles({90, 0, 0});  // pitched down
    EXPECT_NEAR(glm::length(sun.Direction() - Vec3(0, -1, 0)), 0.0f, 1e-6f);
}

TEST(RenderSettings, TheScenesAmbientColourOrTheDefault) {
    Engine engine;
    Scene& scene = engine.GetScene();
    EXPECT_EQ(RenderSettings::Find(scene), nullptr);
    EXPECT_EQ(RenderSettings::Ambient(scene), RenderSettings::kDefaultAmbient);
    RenderSettings& settings = scene.CreateNode("lighting").AddComponent<RenderSettings>();
    settings.SetAmbientColor({0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(RenderSettings::Ambient(scene), Color({0.1f, 0.2f, 0.3f, 1}));
}

}  // namespace
}  // namespace engine
