/*
 * Adapts the library connection m_itunes to the library client calls: reconnecting, reading the
 * version, caching playlist names and kinds in m_playLists, and creating playlists. It reports no
 * iPods at all.
 */
#include "app/devices/ITunesLibraryClient.h"

#include "foundation/ErrorCodes.h"
#include "library/itunes/ITunesPlayList.h"

// Always disconnects first, so Connect starts from a closed connection.
int ITunesLibraryClient::Reconnect() {
    m_itunes.Disconnect();
    return m_itunes.Connect();
}

void ITunesLibraryClient::Disconnect() {
    m_itunes.Disconnect();
}

// A failure reading the version text is returned before the number is read.
int ITunesLibraryClient::GetVersion(AString& text, int& number) {
    if (const int result = m_itunes.GetVersionString(text))
        return result;
    return m_itunes.GetVersionNumber(number);
}

// The cache is cleared first, so a failed load leaves it empty. Playlists that are null or whose
// name cannot be read are skipped, so cache positions can differ from the library's indices.
int ITunesLibraryClient::LoadPlayLists() {
    m_playLists.clear();
    if (const int result = m_itunes.LoadPlayLists(false))
        return result;
    for (int i = 0; i < m_itunes.GetPlayListCount(); ++i) {
        ITunesPlayList* playList = m_itunes.GetPlayList(i);
        LibraryPlayList entry;
        if (playList && playList->GetName(entry.name, 0) == 0) {
            entry.kind = playList->GetKind();
            m_playLists.push_back(std::move(entry));
        }
    }
    return 0;
}

// The playlist counts as made once the library file holds it.
int ITunesLibraryClient::CreatePlayList(const AString& name) {
    // Reconnects before creating. The save's code becomes the result, and its problem text is
    // dropped.
    m_itunes.Disconnect();
    if (const int result = m_itunes.Connect())
        return result;
    if (const int result = m_itunes.CreatePlayList(name))
        return result;
    AString problem;
    return ITunes::SaveLibrary(problem);
}

// Reports zero iPods with success, so callers see none rather than an error; OpenPod accordingly
// refuses every index.
int ITunesLibraryClient::GetPodCount(int& count) {
    count = 0;
    return 0;
}

int ITunesLibraryClient::OpenPod(int, std::unique_ptr<LibraryPod>&) {
    return kErrorNotSupported;
}
