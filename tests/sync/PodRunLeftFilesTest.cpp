// What a run leaves on an iPod that libgpod prepared: the songs it copied and nothing of its own
// bookkeeping, whether the sync that ran it is kept or ended.

#include "sync/LibraryPodFixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

class PodRunLeftFiles : public LibraryPodFixture {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (!PreparePodWithGpod("MA147"))
            GTEST_SKIP() << "libgpod is not built in";
    }

    // Every file and folder of the iPod's volume, relative to it.
    std::set<std::string> PodNames() const {
        std::set<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(PodRoot()))
            names.insert("/" + fs::relative(item.path(), PodRoot()).string());
        return names;
    }

    // The names that came since `before`, and those that went.
    std::pair<std::set<std::string>, std::set<std::string>>
    ChangedNames(const std::set<std::string>& before) const {
        const std::set<std::string> now = PodNames();
        std::pair<std::set<std::string>, std::set<std::string>> changed;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(changed.first, changed.first.end()));
        std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                            std::inserter(changed.second, changed.second.end()));
        return changed;
    }
};

} // namespace

TEST_F(PodRunLeftFiles, ARunLeavesTheIPodsFilesAndTheCopiedSongs) {
    const std::set<std::string> before = PodNames();
    AddLibrarySong("Abba", "Gold", "Waterloo", "1");
    AddLibrarySong("Abba", "Gold", "Mamma Mia", "2");
    auto sync = MakeSync(kDirection1To2, 0);
    ASSERT_EQ(Run(*sync), 0) << progress.PendingLog().ToUtf8();
    const std::set<std::string> songs = FilesInPodMusic();
    EXPECT_EQ(songs.size(), 2u);
    // Every save writes the shuffle table beside the database.
    std::set<std::string> came = songs;
    came.insert("/iPod_Control/iTunes/iTunesSD");
    const std::pair<std::set<std::string>, std::set<std::string>> onlyTheseCame{came, {}};
    EXPECT_EQ(ChangedNames(before), onlyTheseCame);
    sync.reset();
    EXPECT_EQ(ChangedNames(before), onlyTheseCame);
}
