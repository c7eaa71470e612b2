// The inspector's panels: what each tab shows and how each kind of field is edited.

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/inspector/Inspector.h"
#include "app/inspector/TuningSession.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace app::inspector {
namespace {

constexpr float kPanelWidth = 440.0f;  // window units, at most

// An index past the table takes the last colour, so 12 would read entry 9. DrawFrameGraph passes
// kEnginePhaseCount itself for the drawing share, one past the real phases. The entries must stay
// in the order of the engine's phases.
ImU32 PhaseColor(std::size_t phase) {
    static constexpr ImU32 kColors[] = {
        IM_COL32(120, 120, 130, 255),  // time and starts
        IM_COL32(240, 140, 50, 255),   // physics
        IM_COL32(200, 200, 90, 255),   // pointer
        IM_COL32(80, 170, 250, 255),   // update
        IM_COL32(170, 110, 240, 255),  // tweens
        IM_COL32(240, 100, 180, 255),  // routines
        IM_COL32(90, 210, 170, 255),   // animation
        IM_COL32(60, 120, 220, 255),   // late update
        IM_COL32(200, 80, 80, 255),    // destruction
        IM_COL32(110, 210, 90, 255),   // drawing
    };
    return kColors[std::min<std::size_t>(phase, std::size(kColors) - 1)];
}

// Both kinds of skipped stage share one grey; the word DrawGame prints beside the name tells them
// apart. With no default case a compiler can warn about a new status that lacks a colour, and the
// last return covers a value outside the enum.
ImVec4 StatusColor(StageStatus status) {
    switch (status) {
        case StageStatus::Done:
            return ImVec4(0.45f, 0.85f, 0.45f, 1.0f);
        case StageStatus::Current:
            return ImVec4(1.0f, 0.85f, 0.3f, 1.0f);
        case StageStatus::Skipped:
        case StageStatus::WillBeSkipped:
            return ImVec4(0.55f, 0.55f, 0.55f, 1.0f);
        case StageStatus::ToCome:
            return ImVec4(0.85f, 0.85f, 0.9f, 1.0f);
    }
    return ImVec4(1, 1, 1, 1);
}

// Serves both the overlay's lines and the legend in DrawPhysics, so the two stay in step when a
// colour changes here. The fourth figure is alpha: ordinary shapes let the picture show through,
// overlaps and hits are solid.
ImU32 WireColor(WireKind kind) {
    switch (kind) {
        case WireKind::Static:
            return IM_COL32(150, 200, 150, 200);
        case WireKind::Kinematic:
            return IM_COL32(110, 170, 255, 220);
        case WireKind::Dynamic:
            return IM_COL32(255, 170, 60, 230);
        case WireKind::Trigger:
            return IM_COL32(240, 230, 80, 220);
        case WireKind::Overlapping:
            return IM_COL32(255, 60, 60, 255);
        case WireKind::Cast:
            return IM_COL32(230, 90, 255, 230);
        case WireKind::CastHit:
            return IM_COL32(255, 255, 255, 255);
    }
    return IM_COL32_WHITE;
}

// The drag widgets take float limits, so an infinite or NaN minimum becomes the lowest finite
// float, which in practice is no limit. High does the same at the upper end.
float Low(const Field& field) {
    return std::isfinite(field.minimum) ? static_cast<float>(field.minimum) : -FLT_MAX;
}
float High(const Field& field) {
    return std::isfinite(field.maximum) ? static_cast<float>(field.maximum) : FLT_MAX;
}
bool Bounded(const Field& field) {
    return std::isfinite(field.minimum) && std::isfinite(field.maximum);
}
// Change per pixel of mouse travel. A bounded field crosses its range in about 300 pixels: 0 to 3
// moves by 0.01. Otherwise it is one hundredth of the value, so 50 moves by 0.5, with a floor of
// 0.001 so that a value at zero can still be dragged away from it.
float Speed(const Field& field, float value) {
    if (Bounded(field)) return static_cast<float>((field.maximum - field.minimum) / 300.0);
    return std::max(std::abs(value) * 0.01f, 0.001f);
}

void Heading(const char* text) {
    ImGui::Spacing();
    ImGui::TextDisabled("%s", text);
    ImGui::Separator();
}

// Tests the item drawn last, so it has to be called straight after the widget it explains. The
// help text may be empty but not null, as its first character is read.
void Help(const Field& field) {
    if (field.help[0] != '\0' && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", field.help);
}

// One legend row: a colour square, the name and the time. The label is also the square's ImGui ID,
// so rows in the same window need different labels. 0.0042 seconds prints as 4.200 ms.
void Milliseconds(const char* label, double seconds, ImU32 color) {
    ImGui::ColorButton(label, ImGui::ColorConvertU32ToFloat4(color),
                       ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoDragDrop,
                       ImVec2(10, 10));
    ImGui::SameLine();
    ImGui::Text("%-12s %7.3f ms", label, seconds * 1000.0);
}

}  // namespace

// The way field widgets write a value. An empty answer from the overrides means success and clears
// status_, including a message left by an earlier save; otherwise the field's name and the problem
// stay there for DrawDetails and DrawTuning to show.
void Inspector::Edit(engine::Component& component, const Field& field, std::size_t index,
                     const FieldValue& value) {
    const std::string problem = tuning_.Overrides().Edit(component, field, index, value);
    status_ = problem.empty() ? std::string() : std::string(field.name) + ": " + problem;
}

void Inspector::DrawWindow(engine::Engine& engine) {
    const ImGuiIO& io = ImGui::GetIO();
    // On a narrow display the panel takes 62 percent of the width: 600 units give 372. From about
    // 710 units on, the 440 limit applies.
    const float width = std::min(kPanelWidth, io.DisplaySize.x * 0.62f);
    // The first-use condition places the window once and then leaves it where the user drags it.
    // As the ini file is switched off, the placing happens again in each run.
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, io.DisplaySize.y), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (F1)", nullptr, ImGuiWindowFlags_NoCollapse)) {
        // ImGui wants End after Begin even when Begin returns false. The tab bar, tab items,
        // tables, tree nodes and combos below are the other way round: their closing call belongs
        // inside the true branch.
        ImGui::End();
        return;
    }
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Scene")) {
            DrawScene(engine);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Game")) {
            DrawGame(engine);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Physics")) {
            DrawPhysics(engine);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Time")) {
            DrawTime(engine);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Tuning")) {
            DrawTuning();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void Inspector::DrawOverlay(engine::Engine& engine, int drawableWidth, int drawableHeight) {
    if (!showColliders_ && !showCasts_) return;
    const engine::Camera* camera = engine::Camera::Main(engine.GetScene());
    // An empty drawable is turned away before its height divides the width for the aspect ratio
    // below.
    if (camera == nullptr || drawableWidth <= 0 || drawableHeight <= 0) return;
    wires_.Build(engine, showColliders_, showCasts_);
    // The view matrix is applied to a point first and the projection second, so the order of the
    // product matters.
    const engine::Mat4 viewProjection =
        camera->ProjectionMatrix(static_cast<float>(drawableWidth) /
                                 static_cast<float>(drawableHeight)) *
        camera->ViewMatrix();
    // Drawable pixels from the lower left to ImGui's window units from the upper left.
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // A scale of zero or less falls back to 1 to keep the divisions below valid. With a scale of 2
    // and a drawable 1600 high, the pixel (400, 1200) lands at (200, 200) in window units, as
    // (1600 - 1200) / 2 is 200.
    const float sx = scale.x > 0.0f ? scale.x : 1.0f;
    const float sy = scale.y > 0.0f ? scale.y : 1.0f;
    const float height = static_cast<float>(drawableHeight);
    // The background list is drawn beneath ImGui's windows, so the wires lie over the game but
    // never cover the panels.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const WireSegment& segment : wires_.Segments()) {
        ScreenSegment s;
        // A segment for which the projection reports false has no usable screen points in s and is
        // left out.
        if (!ProjectSegment(viewProjection, segment.a, segment.b, drawableWidth, drawableHeight,
                            s)) {
            continue;
        }
        list->AddLine(ImVec2(s.a.x / sx, (height - s.a.y) / sy),
                      ImVec2(s.b.x / sx, (height - s.b.y) / sy), WireColor(segment.kind), 1.5f);
    }
}

// --- Scene ---------------------------------------------------------------------------------

void Inspector::DrawScene(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    ImGui::Text("%zu nodes, %zu components", scene.NodeCount(), scene.ComponentCount());
    // The tree gets 40 percent of the height left in the tab and the details take the rest, each
    // scrolling by itself. EndChild stands outside each if because ImGui needs it whatever
    // BeginChild returned.
    const float treeHeight = ImGui::GetContentRegionAvail().y * 0.4f;
    if (ImGui::BeginChild("tree", ImVec2(0, treeHeight), true)) {
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_SizingStretchProp;
        if (ImGui::BeginTable("nodes", 3, flags)) {
            ImGui::TableSetupColumn("Node", ImGuiTableColumnFlags_WidthStretch, 4.0f);
            ImGui::TableSetupColumn("Tag", ImGuiTableColumnFlags_WidthStretch, 1.5f);
            ImGui::TableSetupColumn("Layer", ImGuiTableColumnFlags_WidthFixed, 38.0f);
            ImGui::TableHeadersRow();
            // By index: a hook that a click runs (showing a node, say) may make nodes.
            const auto& nodes = scene.Nodes();
            // The count is fixed before the loop, so nodes made during it wait for the next frame,
            // and the second test stops the loop if the list has become shorter. Indexing afresh
            // also survives a reallocation, which an iterator would not.
            const std::size_t count = nodes.size();
            for (std::size_t i = 0; i < count && i < nodes.size(); ++i) {
                // Rows start from the roots alone; DrawNodeRow reaches the children itself.
                // Without the test a child would appear twice, once under its parent and once at
                // the top.
                if (nodes[i]->GetTransform().Parent() == nullptr) DrawNodeRow(*nodes[i]);
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
    if (ImGui::BeginChild("details", ImVec2(0, 0), false)) {
        // The selection is a Ref resolved again in each frame, not a kept pointer, and a null
        // result brings back the hint.
        if (engine::Node* node = selected_.Get()) {
            DrawDetails(*node);
        } else {
            ImGui::TextDisabled("Select a node to see its transform and components.");
        }
    }
    ImGui::EndChild();
}

// Draws one row and then, if it is open, the rows below it by calling itself. The table with its
// three columns must already be begun.
void Inspector::DrawNodeRow(engine::Node& node) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    // The checkbox and the tree node have the same labels in each row, so the node's address keeps
    // their ImGui IDs apart, also for nodes that share a name.
    ImGui::PushID(&node);
    // The box shows the node's own flag, while the grey text below follows the whole chain of
    // parents. A child with its own flag set under a hidden parent is therefore ticked and grey.
    bool active = node.ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) node.SetActive(active);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("active (shown)");
    ImGui::SameLine();
    const auto& children = node.GetTransform().Children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanFullWidth |
                               ImGuiTreeNodeFlags_OpenOnDoubleClick;
    // A leaf reports itself open but pushes nothing with this flag, so TreePop below runs just for
    // a node that has children. Changing one of the two conditions without the other would
    // unbalance ImGui's stack.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (selected_.Get() == &node) flags |= ImGuiTreeNodeFlags_Selected;
    if (!node.ActiveInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    }
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", node.Name().c_str());
    if (!node.ActiveInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow opens or closes the node without selecting it. This has to come before
    // the next cell is drawn, as both tests look at the last item.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &node;
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(node.Tag().c_str());
    ImGui::TableSetColumnIndex(2);
    ImGui::Text("%d", node.Layer());
    if (open && !children.empty()) {
        // Bounded the same way as the root loop, because a checkbox in a child's row can run code
        // that changes this list.
        const std::size_t count = children.size();
        for (std::size_t i = 0; i < count && i < children.size(); ++i) {
            DrawNodeRow(children[i]->GetNode());
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::DrawDetails(engine::Node& node) {
    ImGui::TextUnformatted(engine::NodePath(node).c_str());
    // The active flag and the layer are set on the node directly and not through Edit, so changing
    // them here records no override.
    bool active = node.ActiveSelf();
    if (ImGui::Checkbox("active", &active)) node.SetActive(active);
    ImGui::SameLine();
    ImGui::Text("tag %s", node.Tag().c_str());
    ImGui::SameLine();
    int layer = node.Layer();
    ImGui::SetNextItemWidth(80);
    // Typed or stepped numbers are forced into 0 to 31: 40 becomes 31 and -1 becomes 0.
    if (ImGui::InputInt("layer", &layer)) node.SetLayer(std::clamp(layer, 0, 31));
    if (!status_.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", status_.c_str());
    // Room for the longest field names beside their widgets.
    ImGui::PushItemWidth(-190.0f);
    DrawTransform(node.GetTransform());
    const auto& components = node.Components();
    // Drawing a component can enable or disable it or write its fields, so this list too is walked
    // by index with a fixed count and a fresh size test.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) DrawComponent(*components[i]);
    ImGui::PopItemWidth();
}

// Shows the local fields through the table like those of other components, then the world values,
// which are worked out from the parents. The Transform must have a table containing localPosition
// and localEulerAngles, since both are dereferenced without a test.
void Inspector::DrawTransform(engine::Transform& transform) {
    if (!ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) return;
    const ComponentTable* table = FindTable(transform);
    ImGui::PushID(&transform);
    ImGui::TextDisabled("local");
    for (const Field& field : table->fields) DrawField(transform, field);
    ImGui::TextDisabled("world");
    engine::Vec3 position = transform.Position();
    if (ImGui::DragFloat3("position", &position.x, 0.01f)) {
        // The transform turns the world position into a local one, and that result is what gets
        // recorded, so the override is kept relative to the parent. Under an unrotated, unscaled
        // parent at x = 10, dragging the world x to 12 records a local x of 2. The angles below
        // work the same way.
        transform.SetPosition(position);
        Edit(transform, *table->FindField("localPosition"), 0, transform.LocalPosition());
    }
    engine::Vec3 angles = transform.EulerAngles();
    if (ImGui::DragFloat3("eulerAngles", &angles.x, 0.5f)) {
        transform.SetEulerAngles(angles);
        Edit(transform, *table->FindField("localEulerAngles"), 0, transform.LocalEulerAngles());
    }
    // World scale is printed as plain text and cannot be edited; the local fields above are the
    // place to change it.
    const engine::Vec3 scale = transform.LossyScale();
    ImGui::Text("lossyScale  %.3f  %.3f  %.3f", scale.x, scale.y, scale.z);
    ImGui::PopID();
}

void Inspector::DrawComponent(engine::Component& component) {
    ImGui::PushID(&component);
    const ComponentTable* table = FindTable(component);
    const std::string name = ComponentTypeName(component);
    // The overlap flag lets the checkbox drawn on top of the header's right end receive its own
    // clicks. Without it the header would take them and fold instead.
    const bool open = ImGui::CollapsingHeader(
        name.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
    ImGui::SameLine(ImGui::GetContentRegionMax().x - 24.0f);
    bool enabled = component.Enabled();
    // Like a node's active flag, this goes straight to the component and leaves no override. It
    // stays available when the header is folded or the type has no table.
    if (ImGui::Checkbox("##enabled", &enabled)) component.SetEnabled(enabled);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("enabled");
    if (open) {
        if (table == nullptr) {
            ImGui::TextDisabled("no tuning fields known for this type");
        } else {
            // The state function is optional; where a table has one, its text is shown as a single
            // line above the fields.
            if (table->state != nullptr) {
                ImGui::TextColored(ImVec4(0.6f, 0.85f, 1.0f, 1.0f), "%s",
                                   table->state(component).c_str());
            }
            for (const Field& field : table->fields) DrawField(component, field);
        }
    }
    ImGui::PopID();
}

void Inspector::DrawField(engine::Component& component, const Field& field) {
    // The field's name goes on the ID stack, so equal inner labels such as "list" or "[0]" in two
    // fields of a component do not clash.
    ImGui::PushID(field.name);
    if (field.IsList()) {
        const std::size_t count = field.Count(component);
        // The constant "list" is the node's ID and the formatted text is just what is shown, so a
        // list stays unfolded when its count changes.
        if (ImGui::TreeNode("list", "%s (%zu)", field.name, count)) {
            Help(field);
            for (std::size_t i = 0; i < count; ++i) {
                ImGui::PushID(static_cast<int>(i));
                char label[32];
                // 32 bytes hold the longest label: 20 digits for a 64-bit index, two brackets and
                // the ending zero.
                std::snprintf(label, sizeof label, "[%zu]", i);
                DrawValue(component, field, i, label);
                ImGui::PopID();
            }
            ImGui::TreePop();
        } else {
            Help(field);
        }
    } else {
        DrawValue(component, field, 0, field.name);
    }
    ImGui::PopID();
}

void Inspector::DrawValue(engine::Component& component, const Field& field, std::size_t index,
                          const char* label) {
    // The value is read afresh in each frame and the widget works on a copy, which is passed to
    // Edit when the widget reports a change. The variant must hold the type that the field's kind
    // calls for, as std::get throws otherwise; enums travel as int, texts and references as
    // string.
    const FieldValue value = ReadField(component, field, index);
    const bool bounded = Bounded(field);
    // The clamp flag makes typed numbers obey the limits as well as dragged ones. With an open end
    // it is left off, so a typed number goes to Edit as entered.
    const ImGuiSliderFlags clamp = bounded ? ImGuiSliderFlags_AlwaysClamp : 0;
    switch (field.kind) {
        case FieldKind::Bool: {
            bool b = std::get<bool>(value);
            if (ImGui::Checkbox(label, &b)) Edit(component, field, index, b);
            break;
        }
        case FieldKind::Int: {
            int i = std::get<int>(value);
            // An open end becomes the int range's own end. The cast drops any fraction, so a
            // minimum of 2.5 gives 2. The speed of 0.2 means about five pixels of travel for a
            // step of one.
            const int lo = std::isfinite(field.minimum) ? static_cast<int>(field.minimum) : INT_MIN;
            const int hi = std::isfinite(field.maximum) ? static_cast<int>(field.maximum) : INT_MAX;
            if (ImGui::DragInt(label, &i, 0.2f, lo, hi, "%d", ImGuiSliderFlags_AlwaysClamp)) {
                Edit(component, field, index, i);
            }
            break;
        }
        case FieldKind::Mask: {
            std::uint32_t m = std::get<std::uint32_t>(value);
            // Shown and typed as eight hexadecimal digits, so 15 reads 0000000F. The null steps
            // leave out the plus and minus buttons, which would make little sense for a set of
            // bits.
            if (ImGui::InputScalar(label, ImGuiDataType_U32, &m, nullptr, nullptr, "%08X",
                                   ImGuiInputTextFlags_CharsHexadecimal)) {
                Edit(component, field, index, m);
            }
            break;
        }
        case FieldKind::Float: {
            float f = std::get<float>(value);
            if (ImGui::DragFloat(label, &f, Speed(field, f), Low(field), High(field), "%.4g",
                                 clamp)) {
                Edit(component, field, index, f);
            }
            break;
        }
        case FieldKind::Vec2: {
            engine::Vec2 v = std::get<engine::Vec2>(value);
            // One speed serves both numbers, so it is taken from the larger magnitude: for (0, 50)
            // without limits each moves by 0.5 per pixel. DragFloat2 writes through the address of
            // x and relies on y following it in memory; Vec3 and Color are used the same way.
            if (ImGui::DragFloat2(label, &v.x, Speed(field, std::max(std::abs(v.x), std::abs(v.y))),
                                  Low(field), High(field), "%.4g", clamp)) {
                Edit(component, field, index, v);
            }
            break;
        }
        case FieldKind::Vec3: {
            engine::Vec3 v = std::get<engine::Vec3>(value);
            const float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
            if (ImGui::DragFloat3(label, &v.x, Speed(field, largest), Low(field), High(field),
                                  "%.4g", clamp)) {
                Edit(component, field, index, v);
            }
            break;
        }
        case FieldKind::Color: {
            engine::Color c = std::get<engine::Color>(value);
            ImGuiColorEditFlags flags = ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaBar;
            // Written as a negation so that a NaN maximum, like an infinite one, also counts as
            // above 1 and lifts the widget's limit of 0 to 1.
            if (!(field.maximum <= 1.0)) flags |= ImGuiColorEditFlags_HDR;
            if (ImGui::ColorEdit4(label, &c.r, flags)) {
                // ColorEdit4 takes no limits of its own, so the minimum is applied to each channel
                // here: with a minimum of 0, -0.2 becomes 0. Without a minimum Low gives the
                // lowest float and nothing changes.
                c.r = std::max(c.r, Low(field));
                c.g = std::max(c.g, Low(field));
                c.b = std::max(c.b, Low(field));
                c.a = std::max(c.a, Low(field));
                Edit(component, field, index, c);
            }
            break;
        }
        case FieldKind::Enum: {
            const int current = std::get<int>(value);
            // Keeps enumName from being asked about a number outside 0 to enumCount - 1. With
            // three names a stored 3 shows as "?", and a valid entry can still be picked from the
            // list.
            const bool named = current >= 0 && current < field.enumCount;
            if (ImGui::BeginCombo(label, named ? field.enumName(current) : "?")) {
                for (int v = 0; v < field.enumCount; ++v) {
                    if (ImGui::Selectable(field.enumName(v), v == current)) {
                        Edit(component, field, index, v);
                    }
                }
                ImGui::EndCombo();
            }
            break;
        }
        // These two kinds are for reading only, so nothing here calls Edit.
        case FieldKind::Text:
        case FieldKind::Reference: {
            const std::string& text = std::get<std::string>(value);
            ImGui::LabelText(label, "%s", text.c_str());
            break;
        }
    }
    // Depends on the case above having just drawn its widget; anything drawn in between would take
    // over the tooltip.
    Help(field);
}

// --- Game ----------------------------------------------------------------------------------

void Inspector::DrawGame(engine::Engine& engine) {
    // Read when the tab is drawn, so the cost is paid just while it is showing. The money,
    // counters and routines further down are printed with or without a manager.
    const GameView view = watch_.Read(engine);
    if (!view.hasManager) {
        ImGui::TextDisabled("This scene has no game manager.");
    } else {
        ImGui::Text("Manager: %s, %zu finds in play", view.managerState.c_str(), view.finds);
        Heading("Stage");
        if (view.stage.empty()) {
            ImGui::TextDisabled("between stages");
        } else {
            ImGui::Text("%d  %s", view.stageIndex, view.stage.c_str());
            ImGui::TextColored(ImVec4(0.6f, 0.85f, 1.0f, 1.0f), "%s", view.stageState.c_str());
        }
        Heading("Find");
        if (view.find.empty()) {
            ImGui::TextDisabled("none on its road");
        } else {
            ImGui::Text("%s, worth %d", view.find.c_str(), view.findValue);
            for (const GameView::Stage& stage : view.stages) {
                ImGui::TextColored(StatusColor(stage.status), "%-14s %d  %s", stage.name.c_str(),
                                   stage.stageIndex, ToString(stage.status));
            }
        }
    }
    Heading("Money and saved counters");
    ImGui::Text("money (manager) %d", view.money);
    ImGui::Text("saved: Stage %d, Level %d, Money %d", view.savedStage, view.savedLevel,
                view.savedMoney);
    Heading("Running");
    ImGui::Text("%zu tweens live", view.tweens);
    std::size_t routines = 0;
    // Names holds one entry for each running instance, so two components with 2 and 1 entries
    // print as 3 routines on 2 components.
    for (const auto& owner : view.routines) routines += owner.names.size();
    ImGui::Text("%zu routines on %zu components", routines, view.routines.size());
    for (const auto& owner : view.routines) {
        if (ImGui::TreeNode(owner.owner.c_str(), "%s (%zu)", owner.owner.c_str(),
                            owner.names.size())) {
            for (const std::string& name : owner.names) ImGui::BulletText("%s", name.c_str());
            ImGui::TreePop();
        }
    }
}

// --- Physics -------------------------------------------------------------------------------

void Inspector::DrawPhysics(engine::Engine& engine) {
    // These boxes set the flags that DrawOverlay reads. Draw calls the overlay before the window,
    // so a change is seen one frame later.
    ImGui::Checkbox("colliders and overlaps", &showColliders_);
    ImGui::SameLine();
    ImGui::Checkbox("recent casts", &showCasts_);
    // A new WireKind needs an entry here as well as a colour in WireColor, or the overlay shows
    // lines that the legend does not explain.
    static constexpr std::pair<WireKind, const char*> kLegend[] = {
        {WireKind::Static, "static"},           {WireKind::Kinematic, "kinematic"},
        {WireKind::Dynamic, "dynamic"},         {WireKind::Trigger, "trigger"},
        {WireKind::Overlapping, "overlapping"}, {WireKind::Cast, "cast"},
        {WireKind::CastHit, "hit and normal"},
    };
    for (std::size_t i = 0; i < std::size(kLegend); ++i) {
        if (i > 0) ImGui::SameLine();
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(WireColor(kLegend[i].first)), "%s",
                           kLegend[i].second);
    }
    engine::PhysicsWorld* world = engine.FindSystem<engine::PhysicsWorld>();
    if (world == nullptr) {
        ImGui::TextDisabled("Nothing in this scene takes part in physics.");
        return;
    }
    ImGui::Text("%zu colliders, %zu bodies, %zu overlaps", world->ColliderCount(),
                world->BodyCount(), world->OverlapCount());
    Heading("Overlapping now");
    // The vector is a member so that its storage can be reused from frame to frame. The list is
    // shown whether or not the overlay's boxes are ticked.
    world->CollectOverlaps(pairs_);
    for (const engine::ColliderPair& pair : pairs_) {
        ImGui::BulletText("%s  -  %s", ReferenceName(pair.a.GetObject()).c_str(),
                          ReferenceName(pair.b.GetObject()).c_str());
    }
    if (pairs_.empty()) ImGui::TextDisabled("none");
    Heading("Recent casts, newest first");
    const engine::CastLog& log = world->RecentCasts();
    // Ages are unsigned differences from this count, so a cast may not carry a later frame than
    // the engine's: 1200 - 1195 reads as 5 frames ago.
    const std::uint64_t frame = engine.GetTime().frameCount;
    for (std::size_t i = 0; i < log.Count(); ++i) {
        const engine::CastRecord& cast = log.Recent(i);
        const char* kind = cast.kind == engine::CastRecord::Kind::Ray ? "ray" : "sphere";
        // The hit's collider and distance exist just in this branch; a miss reports how far the
        // cast reached instead.
        if (cast.hit) {
            ImGui::BulletText(
                "%s from (%.2f, %.2f, %.2f): %s at %.3f m, %llu frames ago", kind, cast.origin.x,
                cast.origin.y, cast.origin.z, ReferenceName(cast.hit->collider.GetObject()).c_str(),
                cast.hit->distance, static_cast<unsigned long long>(frame - cast.frame));
        } else {
            ImGui::BulletText("%s from (%.2f, %.2f, %.2f): nothing within %.3g m, %llu frames ago",
                              kind, cast.origin.x, cast.origin.y, cast.origin.z, cast.maxDistance,
                              static_cast<unsigned long long>(frame - cast.frame));
        }
    }
    if (log.Count() == 0) ImGui::TextDisabled("none since the inspector opened");
}

// --- Time ----------------------------------------------------------------------------------

void Inspector::DrawTime(engine::Engine& engine) {
    const engine::Time& time = engine.GetTime();
    if (heldByApp_) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f),
                           "The game's options (Escape) hold the game: nothing steps, single "
                           "steps wait until they close");
    }
    if (ImGui::Button(time_.Paused() ? "Resume" : "Pause")) time_.SetPaused(!time_.Paused());
    ImGui::SameLine();
    // Paused is asked again after the button above, so pressing Pause enables the step buttons
    // within the same frame. They leave a request with time_, which StepGame passes to the engine
    // when the app next asks for a step.
    ImGui::BeginDisabled(!time_.Paused());
    if (ImGui::Button("Step frame")) time_.StepFrame();
    ImGui::SameLine();
    if (ImGui::Button("Step physics")) time_.StepPhysics();
    ImGui::EndDisabled();
    float scale = time.timeScale;
    ImGui::SetNextItemWidth(200);
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) engine.SetTimeScale(scale);
    ImGui::SameLine();
    if (ImGui::SmallButton("1x")) engine.SetTimeScale(1.0f);
    ImGui::Text("frame %llu, %.2f s game time (%.2f s real), %llu physics steps",
                static_cast<unsigned long long>(time.frameCount), time.time, time.unscaledTime,
                static_cast<unsigned long long>(time.fixedStepCount));
    Heading("Frame time");
    DrawFrameGraph();
}

// Draws each recorded frame as a stacked bar, with the frame budget as a line across, and lists
// the mean times below in the same colours.
void Inspector::DrawFrameGraph() {
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = 120.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height),
                        IM_COL32(20, 22, 28, 255));
    const double frameBudget = 1.0 / 60.0;
    // The scale reaches at least 1.25 budgets, about 20.8 ms, so the line stays in view and an
    // empty history cannot cause a division by zero. With a longest frame of 10 ms the line stands
    // 96 units up out of 120; with 40 ms it stands at 50.
    const double top = std::max(history_.LongestTotal(), frameBudget * 1.25);
    const float perSecond = height / static_cast<float>(top);
    const std::size_t count = history_.Count();
    const float barWidth = width / static_cast<float>(FrameHistory::kFrames);
    for (std::size_t i = 0; i < count; ++i) {
        const FrameHistory::Frame& frame = history_.At(i);
        // Bars are set against the right edge and the highest index comes last. With three frames
        // they start 3, 2 and 1 bar widths from the right, and the space to the left fills as the
        // history grows.
        const float x = origin.x + width - static_cast<float>(count - i) * barWidth;
        float y = origin.y + height;
        // Runs one step past the phases: that last round stands for the drawing time, which is
        // kept apart from the engine's phases.
        for (std::size_t p = 0; p <= engine::kEnginePhaseCount; ++p) {
            const double seconds =
                p < engine::kEnginePhaseCount ? frame.phases.seconds[p] : frame.drawSeconds;
            const float h = static_cast<float>(seconds) * perSecond;
            if (h <= 0.0f) continue;
            // Each part sits on the one before, and y falls because screen coordinates grow
            // downwards. Bars are at least one unit wide so that they still show in a narrow
            // panel, where they may overlap.
            list->AddRectFilled(ImVec2(x, y - h), ImVec2(x + std::max(barWidth, 1.0f), y),
                                PhaseColor(p));
            y -= h;
        }
    }
    const float budgetY = origin.y + height - static_cast<float>(frameBudget) * perSecond;
    list->AddLine(ImVec2(origin.x, budgetY), ImVec2(origin.x + width, budgetY),
                  IM_COL32(255, 255, 255, 90));
    // Shapes added to a draw list take up no room in the layout, so this reserves the graph's area
    // and keeps the text below from landing on it.
    ImGui::Dummy(ImVec2(width, height));
    ImGui::TextDisabled("line: 16.7 ms (60 frames per second); top %.1f ms", top * 1000.0);
    const FrameHistory::Frame mean = history_.Average();
    ImGui::Text("mean of the last %zu frames: %.3f ms", count, mean.Total() * 1000.0);
    for (std::size_t p = 0; p < engine::kEnginePhaseCount; ++p) {
        Milliseconds(engine::ToString(static_cast<engine::EnginePhase>(p)), mean.phases.seconds[p],
                     PhaseColor(p));
    }
    // This share is the renderer's time plus the inspector's own drawing from the frame before, as
    // Draw adds them up.
    Milliseconds("Drawing", mean.drawSeconds, PhaseColor(engine::kEnginePhaseCount));
}

// --- Tuning --------------------------------------------------------------------------------

void Inspector::DrawTuning() {
    const TuningOverrides& overrides = tuning_.Overrides();
    std::string why;
    // An empty path means there is no place to write to; the reason is then in why and takes the
    // place of the button.
    const std::filesystem::path path = tuning_.SavePath(why);
    ImGui::TextWrapped(
        "Every field edited here is kept as an override and applied again "
        "whenever the scene is built.");
    ImGui::Text("%zu overrides", overrides.Overrides().size());
    if (path.empty()) {
        ImGui::TextWrapped("%s", why.c_str());
    } else {
        ImGui::TextWrapped("file: %s", path.string().c_str());
        if (ImGui::Button("Write the tuning file")) {
            std::string message;
            tuning_.Save(message);
            // Success and failure messages alike go to status_, so the result of a save also
            // appears in the details of the Scene tab until the next edit replaces or clears it.
            status_ = message;
        }
    }
    if (!status_.empty()) ImGui::TextWrapped("%s", status_.c_str());
    ImGui::Separator();
    for (const TuningOverride& o : overrides.Overrides()) {
        ImGui::BulletText("%s %s.%s", o.node.c_str(), o.component.c_str(), o.field.c_str());
    }
}

}  // namespace app::inspector
