#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/AutoplayRun.h"
#include "app/HeadlessLoop.h"
#include "app/RunInput.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/Services.h"
#include "app/StopSignals.h"
#include "app/icon/GamePictures.h"
#include "app/inspector/TuningSession.h"
#include "engine/runtime/Engine.h"

namespace {

void Say(const std::string& line) {
    std::fprintf(stderr, "seafinds: %s\n", line.c_str());
}

int RunHeadless(const app::AppOptions& options, const app::DataLocation& data,
                const app::SceneChoice& scenes, app::RunInput& input) {
    // --tuning FILE: a file that cannot be used stops the run before the engine starts, and
    // so does an override the first build of the scene has no place for.
    app::inspector::TuningSession tuning;  // outlives the engine, whose scene builder uses it
    if (std::string error; !options.tuningPath.empty() && !tuning.Load(options.tuningPath, error)) {
        Say(error);
        return app::kExitCannotStart;
    }
    const auto engine = app::CreateEngine(options, data);
    const bool playable = app::StartScenes(*engine, scenes, tuning.Finisher(engine->Log()));
    if (!tuning.FirstBuildProblems().empty()) {
        Say(tuning.FirstBuildError());
        return app::kExitCannotStart;
    }
    if (!playable) {
        Say(app::kHarbourRefused);
        return app::kExitCannotStart;
    }
    std::unique_ptr<autoplay::Bot> bot;
    if (options.autoplay) {
        bot = app::MakeBot(options, *options.seed, stdout);
        input.SetBot(bot.get());
    }
    std::optional<std::uint64_t> frames;
    if (options.frames) frames = static_cast<std::uint64_t>(*options.frames);
    if (input.Replaying()) frames = input.ReplayFrames();
    if (!frames && !bot) Say("running headless until interrupted (Ctrl+C or SIGTERM stops it)");
    const app::HeadlessRun run = app::RunHeadless(*engine, frames, options.width, options.height,
                                                  app::StopSignal(), input.Hooks(), input.Timer());
    if (run.stopSignal != 0) Say(app::HeadlessSummary(run));
    if (run.faults > 0) Say(app::FaultsLine(run));
    if (bot) {
        std::printf("%s\n", bot->SummaryLine().c_str());
        if (!bot->Stuck().empty() && run.faults == 0) {
            Say("autoplay: " + bot->Stuck());
            return app::kExitFaults;
        }
    }
    return app::HeadlessExitCode(run, frames.has_value());
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a stop signal is never lost and SDL leaves the signals alone.
    app::InstallStopSignalHandlers();

    const app::CommandLineResult commandLine = app::ParseCommandLine(argc, argv);
    std::fputs(commandLine.output.c_str(), stdout);
    std::fputs(commandLine.errors.c_str(), stderr);
    if (!commandLine.options) return commandLine.exitCode;
    // The bot plays with the run's seed: a fresh one is fixed (and said) here, once.
    app::AppOptions options = commandLine.options->autoplay
                                  ? app::WithSeed(*commandLine.options, Say)
                                  : *commandLine.options;

    // The icon is drawn without a window, a GPU or a data directory (at build time).
    if (options.RendersIcon()) {
        std::string error = app::ScreenshotPathProblem(options.iconPath);
        if (error.empty() && app::WriteGameIcon(options.iconPath, options.iconSize, error)) {
            return app::kExitOk;
        }
        Say("--render-icon: " + error);
        return app::kExitCannotStart;
    }

    // A replay is its recording's run: the seed, the screen and the start come from it.
    app::RunInput input;
    if (std::string error; !input.LoadReplay(options, error)) {
        Say(error);
        return app::kExitCannotStart;
    }

    // The finds are read before anything else starts: a broken catalogue stops the game
    // with the loader's message, a start it cannot open is a bad command line.
    const app::SceneChoiceResult scenes = app::ChooseScenes(options, app::ExecutableDirectory());
    if (!scenes.choice) {
        Say(scenes.error);
        return scenes.exitCode;
    }

    // What can be checked before anything is drawn, is.
    app::DataLocation data = app::ResolveDataDirectory(options);
    if (data.named && !data.problem.empty()) {
        Say("--data-dir cannot be used: " + data.problem);
        return app::kExitCannotStart;
    }
    if (options.TakesScreenshot()) {
        if (const std::string problem = app::ScreenshotPathProblem(options.screenshotPath);
            !problem.empty()) {
            Say("screenshot: " + problem);
            return app::kExitCannotStart;
        }
    }

    if (std::string error; !input.OpenRecording(options, error)) {
        Say(error);
        return app::kExitCannotStart;
    }

    if (options.headless) return input.Finish(RunHeadless(options, data, *scenes.choice, input));
    std::unique_ptr<autoplay::Bot> bot;
    if (options.autoplay) {
        bot = app::MakeBot(options, *options.seed, stdout);
        input.SetBot(bot.get());
    }
    app::App game(options, std::move(data), *scenes.choice, nullptr, input.Hooks());
    game.SetFrameTimer(input.Timer(), input.Replaying());
    const int code = input.Finish(game.Run());
    if (bot) std::printf("%s\n", bot->SummaryLine().c_str());
    return code;
}
