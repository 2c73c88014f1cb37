#pragma once
// A top-level value of the library file "iTunes Music Library.xml", found without parsing the whole
// file: the text after its key, on the key's line or, where a writer puts values on lines of their
// own, on the next line.

#include "foundation/AString.h"

// 0 with the text after `key` (e.g. "<key>Music Folder</key>"), or the open or read failure of the file
// (a file without the key ends in its end-of-file code).
int ReadLibraryKeyLine(const AString& libraryFile, const char* key, AString& afterKey);
// The element's text with its character references ("&#38;", "&#x26;", "&amp;", ...) resolved; a
// reference that names no character stays as it is.
AString DecodeXmlReferences(const AString& text);
