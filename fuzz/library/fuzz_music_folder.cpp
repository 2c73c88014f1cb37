// The library file names the music folder in a "file://" URL: any bytes after the scheme give a
// folder ending in '/'. The URL escapes decode without growing the text, and a text without escapes
// decodes to itself.
#include "library/itunes/MusicFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const AString text = AString::FromSystem8Bit(bytes);
    const AString folder = FolderOfUrl(AString("file://") + text);
    if (folder.IsEmpty() || folder.GetAt(folder.GetLength() - 1) != u'/')
        std::abort();
    const AString decoded = DecodeUrlEscapes(text);
    if (decoded.GetLength() > text.GetLength() || (text.Find(u'%') < 0 && decoded != text))
        std::abort();
    return 0;
}
