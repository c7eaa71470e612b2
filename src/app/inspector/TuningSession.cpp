/*
 * Carries one set of overrides through a run: Load takes them from a file, the callback made by
 * Finisher applies them to each scene it is handed, and Save writes them out again. The callback
 * records the problems of its first call in the session, so FirstBuildError has something to
 * report only after that call.
 */
#include "app/inspector/TuningSession.h"

#include <system_error>

#include "content/AssetDirectory.h"
#include "engine/services/Log.h"

namespace app::inspector {
namespace {

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    // On Linux this link leads to the running executable. The error_code overload reports a failed
    // lookup through `error` instead of throwing, and the result is then an empty path.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

bool TuningSession::Load(const std::filesystem::path& file, std::string& error) {
    TuningLoadResult result = TuningOverrides::Load(file);
    if (!result.tuning) {
        error = result.error;
        return false;
    }
    // Both members change only once the file has loaded, so a failed Load leaves the earlier
    // overrides and path in place.
    overrides_ = std::move(*result.tuning);
    file_ = file;
    return true;
}

std::function<void(engine::Scene&)> TuningSession::Finisher(engine::Log& log) {
    // The callback holds the session and the log by reference, so both must stay alive, at the
    // same address, for as long as it can be called.
    return [this, &log](engine::Scene& scene) {
        const bool first = builds_++ == 0;
        std::vector<std::string> problems = overrides_.ApplyTo(scene);
        if (first) {
            firstProblems_ = std::move(problems);
            return;
        }
        for (const std::string& problem : problems) log.Warning("tuning: " + problem);
    };
}

std::string TuningSession::FirstBuildError() const {
    if (firstProblems_.empty()) return {};
    std::string line = file_.string() + ": " + firstProblems_.front();
    // With three problems the line quotes the first and ends in "(and 2 more)".
    if (firstProblems_.size() > 1) {
        line += " (and " + std::to_string(firstProblems_.size() - 1) + " more)";
    }
    return line;
}

std::filesystem::path TuningSession::SavePath(std::string& why) const {
    if (!file_.empty()) return file_;
    const content::AssetDirectoryResult assets =
        content::FindAssetDirectory(content::DefaultAssetSearch(assets_, ProgramDirectory()));
    if (!assets.directory) {
        why = "no assets directory to keep it beside the catalogue (" + assets.error +
              "); start with --tuning FILE";
        return {};
    }
    return *assets.directory / "tuning.json";
}

bool TuningSession::Save(std::string& message) const {
    std::string why;
    const std::filesystem::path path = SavePath(why);
    if (path.empty()) {
        message = why;
        return false;
    }
    if (!overrides_.Save(path, message)) return false;
    message = "wrote " + std::to_string(overrides_.Overrides().size()) + " overrides to " +
              path.string() + " (load it with --tuning " + path.string() + ")";
    return true;
}

}  // namespace app::inspector
