/*
 * Sets up each test in order: a network namespace, the server home's preparation, the running
 * server, and this process's link registered with the RemoteFileCache singleton. TearDown undoes
 * these in reverse and restores the variables UseLocalHome changed.
 */
#include "HelperProgramFixture.h"

#include "foundation/RemoteFileCache.h"

#include <cstdlib>
#include <filesystem>

const std::vector<HelperSong>& HelperProgramFixture::ServedSongs() {
    // Built on the first call and shared by every test.
    static const std::vector<HelperSong> songs = {
        {"tags/v24_mutagen.mp3", "Mutagen/Long/01 Long Title.mp3", "Long Title", "Mutagen", "Long", "Rock", 1},
        {"tags/v23_eyed3_extended.mp3", "Ζωή Artist/Plain Album/07 Übung.mp3", "Ölmalerei – Übung", "Ζωή Artist",
         "Plain Album", "Rock", 7},
        {"tags/id3v1_only.mp3", "Some Artist/An Album/Five.mp3", "Five", "Some Artist", "An Album", "Rock", 2},
        {"tags/mp4_atomicparsley.m4a", "MP4 Album Artist/MP4 Album/05 MP4 Title.m4a", "MP4 Title", "MP4 Artist",
         "MP4 Album", "Rock", 5},
    };
    return songs;
}

void HelperProgramFixture::SetUp() {
    // The namespace comes first, so the server and every process it starts inherit it.
    network = std::make_unique<OwnNetwork>();
    if (!network->Refusal().empty())
        GTEST_SKIP() << network->Refusal();
    PrepareServerHome();
    // A GTEST_SKIP or ASSERT inside PrepareServerHome returns only from that function, so its
    // outcome is checked here.
    if (IsSkipped() || HasFatalFailure())
        return;
    server = std::make_unique<HelperProgram>(serverHome.Path(), ServedSongs());
    ASSERT_TRUE(server->Listening()) << "the server program did not listen:\n" << server->Output();
    link = std::make_unique<CASockets>();
    // Clearing the cache leaves nothing from an earlier test before the new link becomes the
    // cache's peer.
    RemoteFileCache::Instance().Clear();
    RemoteFileCache::Instance().SetPeer(link.get());
}

void HelperProgramFixture::TearDown() {
    // The peer is cleared before the link is destroyed, so the cache holds no pointer to a freed
    // link.
    RemoteFileCache::Instance().SetPeer(nullptr);
    RemoteFileCache::Instance().Clear();
    link.reset();
    // The server stops while the thread is still in the namespace; network.reset then returns the
    // thread to its own.
    server.reset();
    network.reset();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

std::unique_ptr<ADirTunesRemote> HelperProgramFixture::RemoteList() {
    auto list = std::make_unique<ADirTunesRemote>(&progress);
    list->SetLink(link.get());
    list->SetServerAddress(OwnNetwork::kServerText, nullptr);
    return list;
}

AString HelperProgramFixture::Remote(const std::string& path) {
    // For example, "/a.mp3" becomes "?" followed by kServerText, ":" and "/a.mp3".
    return AString(std::string("?") + OwnNetwork::kServerText + ":" + path);
}

AString HelperProgramFixture::ListPathOf(ADirTunesRemote& list, const AString& file) {
    for (int i = 0; i < list.GetCount(); ++i) {
        AString path;
        // GetFullPath returns 0 on success. The list path is kRootMarker with the entry appended.
        if (list.GetFullPath(*list.GetEntry(i), path, 0) == 0 && path == file) {
            AString listPath(ADirTunesRemote::kRootMarker);
            listPath.AppendPath(*list.GetEntry(i));
            return listPath;
        }
    }
    // ADD_FAILURE records the failure without ending the test, so the caller receives the empty
    // string.
    ADD_FAILURE() << file.ToUtf8() << " is not listed";
    return AString();
}

void HelperProgramFixture::UseLocalHome() {
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"HOME", local.Path()},
                                      {"XDG_MUSIC_DIR", local.File("Music")},
                                      {"XDG_DATA_HOME", local.File("data")},
                                      {"XDG_CONFIG_HOME", local.File("config")}}) {
        const char* old = std::getenv(name);
        // The old value, or its absence, is saved, so TearDown can restore or unset it.
        m_savedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
        std::filesystem::create_directories(value);
    }
}
