// A build without the inspector (SEAFINDS_INSPECTOR=OFF): nothing of ImGui is linked.
#include "app/inspector/InspectorHook.h"

namespace app::inspector {

std::unique_ptr<InspectorHook> MakeInspector(TuningSession& /*tuning*/, bool /*openAtStart*/) {
    return nullptr;
}

}  // namespace app::inspector
