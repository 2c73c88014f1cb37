/*
 * Reads values of the library the application has loaded, by asking the application itself: each
 * call creates its own application object, asks it once, and passes any failure status through
 * unchanged.
 */
#include "library/itunes/LoadedLibraryHeader.h"

#include "platform/itunes/Application.h"

namespace {

using Getter = itunesapp::Status (itunesapp::Application::*)(std::u16string&) const;

// Both values take this one path through a member-function pointer; `value` is only written when
// creating the application and calling the getter both return Ok.
itunesapp::Status ReadValue(Getter get, AString& value) {
    std::shared_ptr<itunesapp::Application> application;
    if (const itunesapp::Status created = itunesapp::Application::Create(application);
        created != itunesapp::Status::Ok)
        return created;
    std::u16string text;
    if (const itunesapp::Status read = (*application.*get)(text); read != itunesapp::Status::Ok)
        return read;
    value = AString(std::move(text));
    return itunesapp::Status::Ok;
}

} // namespace

itunesapp::Status LoadedLibraryHeader::PersistentID(AString& id) {
    return ReadValue(&itunesapp::Application::GetLibraryPersistentID, id);
}

itunesapp::Status LoadedLibraryHeader::MusicFolderUrl(AString& url) {
    return ReadValue(&itunesapp::Application::GetMusicFolder, url);
}
