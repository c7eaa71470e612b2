/*
 * Keeps the options in a file: the constructor reads it once and Save replaces it when something
 * has changed. A file that is too big or has bad contents is renamed out of the way, while one
 * that cannot be read at all stays where it is with the reason in problem_. saved_ and
 * fileMatches_ together record what the file is known to hold, which lets Save skip needless
 * writes.
 */
#include "app/options/OptionsFile.h"

#include <system_error>
#include <utility>

#include "engine/services/DataDirectory.h"
#include "engine/services/Log.h"

namespace app {
OptionsFile::OptionsFile(std::filesystem::path directory, engine::Log& log)
    : directory_(std::move(directory)), log_(log) {
    // With no directory path_ stays empty and nothing is read.
    if (directory_.empty()) return;
    path_ = directory_ / kFileName;
    Read();
}

void OptionsFile::Read() {
    const engine::SmallFile file = engine::ReadSmallFile(path_, kMaximumFileBytes);
    switch (file.outcome) {
        case engine::SmallFile::Outcome::Missing:
            // A missing file is no problem: nothing is logged and problem_ stays unset.
            return;
        case engine::SmallFile::Outcome::Unusable:
            problem_ = file.problem;
            log_.Error("options: " + problem_ + "; it is not read, and options are kept in memory");
            return;
        case engine::SmallFile::Outcome::Unreadable:
            problem_ = "cannot read " + engine::QuotedPath(path_) + " (" + file.problem + ")";
            log_.Error("options: " + problem_ +
                       "; the file is left as it is and options are kept in memory");
            return;
        case engine::SmallFile::Outcome::TooBig:
            SetAside("the file is " + std::to_string(file.bytes) + " bytes, more than the " +
                     std::to_string(kMaximumFileBytes / 1024) + " KiB an options file may hold");
            return;
        case engine::SmallFile::Outcome::Read:
            break;
    }
    OptionsParse parse = ParseOptions(file.text);
    if (!parse.whole.empty()) {
        SetAside(parse.whole);
        return;
    }
    // Taken over before the faults are looked at, so one bad value does not cost the others: a
    // file with a bad volume and muted true still loads as muted, with the default volume.
    loaded_ = parse.options;
    unknown_ = std::move(parse.unknown);
    if (!parse.faults.empty()) {
        std::string faults;
        for (const std::string& fault : parse.faults) {
            if (!faults.empty()) faults += "; ";
            faults += fault;
        }
        SetAside(faults + "; the other options are kept");
        // Returns before fileMatches_ is set, because the file has been moved away or still holds
        // the bad value; it must not count as matching loaded_.
        return;
    }
    saved_ = loaded_;
    fileMatches_ = true;
}

void OptionsFile::SetAside(const std::string& problem) {
    const std::filesystem::path aside = engine::AsideName(path_);
    std::error_code ec;
    if (!aside.empty()) std::filesystem::rename(path_, aside, ec);
    // Both conditions are needed: with no free name the rename is never tried, so `ec` stays
    // clear.
    if (aside.empty() || ec) {
        problem_ = engine::QuotedPath(path_) + " is unusable (" + problem +
                   ") and could not be moved aside" +
                   (aside.empty() ? std::string(": no free name was found")
                                  : " to " + engine::QuotedPath(aside) + " (" + ec.message() + ")");
        log_.Error("options: " + problem_ + "; it is left as it is and options are kept in memory");
        return;
    }
    engine::SyncDirectory(directory_);
    // A successful move is only a warning and leaves problem_ alone, unlike the failure above.
    log_.Warning("options: " + engine::QuotedPath(path_) + " is unusable (" + problem +
                 "); moved it to " + engine::QuotedPath(aside));
}

bool OptionsFile::Save(const GameOptions& options) {
    if (!Persistent()) return false;
    // Equal options are enough only when the file is known to hold saved_; otherwise they are
    // written even if nothing changed.
    if (fileMatches_ && options == saved_) return true;
    std::string failure = engine::CreateDataDirectory(directory_);
    // The file is written only if the directory step reported nothing. Both steps report through
    // `failure`, so one check below covers them.
    if (failure.empty()) {
        engine::ReplaceFileAtomically(path_, FormatOptions(options, unknown_), failure);
    }
    if (!failure.empty()) {
        problem_ = "cannot save " + engine::QuotedPath(path_) + " (" + failure + ")";
        log_.Error("options: " + problem_ + "; options are kept in memory from now on");
        return false;
    }
    // Recorded only after a successful write, so a failed one never marks the new options as being
    // on disk.
    saved_ = options;
    fileMatches_ = true;
    return true;
}

}  // namespace app
