/*
 * Checks how pixels become a PNG file and what is left on disk when that fails. WritePng does the
 * whole job in one call, while PngFile splits it: Write fills a temporary file beside the target
 * and Commit gives the picture its real name, so an object dropped before Commit leaves nothing
 * behind. The system calls go through FileCalls, which lets a test make one of them fail, and
 * ScreenshotPathProblem judges a path without creating anything.
 */
#include "app/Screenshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// stb_image allocates the pixels, so they must go back through stbi_image_free; as a deleter this
// also runs when an ASSERT leaves the test early.
struct FreeImage {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Removes whatever an earlier run or loop pass left under this name, so that Entries lists only
// what the current one made.
fs::path Fresh(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("seafinds-screenshot-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows from the top: red, green, blue / white, black, half-transparent grey.
const std::vector<std::uint8_t> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                           255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

TEST(Screenshot, WritesAPngThatDecodesToTheSamePixels) {
    const fs::path dir = Fresh("decode");
    const fs::path path = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, 3, 2, kPixels, error)) << error;

    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which matches the RGBA
    // layout of kPixels.
    std::unique_ptr<stbi_uc, FreeImage> decoded(stbi_load(path.c_str(), &w, &h, &channels, 4));
    ASSERT_TRUE(decoded) << stbi_failure_reason();
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // The decoded buffer carries no length, so its end comes from kPixels: 3 x 2 pixels x 4
    // channels = 24 bytes. The grey pixel's alpha of 128 would come back as 255 if the file had
    // dropped transparency.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.get(), decoded.get() + kPixels.size()), kPixels);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shot.png"});
}

TEST(Screenshot, RefusesMismatchedPixelsAndReportsAnUnwritableFile) {
    std::string error;
    // 2 x 2 pixels x 4 channels need 16 bytes, so 15 is one short. The refusal has to come before
    // the file is created.
    EXPECT_FALSE(WritePng("never.png", 2, 2, std::vector<std::uint8_t>(15), error));
    EXPECT_THAT(error, HasSubstr("'never.png'"));
    EXPECT_THAT(error, HasSubstr("needs 16"));
    EXPECT_FALSE(fs::exists("never.png"));

    // An empty vector is the right size for 0 x 2 pixels, so a check of the byte count alone would
    // let this through.
    EXPECT_FALSE(WritePng("never.png", 0, 2, {}, error));
    EXPECT_THAT(error, HasSubstr("0 x 2"));

    const fs::path missing = fs::path(testing::TempDir()) / "no-such-directory" / "shot.png";
    // The size is right here (1 x 1 x 4 = 4), which leaves the absent folder as the cause, and the
    // message must carry the system's own reason.
    EXPECT_FALSE(WritePng(missing, 1, 1, std::vector<std::uint8_t>(4), error));
    EXPECT_THAT(error, HasSubstr(missing.string()));
    EXPECT_THAT(error, HasSubstr("No such file or directory"));
}

// The system's calls, except that writes after the first `goodBytes` fail with `error`
// (0: the write that crosses the limit comes up short and the next one writes nothing).
FileCalls DiskFillingUpAfter(std::size_t goodBytes, int error) {
    FileCalls calls = FileCalls::System();
    // On the heap because the lambda's captures are const and FileCalls is copied: the copies
    // share one count. A result therefore serves one file only, as the used-up room never comes
    // back.
    auto written = std::make_shared<std::size_t>(0);
    calls.write = [=](int fd, const void* data, std::size_t bytes) -> ssize_t {
        // The min keeps the unsigned subtraction from wrapping. With goodBytes 20, a first write
        // of 50 bytes stores 20, and the next call finds no room and fails.
        const std::size_t room = goodBytes - std::min(goodBytes, *written);
        if (room == 0) {
            if (error == 0) return 0;
            errno = error;
            return -1;
        }
        const ssize_t n = ::write(fd, data, std::min(bytes, room));
        // Counts what the system really accepted; a result of -1 cast to size_t would add a huge
        // number.
        if (n > 0) *written += static_cast<std::size_t>(n);
        return n;
    };
    return calls;
}

TEST(Screenshot, AFullDiskOrAShortWriteLeavesNoPictureAndSaysWhy) {
    struct Case {
        const char* label;
        FileCalls calls;
        std::string reason;
    };
    FileCalls failingFlush = FileCalls::System();
    failingFlush.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    FileCalls failingClose = FileCalls::System();
    // The descriptor is really closed, so nothing leaks; only the result is made to look like a
    // failure.
    failingClose.close = [](int fd) {
        ::close(fd);
        errno = ENOSPC;  // as a network file system reports a late write failure
        return -1;
    };
    // A PNG's signature (8 bytes) and header chunk (25) already make 33 bytes, so the limits of 20
    // and 30 both fall inside the file. The expected texts for writes stop at "of" because the
    // total depends on the compression.
    const Case cases[] = {
        {"disk full at once", DiskFillingUpAfter(0, ENOSPC), "(No space left on device, 0 of"},
        {"disk full part way", DiskFillingUpAfter(20, ENOSPC), "(No space left on device, 20 of"},
        {"a short write, then nothing", DiskFillingUpAfter(30, 0), "(nothing written, 30 of"},
        {"the flush fails", failingFlush, "(flushing it to the disk: Input/output error)"},
        {"the close fails", failingClose, "(closing it: No space left on device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = Fresh("full");
        // The unnamed stream closes at the end of the statement, so the old picture is on disk
        // before WritePng runs.
        std::ofstream(dir / "shot.png") << "the picture from before";
        std::string error;
        EXPECT_FALSE(WritePng(dir / "shot.png", 3, 2, kPixels, error, c.calls));
        EXPECT_THAT(error, HasSubstr("cannot write '" + (dir / "shot.png").string() + "' "));
        EXPECT_THAT(error, HasSubstr(c.reason));
        // The earlier picture is untouched and the partial one is gone.
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"shot.png"});
        EXPECT_EQ(ReadAll(dir / "shot.png"), "the picture from before");
    }
}

TEST(Screenshot, NothingAppearsUnderItsNameBeforeTheCommit) {
    const fs::path dir = Fresh("commit");
    std::string error;
    {
        // Lives only in this block, so the listing after it shows what the destructor removed.
        PngFile file;
        ASSERT_TRUE(file.Write(dir / "shot.png", 3, 2, kPixels, error)) << error;
        const std::vector<std::string> written = Entries(dir);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_THAT(written[0], ::testing::MatchesRegex("\\.shot\\.png\\.[0-9]+\\.tmp"));
        // Never committed: removed when it goes, as when a signal stops the run.
    }
    EXPECT_EQ(Entries(dir), std::vector<std::string>{});

    PngFile file;
    ASSERT_TRUE(file.Write(dir / "shot.png", 3, 2, kPixels, error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
    // A single entry shows both that the picture has its name and that the temporary file is gone.
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shot.png"});
    EXPECT_FALSE(file.Commit(error));  // once only
}

TEST(Screenshot, APathIsCheckedBeforeAnythingIsDrawn) {
    const fs::path dir = Fresh("paths");
    // Named like a picture, so the refusal must rest on what the path is and not on its extension.
    fs::create_directories(dir / "folder.png");
    std::ofstream(dir / "plain") << "x";
    std::ofstream(dir / "old.png") << "x";
    EXPECT_EQ(ScreenshotPathProblem(dir / "new.png"), "");
    EXPECT_EQ(ScreenshotPathProblem(dir / "old.png"), "");  // replaced
    // A bare file name has an empty parent path, which must count as the current folder and not as
    // a missing one.
    EXPECT_EQ(ScreenshotPathProblem("relative.png"), "");
    struct Case {
        fs::path path;
        const char* reason;
    };
    // The long name has 240 + 4 = 244 characters, within the usual limit of 255. The temporary
    // name adds two dots, digits and ".tmp", so a name can be too long even though it would fit by
    // itself.
    const Case cases[] = {
        {dir / "folder.png", "it is a directory, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir / "missing" / "shot.png", "does not exist"},
        {dir / "plain" / "shot.png", "is not a folder"},
        {dir / (std::string(240, 'n') + ".png"), "is too long"},
        {dir / "..", "names a folder"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ScreenshotPathProblem(c.path), HasSubstr(c.reason)) << c.path;
    }
    // The checks leave the folder as it was, with no trial file for new.png.
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"folder.png", "old.png", "plain"}));
}

}  // namespace
}  // namespace app
