#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/HarbourScene.h"
#include "content/art/PropMesh.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// What the art's tests and its benchmark look at: the whole harbour art built into an
// engine, a stand-in find of one unmistakable colour at every place a find is shown, and
// each view of the game set up as its stage would set it up (area shown, hint shown, the
// poses the stage plays), so pictures and checks see what a player sees.
namespace content::art::test {

// A colour no prop of the harbour uses, so its pixels on screen are the find's.
inline constexpr engine::Color kStandInColor{0.95f, 0.1f, 0.85f, 1.0f};

inline engine::MeshPtr StandInMesh() {
    const std::array<engine::Vec2, 7> amphora{
        engine::Vec2(0.0f, -0.24f), engine::Vec2(0.11f, -0.24f), engine::Vec2(0.19f, -0.06f),
        engine::Vec2(0.16f, 0.1f),  engine::Vec2(0.07f, 0.18f),  engine::Vec2(0.08f, 0.24f),
        engine::Vec2(0.0f, 0.24f)};
    return engine::MeshBuilder::FlatShaded(
        *engine::MeshBuilder::Lathe(amphora, 10, "Stand-in Find"));
}

// The views of the game, in the order a find meets them.
enum class View {
    Harbour,      // aiming: the throw hint
    Pull,         // pulling: the throw panel, the tap hint, the magnet near the water
    Reaction,     // after the reel-in: close on the fisher, approving, thumbs up
    Chisel,       // chiselling: the chisel area and its hint
    Scrape,       // scraping: the spatula area and the cleaning hint
    Wash,         // washing: the spray playing
    Bath,         // electrolysis: the find over the bath, the panel, the lowering hint
    BathPerfect,  // in the bath in the perfect window: glowing, sparks, "Take it out now!"
    Shop,         // trading: the bubble with its first button and the price line
};

inline constexpr std::array<View, 9> kViews{View::Harbour, View::Pull,        View::Reaction,
                                            View::Chisel,  View::Scrape,      View::Wash,
                                            View::Bath,    View::BathPerfect, View::Shop};

inline const char* ViewName(View v) {
    switch (v) {
        case View::Harbour:
            return "harbour";
        case View::Pull:
            return "pull";
        case View::Reaction:
            return "reaction";
        case View::Chisel:
            return "chisel";
        case View::Scrape:
            return "scrape";
        case View::Wash:
            return "wash";
        case View::Bath:
            return "bath";
        case View::BathPerfect:
            return "bath_perfect";
        case View::Shop:
            return "shop";
    }
    return "?";
}

class ArtScene {
public:
    explicit ArtScene(engine::Engine& engine) {
        engine.BuildScene([this](engine::Scene& scene) {
            art = BuildHarbourSceneArt(scene);
            const engine::MeshPtr mesh = StandInMesh();
            auto look =
                std::make_shared<engine::Material>("Stand-in", engine::ShadingKind::LitOpaque);
            look->SetColor(engine::properties::kColor, kStandInColor);
            look->SetColor(engine::properties::kEmissionColor, {0.25f, 0.02f, 0.22f, 1.0f});
            const std::array<engine::Transform*, 6> holders{
                art.magnet.objectPullParent.Get(),      art.workshop.chisel.objectParent.Get(),
                art.workshop.wash.objectParent.Get(),   art.workshop.bath.objectParent.Get(),
                art.workshop.scrape.objectParent.Get(), art.shop.objectParent.Get()};
            for (engine::Transform* holder : holders) {
                engine::Node& find = scene.CreateNode("Stand-in Find", holder);
                // The find hangs below the magnet's hook; elsewhere it is centred on
                // its holder (on the turntable: standing on it).
                const float lift = holder == art.magnet.objectPullParent.Get() ? -0.26f
                                   : holder == art.shop.objectParent.Get()     ? 0.24f
                                                                               : 0.0f;
                find.GetTransform().SetLocalPosition({0.0f, lift, 0.0f});
                auto& renderer = find.AddComponent<engine::MeshRenderer>();
                renderer.SetMesh(mesh);
                renderer.SetSharedMaterial(look);
                find.SetActive(false);
                standIns.push_back(find);
            }
        });
    }

    // Sets the scene up as the stage of `view` shows it. Call once per engine.
    void Show(View view) {
        for (auto& find : standIns) find->SetActive(false);
        const auto showFind = [&](std::size_t i) { standIns[i]->SetActive(true); };
        switch (view) {
            case View::Harbour:
                art.hud.tutorials[0]->SetActive(true);
                break;
            case View::Pull: {
                art.hud.throwPanel->SetActive(true);
                art.hud.tutorials[1]->SetActive(true);
                art.magnet.root->GetTransform().SetParent(nullptr);
                art.magnet.root->GetTransform().SetPosition({2.2f, 0.3f, 11.0f});
                art.fisher.animator->Play("PullMagnet", 0.3f);
                break;
            }
            case View::Reaction:
                showFind(0);
                art.fisher.faces[0]->SetActive(false);
                art.fisher.faces[2]->SetActive(true);
                art.fisher.animator->Play("NodApproval", 0.9f);
                art.camera.animator->Play("CameraZoomIn", 1.0f);
                art.hud.thumbs[0]->SetActive(true);
                break;
            case View::Chisel:
                art.workshop.chisel.sceneParent->SetActive(true);
                art.workshop.chisel.equipmentParent->SetLocalPosition({0.12f, 0.05f, 0.0f});
                art.workshop.chisel.chiselAnimator->Play("ChiselHitAnimation");
                art.hud.tutorials[2]->SetActive(true);
                showFind(1);
                break;
            case View::Scrape:
                art.workshop.scrape.sceneParent->SetActive(true);
                art.hud.tutorials[3]->SetActive(true);
                showFind(4);
                break;
            case View::Wash:
                art.workshop.wash.sceneParent->SetActive(true);
                art.workshop.wash.waterParticle->Play();
                art.hud.tutorials[3]->SetActive(true);
                showFind(2);
                break;
            case View::Bath:
                art.workshop.bath.sceneParent->SetActive(true);
                art.workshop.bath.electrolysePanel->SetActive(true);
                art.hud.tutorials[4]->SetActive(true);
                showFind(3);
                break;
            case View::BathPerfect: {
                WorkshopArt::Bath& bath = art.workshop.bath;
                bath.sceneParent->SetActive(true);
                bath.electrolysePanel->SetActive(true);
                bath.objectParent->SetLocalPosition({0.0f, bath.stateChangeYPosition, 0.0f});
                bath.greenIndicator->SetActive(true);
                bath.redIndicator->SetActive(false);
                const float progress = 0.75f;
                bath.arrowTransform->SetAnchoredPosition(
                    bath.arrowStartPosition +
                    (bath.arrowEndPosition - bath.arrowStartPosition) * progress);
                bath.bubbleParticle->Play();
                for (auto& sparks : bath.electricParticles) sparks->Play();
                bath.upDirtRenderer->SetColor({1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f});
                bath.sideDirtRenderer->SetColor({1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f});
                art.hud.tutorials[5]->SetActive(true);
                showFind(3);
                break;
            }
            case View::Shop: {
                art.shop.sceneParent->SetActive(true);
                art.shop.tradePanel->SetActive(true);
                SpeechBubbleArt& bubble = art.shop.speechBubble;
                bubble.root->GetTransform().SetLocalScale(engine::Vec3(1.0f));
                bubble.text->SetText("Whoa, a real old anchor! That's exactly what I came for!");
                bubble.buttons[0]->SetActive(true);
                art.shop.valueText->SetText("CORRECT ITEM\nVALUE : $40");
                art.shop.valueText->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
                showFind(5);
                break;
            }
        }
    }

    // Draws the fishing line from the rod tip to the magnet and the pier's rope between
    // its posts, each with a little sag, as the game's line and rope would (nothing of
    // the art moves them): call after stepping, before drawing.
    void LayLines() {
        const auto hang = [](engine::LineRenderer& line, engine::Vec3 a, engine::Vec3 b, int points,
                             float sag) {
            line.SetPositionCount(points);
            for (int i = 0; i < points; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(points - 1);
                line.SetPosition(
                    i, a + (b - a) * t - engine::Vec3(0.0f, 4.0f * sag * t * (1.0f - t), 0.0f));
            }
        };
        const engine::Vec3 tip = art.fisher.rodTip->Position();
        const engine::Vec3 eye = art.magnet.lineEye->Position();
        hang(*art.line.line, tip, eye, 16, 0.04f * glm::distance(tip, eye));
        hang(*art.harbour.ropeLine, art.harbour.ropeStart->Position(),
             art.harbour.ropeEnd->Position(), art.harbour.ropePointCount, 0.33f);
    }

    HarbourSceneArt art;
    std::vector<engine::Ref<engine::Node>> standIns;
};

}  // namespace content::art::test
