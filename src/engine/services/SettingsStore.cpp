/*
 * Stores integers by key, either in memory or mirrored to a JSON file. The file store loads in its
 * constructor: it reads and parses the file, sets unusable content aside, then checks the
 * directory. Later changes go from SetInt to Save, which rewrites the whole file. Failures that
 * rule out saving meet in Unusable, which fills problem_; from then on Persistent() is false and
 * Save writes nothing, while lookups and changes go on in values_.
 */
#include "engine/services/SettingsStore.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "engine/services/DataDirectory.h"
#include "engine/services/JsonText.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.json";

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The unsigned test comes first because the library also counts unsigned values as integers, and a
// huge one would wrap when read as int64. 2147483647 fits and 2147483648 does not; 3.0 is a
// floating-point number and is refused.
bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= INT_MAX;
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX;
    }
    return false;
}

// What reading a settings file found wrong with it.
struct ParseFaults {
    std::string whole;                // what makes the whole file unusable; empty if nothing
    std::vector<std::string> values;  // one line per key whose value was dropped
};

// Parses settings text into `values`: every key holding an integer that fits in 32 bits.
ParseFaults Parse(const std::string& text, std::map<std::string, int, std::less<>>& values) {
    ParseFaults faults;
    nlohmann::json document;
    faults.whole = ParseJsonObject(text, document, "an object of integers");
    // With a fault in the whole text, `values` has not been touched.
    if (!faults.whole.empty()) return faults;
    for (const auto& [key, value] : document.items()) {
        if (FitsInt(value)) {
            // emplace would keep an entry already there, so `values` is expected to start empty,
            // as it does during construction.
            values.emplace(key, value.get<int>());
        } else {
            // {"Stage": 2.5} yields: key "Stage" holds 2.5, not an integer that fits in 32 bits.
            // JsonExcerpt shortens long keys and values.
            faults.values.push_back("key " + JsonExcerpt(nlohmann::json(key)) + " holds " +
                                    JsonExcerpt(value) + ", not an integer that fits in 32 bits");
        }
    }
    return faults;
}

}  // namespace

int MemorySettingsStore::GetInt(std::string_view key) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    // Counts calls that leave the value unchanged too, whereas FileSettingsStore skips the write
    // for those.
    ++writes_;
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

// An empty directory means the current one. path_ is initialised from directory_, so directory_
// must stay declared before it. The log is held by reference and must outlive the store.
FileSettingsStore::FileSettingsStore(std::filesystem::path directory, Log& log, Saving saving,
                                     UnsavedHandler onUnsaved)
    : directory_(directory.empty() ? std::filesystem::path(".") : std::move(directory)),
      path_(directory_ / kFileName),
      log_(log),
      saving_(saving),
      onUnsaved_(std::move(onUnsaved)) {
    // Loading can call onUnsaved before the constructor returns, so the handler must not rely on a
    // finished store.
    Load();
}

int FileSettingsStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

void FileSettingsStore::SetInt(std::string_view key, int value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        // Only an existing key can return early: setting an absent key to 0 still stores and saves
        // it, and HasKey turns true.
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    Save();
}

bool FileSettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void FileSettingsStore::Unusable(const std::string& reason) {
    // The first reason wins, which keeps the handler to a single call. problem_ is set before that
    // call, so Persistent() is already false inside the handler.
    if (!problem_.empty()) return;
    problem_ = reason;
    if (onUnsaved_) onUnsaved_(problem_);
}

void FileSettingsStore::Load() {
    // What the directory holds is read even where nothing can be written, so the player's
    // progress still shows.
    ReadFile();
    // ReadFile may have reported a fault already, including a failed Save after bad values; a
    // second error would add nothing.
    if (!problem_.empty()) return;
    // A directory fault is reported at load instead of at the first change, and the values just
    // read stay available.
    if (const std::string problem = DataDirectoryProblem(directory_); !problem.empty()) {
        log_.Error("settings: " + problem + "; settings are kept in memory only");
        Unusable(problem);
    }
}

void FileSettingsStore::ReadFile() {
    constexpr auto kLimit = static_cast<std::size_t>(kMaximumFileBytes);
    const SmallFile file = ReadSmallFile(path_, kLimit);
    switch (file.outcome) {
        case SmallFile::Outcome::Missing:
            return;  // nothing saved yet
        case SmallFile::Outcome::Unusable:
            log_.Error("settings: " + file.problem +
                       "; it is not read, and settings are kept in memory only");
            Unusable(file.problem);
            return;
        case SmallFile::Outcome::Unreadable: {
            const std::string problem = "cannot read " + Quoted(path_) + " (" + file.problem + ")";
            log_.Error("settings: " + problem +
                       "; the file is left as it is and settings are kept in memory only");
            Unusable(problem);
            return;
        }
        // Oversized files take the same path as unparsable ones. The message spells out 1 MiB, so
        // it must change together with kMaximumFileBytes.
        case SmallFile::Outcome::TooBig:
            MoveAside("the file is " + std::to_string(file.bytes) +
                      " bytes, more than the 1 MiB a settings file may hold");
            return;
        case SmallFile::Outcome::Read:
            break;
    }
    const ParseFaults faults = Parse(file.text, values_);
    // A whole-file fault leaves no good keys, so the file is moved; with bad values only, the good
    // keys are already in values_ and the file is copied instead.
    if (!faults.whole.empty()) {
        MoveAside(faults.whole);
    } else if (!faults.values.empty()) {
        SetAsideBadValues(file.text, faults.values);
    }
}

void FileSettingsStore::MoveAside(const std::string& problem) {
    values_.clear();
    // Unusable is not called here: Persistent() is already false with saving off, and the handler
    // stays silent.
    if (saving_ == Saving::Off) {
        log_.Warning("settings: " + Quoted(path_) + " is unusable (" + problem +
                     "); it is left as it is and settings start empty");
        return;
    }
    const std::filesystem::path aside = AsideName(path_);
    if (aside.empty()) {
        const std::string reason = Quoted(path_) + " is unusable (" + problem +
                                   ") and no free name was found to move it aside";
        log_.Error("settings: " + reason +
                   "; it is left as it is and settings start empty, in memory only");
        // Blocks later saves, which would otherwise overwrite the only copy of the player's file.
        Unusable(reason);
        return;
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing.
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        const std::string reason = Quoted(path_) + " is unusable (" + problem +
                                   ") and could not be moved aside to " + Quoted(aside) + " (" +
                                   ec.message() + ")";
        log_.Error("settings: " + reason +
                   "; it is left as it is and settings start empty, in memory only");
        Unusable(reason);
        return;
    }
    // problem_ stays empty on this path, so the next change writes a fresh settings.json.
    SyncDirectory(directory_);
    log_.Warning("settings: " + Quoted(path_) + " is unusable (" + problem + "); moved it to " +
                 Quoted(aside) + " and started from empty settings");
}

void FileSettingsStore::SetAsideBadValues(const std::string& original,
                                          const std::vector<std::string>& faults) {
    if (saving_ == Saving::Off) {
        for (const std::string& fault : faults) {
            log_.Warning("settings: " + Quoted(path_) + ": " + fault +
                         "; left out that key and kept the others");
        }
        return;
    }
    // The copy comes first: at every moment the original is either in settings.json or in
    // the copy beside it.
    const std::filesystem::path aside = AsideName(path_);
    // This text serves the case of an empty name, where the short circuit skips the write;
    // otherwise the write is handed `failure` for its own reason.
    std::string failure = "no free name was found";
    if (aside.empty() || !WriteFileDurably(aside, original, ExistingFile::Keep, failure)) {
        // Uses the first fault as the example, so `faults` must not be empty; ReadFile calls only
        // when it has some.
        const std::string reason = Quoted(path_) + " holds values that are not 32-bit integers (" +
                                   faults.front() + ") and a copy of it could not be set aside (" +
                                   failure + ")";
        log_.Error("settings: " + reason +
                   "; the file is left as it is and the other keys are kept in memory only");
        Unusable(reason);
        return;
    }
    SyncDirectory(directory_);
    for (const std::string& fault : faults) {
        log_.Warning("settings: " + Quoted(path_) + ": " + fault +
                     "; dropped that key, kept the others and saved the original as " +
                     Quoted(aside));
    }
    // Rewrites the file from the good keys alone, so the same bad keys are not reported at the
    // next load.
    Save();
}

bool FileSettingsStore::Save() {
    if (!Persistent()) return false;

    // Starts as an explicit object, so an empty map is written as {} and not null, which the next
    // load would reject.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    // Two-space indent and a final newline; the replace handler keeps a key with broken UTF-8 from
    // throwing.
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Made on the first save, and again if it was removed while the game ran.
    std::string failure = CreateDataDirectory(directory_);
    // If the directory could not be made, the replace is skipped and `failure` keeps the
    // directory's reason.
    const bool written = failure.empty() && ReplaceFileAtomically(path_, text, failure);
    if (!written) {
        const std::string reason =
            "cannot write to data directory " + Quoted(directory_) + " (" + failure + ")";
        log_.Error("settings: " + reason + "; settings are kept in memory only from now on");
        // One failed save ends saving for this store's lifetime: later calls return at the top, so
        // the error is logged once.
        Unusable(reason);
        return false;
    }
    return true;
}

}  // namespace engine
