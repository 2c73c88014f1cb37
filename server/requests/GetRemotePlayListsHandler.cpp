/*
 * Answers the library's playlists, each named and marked as a user or another kind, with the
 * library playlist at the front. A busy flag lets one such request run at a time; any other is
 * given the busy answer with the playlists code. When there is a progress reporter, one range is
 * pushed around the whole load, and each playlist moves its position on.
 */
#include "server/requests/GetRemotePlayListsHandler.h"

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesPlayList.h"
#include "library/itunes/LibraryPlayListName.h"
#include "remote/LinkCodes.h"
#include "server/requests/BusyFlag.h"
#include "server/requests/LibraryPlayLists.h"
#include "server/requests/ServedLibrary.h"

// The library playlist first, then each playlist of the library: a user playlist, or another kind.
std::vector<RemotePlayList> GetRemotePlayListsHandler::ReadPlayLists(ITunes& client) const {
    // Put in by hand, since the client's playlists do not include it; it is marked as a user
    // playlist.
    std::vector<RemotePlayList> playLists{{GetLibraryPlayListName(), RemotePlayList::kUser}};
    // One more than the playlists, so the position stays below 1: with 3 playlists it goes 0.25,
    // 0.5, 0.75.
    const int count = client.GetPlayListCount() + 1;
    for (int i = 0; i < client.GetPlayListCount(); ++i) {
        if (m_progress)
            m_progress->SetPos(static_cast<double>(i + 1) / count);
        ITunesPlayList* playList = client.GetPlayList(i);
        AString name;
        playList->GetName(name, 0);
        playLists.push_back(
            {name, playList->GetKind() == ITunesPlayList::kUser ? RemotePlayList::kUser : RemotePlayList::kOther});
    }
    return playLists;
}

WireMessage GetRemotePlayListsHandler::Serve(std::span<const uint8_t>) {
    const BusyFlag busy(m_busy);
    if (!busy.Taken())
        return WireMessage::Status(linkcodes::kBusyAnswer, static_cast<uint32_t>(linkcodes::kPlayListsBusy));
    const AString starting("Start Get Remote Playlists...");
    const AString ended("End Get Remote Playlist.");
    if (m_progress)
        m_progress->PushRange(1.0, &starting);
    ITunes client;
    const int result = LoadLibraryPlayLists(*m_library, client);
    // The answer is built before PopRange, so the range is popped after a failed load as well.
    WireMessage answer =
        result == 0 ? WireMessage::Success(RemotePlayLists::Write(ReadPlayLists(client))) : WireMessage::Status(result);
    if (m_progress)
        m_progress->PopRange(&ended);
    return answer;
}
