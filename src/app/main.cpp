#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "app/inspector/TuningSession.h"
#include "engine/runtime/Engine.h"

int main(int argc, char** argv) {
    const app::CommandLineResult commandLine = app::ParseCommandLine(argc, argv);
    std::fputs(commandLine.output.c_str(), stdout);
    std::fputs(commandLine.errors.c_str(), stderr);
    if (!commandLine.options) return commandLine.exitCode;
    const app::AppOptions& options = *commandLine.options;

    if (options.headless) {
        app::inspector::TuningSession tuning;  // outlives the engine, whose builder uses it
        std::string error;
        if (!options.tuningPath.empty() && !tuning.Load(options.tuningPath, error)) {
            std::fprintf(stderr, "seafinds: %s\n", error.c_str());
            return 1;
        }
        const auto engine = app::CreateEngine(options);
        app::StartScenes(*engine, tuning.Finisher(engine->Log()));
        if (!tuning.FirstBuildProblems().empty()) {
            std::fprintf(stderr, "seafinds: %s\n", tuning.FirstBuildError().c_str());
            return 1;
        }
        return app::RunHeadless(*engine, options.frames, options.width, options.height);
    }
    app::App game(options);
    return game.Run();
}
