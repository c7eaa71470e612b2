/*
 * Builds the text that fault lines are made of. A site's description combines the node path with
 * the dynamic type name, while an exception's text is worked out on its own; no state is kept
 * between calls.
 */
#include "engine/runtime/Faults.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

std::string NodePath(const Node& node) {
    std::vector<const Node*> chain;
    for (const Node* n = &node; n != nullptr; n = n->ParentNode()) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Tests the text, not the position, so a root with an empty name adds no leading slash.
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

std::string TypeName(const Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with std::free, not delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string DescribeSite(const Object& site) {
    if (const auto* component = dynamic_cast<const Component*>(&site)) {
        return NodePath(component->GetNode()) + " (" + TypeName(site) + ")";
    }
    if (const auto* node = dynamic_cast<const Node*>(&site)) return NodePath(*node);
    return TypeName(site);
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        // Rethrowing a null exception_ptr is undefined, so null skips the throw and falls through
        // to the last return.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
    return "no exception";
}

}  // namespace engine
