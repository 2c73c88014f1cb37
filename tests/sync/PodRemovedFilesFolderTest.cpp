// Songs a run removes from an iPod that libgpod prepared land in the computer's folder named after the
// iPod, beside the library's "Removed Files", whatever name the iPod's database gives: a name that
// would lead elsewhere gives way to the volume's name, one too long for a folder is shortened.

#include "sync/LibraryPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kVideoModel = "MA147";

struct NameCase {
    const char* label;
    std::string pod;
    std::string folder;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class PodRemovedFilesFolder : public LibraryPodFixture, public ::testing::WithParamInterface<NameCase> {
protected:
    int RunMakeEqual() {
        auto sync = MakeSync(kDirection1To2, 1);
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        return Run(*sync);
    }

    // Every file below the test's folder that lies in a "Removed Files".
    std::set<std::string> RemovedFiles() const {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(dir.Path()))
            if (item.is_regular_file() && item.path().string().find("/Removed Files/") != std::string::npos)
                files.insert(item.path().string());
        return files;
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }
};

std::string CaseName(const ::testing::TestParamInfo<NameCase>& info) {
    return info.param.label;
}

} // namespace

TEST_P(PodRemovedFilesFolder, ARemovedSongLandsInTheFolderOfTheIPodsSafeName) {
    if (!PreparePodWithGpod(kVideoModel, GetParam().pod))
        GTEST_SKIP() << "libgpod is not built in";
    AddLibrarySong("Abba", "Gold", "Kept", "1");
    const std::string gone = AddLibrarySong("Zed", "Gold", "Gone", "2");
    ASSERT_EQ(RunMakeEqual(), 0) << Log();
    RemoveLibrarySong(gone);

    ASSERT_EQ(RunMakeEqual(), 0) << Log();

    EXPECT_EQ(TracksOnPod().count("Gone"), 0U) << Log();
    const std::set<std::string> removed = RemovedFiles();
    ASSERT_EQ(removed.size(), 1U) << Log();
    EXPECT_EQ(removed.begin()->rfind(dir.File("Music/iTunes/" + GetParam().folder + "/Removed Files/"), 0), 0U)
        << *removed.begin();
}

namespace {

std::string Repeated(int count, const std::string& text) {
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

} // namespace

// The iPod's folder is "pod"; 254 letters and 46 two-byte letters cut before the one that would
// reach beyond 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, PodRemovedFilesFolder,
    ::testing::Values(NameCase{"Parent", "..", "pod"}, NameCase{"Itself", ".", "pod"},
                      NameCase{"MusicFolder", "iTunes Music", "pod"},
                      NameCase{"TooLong", std::string(254, 'p') + Repeated(46, "\xc3\xa9"), std::string(254, 'p')}),
    CaseName);
