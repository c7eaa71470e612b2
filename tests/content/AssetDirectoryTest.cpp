/*
 * Runs the search for the assets directory on temporary folder trees and checks which candidate
 * wins, what makes a folder unfit, and the exact error text when nothing fits. All tests but the
 * last build an AssetTree, give some of its folders a catalogue file where a match is wanted, and
 * pass the paths from Search() to FindAssetDirectory. Found directories are compared with paths
 * put through Normal(). The last test uses the default search of the build, so its outcome depends
 * on the real assets.
 */
#include "content/AssetDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFixture.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// A folder tree laid out like the places a game finds its assets in: a source tree, a
// build tree, an install prefix, and an installed program's own prefix.
class AssetTree {
public:
    // The bin folder has to exist although nothing is put in it: the path bin/../share/seafinds is
    // resolved through it on disk.
    AssetTree() {
        for (const char* folder : {"source", "build/src/app", "usr/local", "opt/seafinds/bin"}) {
            fs::create_directories(root_.Path() / folder);
        }
    }
    // The argument must not be absolute, since joining an absolute path with operator/ would drop
    // the temporary root.
    fs::path Path(const char* relative) const { return root_.Path() / relative; }
    // Makes `relative` an assets directory.
    fs::path Stock(const char* relative) const {
        const fs::path directory = Path(relative);
        fs::create_directories(directory);
        // An empty JSON object is enough here, because the search is expected to go by the
        // presence of the file, not its contents.
        test::WriteFile(directory / kCatalogueFileName, "{}");
        return directory;
    }
    // Leaves explicitDirectory unset, so that the four places compete; a test that wants an
    // explicit one sets it on the returned copy.
    AssetSearch Search() const {
        AssetSearch search;
        search.executableDirectory = Path("opt/seafinds/bin");
        search.buildDirectory = Path("build");
        search.sourceDirectory = Path("source");
        search.installPrefix = Path("usr/local");
        return search;
    }

private:
    test::TemporaryDirectory root_;
};

fs::path Normal(const fs::path& path) {
    // Works on the text alone, so opt/seafinds/bin/../share/seafinds becomes
    // opt/seafinds/share/seafinds. Path equality compares element by element and would otherwise
    // tell the two apart.
    return fs::absolute(path).lexically_normal();
}

// Stocks the places from the lowest rank to the highest and leaves the earlier ones standing, so
// each new result shows that the latest place beats all those before it. In the opposite order the
// first one stocked would go on winning and the later steps would show nothing.
TEST(AssetDirectory, TakesThePlacesInOrder) {
    const AssetTree tree;
    const AssetSearch search = tree.Search();
    const fs::path installed = tree.Stock("usr/local/share/seafinds");
    AssetDirectoryResult found = FindAssetDirectory(search);
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(installed));

    const fs::path source = tree.Stock("source/assets");
    found = FindAssetDirectory(search);
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(source));

    const fs::path build = tree.Stock("build/assets");
    found = FindAssetDirectory(search);
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(build));

    // An installed program that was moved finds the assets beside it.
    const fs::path relocated = tree.Stock("opt/seafinds/share/seafinds");
    found = FindAssetDirectory(search);
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(relocated));
}

TEST(AssetDirectory, PassesOverFoldersWithoutACatalogue) {
    const AssetTree tree;
    fs::create_directories(tree.Path("build/assets"));                        // empty
    // A folder bearing the catalogue's name separates a test for a regular file from one for mere
    // existence. Both decoys rank above the install prefix, so accepting either would change the
    // result.
    fs::create_directories(tree.Path("source/assets") / kCatalogueFileName);  // a folder
    const fs::path installed = tree.Stock("usr/local/share/seafinds");
    const AssetDirectoryResult found = FindAssetDirectory(tree.Search());
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(installed));
}

TEST(AssetDirectory, AnExplicitDirectoryIsUsedAlone) {
    const AssetTree tree;
    tree.Stock("source/assets");
    const fs::path mine = tree.Stock("mine");
    AssetSearch search = tree.Search();
    search.explicitDirectory = mine;
    AssetDirectoryResult found = FindAssetDirectory(search);
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_EQ(*found.directory, Normal(mine));

    // A mistyped one is reported, never covered up by the source tree's assets.
    search.explicitDirectory = tree.Path("mien");
    found = FindAssetDirectory(search);
    EXPECT_FALSE(found.directory);
    // The message repeats the path as it was given, not in its normal form.
    EXPECT_EQ(found.error, "assets directory " + tree.Path("mien").string() +
                               " (from --assets) holds no finds.json");
}

TEST(AssetDirectory, SaysWhereItLookedWhenNothingIsFound) {
    const AssetTree tree;
    const AssetSearch search = tree.Search();
    const AssetDirectoryResult found = FindAssetDirectory(search);
    EXPECT_FALSE(found.directory);
    // The places are listed in the order they are tried, joined but not normalised, which is why
    // the ".." step stays in the expected text.
    EXPECT_EQ(found.error,
              "no assets directory found (a folder holding finds.json); looked in: " +
                  (tree.Path("opt/seafinds/bin") / ".." / "share" / "seafinds").string() + " " +
                  (tree.Path("build") / "assets").string() + " " +
                  (tree.Path("source") / "assets").string() + " " +
                  (tree.Path("usr/local") / "share" / "seafinds").string());
    // With no path set, the unset places must be left out of the list, not turned into relative
    // folders such as "assets" under the working directory.
    EXPECT_EQ(FindAssetDirectory(AssetSearch{}).error,
              "no assets directory found (a folder holding finds.json); looked in: nowhere");
}

// A build of the game finds the source tree's assets by itself.
TEST(AssetDirectory, ABuildFindsTheShippedAssets) {
    const AssetDirectoryResult found = FindAssetDirectory(DefaultAssetSearch());
    ASSERT_TRUE(found.directory) << found.error;
    EXPECT_TRUE(fs::is_regular_file(*found.directory / kCatalogueFileName));
    // Both sides go through canonical because the two routes may spell the same file differently,
    // for instance through a symbolic link.
    EXPECT_EQ(fs::canonical(*found.directory / kCatalogueFileName),
              fs::canonical(test::ShippedCataloguePath()));
}

}  // namespace
}  // namespace content
