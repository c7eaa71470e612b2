#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/runtime/Engine.h"

namespace engine {

class Node;
class Object;

// Game code the engine calls (component hooks, routine steps, tween and button callbacks,
// pointer and animation-event handlers, scene builders) runs through CallGameCode: an
// exception escaping it is a fault of the game, logged as one error line and counted by
// the engine, and goes no further, so the rest of the frame is carried out.
//
// The line reads "fault in <what>[ "<name>"][ of <node path> (<type>)]: <message>", e.g.
//   fault in routine "ActivateRoutine" of Stages/Chiseling (game::Chiseling): no find
// `site` is the object the code belongs to (a component, or a node); nullptr names none.
template <class F>
bool CallGameCode(Engine& engine, const Object* site, std::string_view what, std::string_view name,
                  F&& call) {
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        engine.ReportFault(site, what, name, std::current_exception());
        return false;
    }
}

// "Root/Child/Node": the names from the root down to the node.
std::string NodePath(const Node& node);
// The class name of the object's own (dynamic) type, as written in the code:
// "game::Magnet".
std::string TypeName(const Object& object);
// "Root/Child/Node (game::Magnet)" for a component, "Root/Child/Node" for a node.
std::string DescribeSite(const Object& site);
// What an exception says: what() of a std::exception, else a note that it was none.
std::string DescribeException(const std::exception_ptr& error);

}  // namespace engine
