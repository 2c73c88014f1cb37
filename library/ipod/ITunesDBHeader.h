#pragma once
// "mhbd": the root of the iPod database, holding every data set in file order.

#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBDataSet.h"
#include "library/ipod/SharedDatabaseBytes.h"

#include <cstdint>
#include <memory>
#include <vector>

class AFile;
class ITunesDBInput;
class ITunesDBOutput;
struct ITunesDBReadContext;

class ITunesDBHeader {
public:
    static constexpr uint32_t kKnownLength = 36;
    static constexpr uint32_t kNewHeaderLength = 104;
    static constexpr uint32_t kUnknownOneOffset = 12;
    static constexpr uint32_t kVersionOffset = 16;
    static constexpr uint32_t kDataSetCountOffset = 20;
    static constexpr uint32_t kNewVersion = 15;
    static constexpr uint32_t kHighestWrittenVersion = 19;
    // Later models sign their database: a scheme number (0: none) and the hash of the scheme, which
    // the iPod checks against the whole file.
    static constexpr uint32_t kHashSchemeOffset = 0x30;
    static constexpr uint32_t kHashSchemeMask = 0xFFFF;
    static constexpr uint32_t kNoHashScheme = 0;

    // A new tree: data sets of types 1, 3 and 2, each with an empty body.
    ITunesDBHeader();

    // Reads the tree that starts at the stream position and lies within the stream. Library mode reads
    // the tree's bytes into one buffer, which the tree keeps and its chunks view; names mode reads only
    // the headers it needs.
    int Read(AFile& stream, const ITunesDBReadContext& context);
    // Renumbers the tracks first, so that the playlist items carry the ids that are written.
    int Write(AFile& stream);
    int Write(ITunesDBOutput& output);
    uint64_t GetTotalLength() const;

    uint32_t GetVersion() const { return m_frame.Get32(kVersionOffset); }
    // Whether the database carries a hash of its bytes, which any change would have to make anew.
    bool IsSigned() const { return (m_frame.Get32(kHashSchemeOffset) & kHashSchemeMask) != kNoHashScheme; }
    int GetDataSetCount() const { return static_cast<int>(m_dataSets.size()); }
    // The first, second or third data set of types 1 to 3 (role 1, 2, 3), in file order; data sets of
    // other types do not count. Null when there is none.
    ITunesDBDataSet* GetDataSet(int role) const;
    // The track list of the first data set, or null.
    ITunesDBTrackList* GetTrackList() const;
    // The playlist lists of the second and third data sets (not null ones only).
    std::vector<ITunesDBPlayListList*> GetPlayListLists() const;

private:
    int ReadSource(AFile& stream, int noMemoryCode);
    int ReadTree(ITunesDBInput& input, const ITunesDBReadContext& context);
    int ReadDataSets(ITunesDBInput& input, const ITunesDBReadContext& context);
    void BindPlayListItems();

    // The bytes a library-mode read came from; the chunks below hold views into them.
    SharedDatabaseBytes::Bytes m_source;
    uint32_t m_sourceLength = 0;
    ITunesDBChunkFrame m_frame;
    std::vector<std::unique_ptr<ITunesDBDataSet>> m_dataSets;
};
