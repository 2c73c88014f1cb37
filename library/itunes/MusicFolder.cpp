#include "library/itunes/MusicFolder.h"

#include "library/itunes/LoadedLibraryHeader.h"
#include "platform/files/PathSeparator.h"
#include "platform/paths/MusicHome.h"

#include <string>

namespace {

constexpr const char* kFileScheme = "file://";

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The byte of the escape at `index`, or -1 when no escape stands there.
int EscapedByte(const std::u16string& text, size_t index) {
    if (text[index] != u'%' || index + 2 >= text.size())
        return -1;
    const int high = HexValue(text[index + 1]);
    const int low = HexValue(text[index + 2]);
    return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

} // namespace

AString DecodeUrlEscapes(const AString& text) {
    const std::u16string& source = text.GetCString();
    AString decoded;
    for (size_t i = 0; i < source.size();) {
        std::string bytes;
        for (int byte; i < source.size() && (byte = EscapedByte(source, i)) >= 0; i += 3)
            bytes += static_cast<char>(byte);
        if (!bytes.empty()) {
            decoded += AString::FromSystem8Bit(bytes);
            continue;
        }
        decoded += source[i++];
    }
    return decoded;
}

AString FolderOfUrl(const AString& url) {
    if (url.Find(kFileScheme) != 0)
        return AString();
    AString path = url.Mid(AString(kFileScheme).GetLength());
    if (path.Find(AString("localhost/"), 0, false) == 0)
        path = path.Mid(9);
    AString folder = DecodeUrlEscapes(path);
    if (folder.IsEmpty() || folder.GetAt(folder.GetLength() - 1) != kPathSeparator)
        folder += kPathSeparator;
    return folder;
}

AString ReadMusicFolder() {
    AString url;
    if (LoadedLibraryHeader::MusicFolderUrl(url) == itunesapp::Status::Ok) {
        if (AString named = FolderOfUrl(url); !named.IsEmpty())
            return named;
    }
    AString folder = AString::FromSystem8Bit(nativepaths::MusicHome());
    if (folder.IsEmpty())
        return folder;
    folder.AppendPath("iTunes");
    folder.AppendPath("iTunes Music");
    return folder;
}
