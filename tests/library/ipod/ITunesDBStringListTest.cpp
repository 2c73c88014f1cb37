// A track's string objects as read (one run of bytes, walked by their headers) and once changed (a
// vector): every answer and every written byte the same, whether the track was read from a buffer it
// views or from a stream whose bytes are gone.
#include "DatabaseBytes.h"
#include "foundation/AMemFile.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBString.h"
#include "library/ipod/ITunesDBStringList.h"
#include "library/ipod/ITunesDBTrack.h"
#include "support/AStringPrinting.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace dbbytes;

namespace {

constexpr uint32_t kTrackId = 7;
constexpr uint32_t kLongHeader = 40;

// A title with a longer header, a second title (the first counts), an object that is not text, and
// the rest of the texts.
std::vector<Bytes> SampleObjects() {
    return {
        Text(ITunesDBString::kTitle, u" First title ", kLongHeader),
        Text(ITunesDBString::kLocation, u":iPod_Control:Music:F07:ABCD.mp3"),
        Opaque(52, Bytes(12, 0xAB)),
        Text(ITunesDBString::kArtist, u"Artist"),
        Text(ITunesDBString::kTitle, u"Second title"),
        Text(ITunesDBString::kGenre, u"Jazz"),
    };
}

Bytes TrackOf(const std::vector<Bytes>& objects) {
    return Chunk("mhit", ITunesDBTrack::kStandardHeaderLength,
                 {{ITunesDBTrack::kStringCountOffset, static_cast<uint32_t>(objects.size())},
                  {ITunesDBTrack::kTrackIdOffset, kTrackId}},
                 Concat(objects));
}

// A track or a string list, as it writes itself.
template <typename Chunk> Bytes Written(const Chunk& written) {
    AMemFile stream;
    EXPECT_EQ(0, ITunesDBOutput::WriteTo(stream, [&written](ITunesDBOutput& output) { return written.Write(output); }));
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

struct Source {
    const char* name;
    bool fromStream;
};

class ITunesDBStringListRead : public ::testing::TestWithParam<Source> {
protected:
    // From a stream the track keeps bytes of its own: the stream's bytes are gone once it is read.
    int Read(ITunesDBTrack& track, const Bytes& bytes) {
        if (!GetParam().fromStream) {
            ITunesDBInput input(std::span<const uint8_t>(bytes.data(), bytes.size()));
            return track.Read(input, bytes.size());
        }
        const Bytes streamBytes = bytes;
        AMemFile stream(streamBytes.data(), static_cast<uint32_t>(streamBytes.size()));
        ITunesDBInput input(stream);
        return track.Read(input, streamBytes.size());
    }
};

TEST_P(ITunesDBStringListRead, ReadTrackAnswersFromItsObjectsAndWritesThemBack) {
    const std::vector<Bytes> objects = SampleObjects();
    const Bytes bytes = TrackOf(objects);
    ITunesDBTrack track;
    ASSERT_EQ(0, Read(track, bytes));

    ASSERT_EQ(objects.size(), track.GetStringCount());
    for (uint32_t i = 0; i < objects.size(); ++i) {
        const std::span<const uint8_t> object = track.GetString(i).GetBytes();
        EXPECT_EQ(objects[i], Bytes(object.begin(), object.end())) << i;
    }
    EXPECT_THROW(track.GetString(static_cast<uint32_t>(objects.size())), std::out_of_range);
    EXPECT_EQ(AString("First title"), track.GetTitle());
    EXPECT_EQ(AString("/iPod_Control/Music/F07/ABCD.mp3"), track.GetPath());
    EXPECT_EQ(AString("Jazz"), track.GetGenre());
    EXPECT_EQ(AString(), track.GetAlbum());
    EXPECT_EQ(0u, track.FindString(ITunesDBString::kComment).GetType());
    EXPECT_EQ(bytes.size(), track.GetTotalLength());
    EXPECT_EQ(bytes, Written(track));
}

// Each change is made on the track as read so far; the objects it does not touch keep their bytes.
TEST_P(ITunesDBStringListRead, ChangesOneByOneWriteTheObjectsTheyMake) {
    std::vector<Bytes> objects = SampleObjects();
    const Bytes bytes = TrackOf(objects); // viewed by the track read from a buffer
    ITunesDBTrack track;
    ASSERT_EQ(0, Read(track, bytes));

    struct Change {
        const char* what;
        uint32_t type;
        std::u16string text;
        size_t replaces; // SIZE_MAX: added behind the others
        uint32_t headerLength;
    };
    const Change changes[] = {
        {"a text in the middle", ITunesDBString::kArtist, u"New artist", 3, 24},
        {"a type the track lacks", ITunesDBString::kComment, u"Added comment", SIZE_MAX, 24},
        {"the first of two titles", ITunesDBString::kTitle, u"New title", 0, kLongHeader},
        {"the location", ITunesDBString::kLocation, u":iPod_Control:Music:F01:WXYZ.m4a", 1, 24},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        track.SetString(AString(change.text), change.type);
        const Bytes made = Text(change.type, change.text, change.headerLength);
        if (change.replaces == SIZE_MAX)
            objects.push_back(made);
        else
            objects[change.replaces] = made;
        EXPECT_EQ(TrackOf(objects), Written(track));
        EXPECT_EQ(objects.size(), track.GetStringCount());
    }
    EXPECT_EQ(AString("New title"), track.GetTitle());
    EXPECT_EQ(AString("New artist"), track.GetArtist());
    EXPECT_EQ(AString("Jazz"), track.GetGenre());
    EXPECT_EQ(AString("/iPod_Control/Music/F01/WXYZ.m4a"), track.GetPath());
    EXPECT_EQ(AString("Added comment"), track.FindString(ITunesDBString::kComment).GetText());
}

void ExpectSameObjects(const ITunesDBStringList& packed, const ITunesDBStringList& made) {
    ASSERT_EQ(made.GetCount(), packed.GetCount());
    EXPECT_EQ(made.GetLength(), packed.GetLength());
    for (uint32_t i = 0; i < made.GetCount(); ++i) {
        const std::span<const uint8_t> a = packed.Get(i).GetBytes();
        const std::span<const uint8_t> b = made.Get(i).GetBytes();
        EXPECT_EQ(Bytes(b.begin(), b.end()), Bytes(a.begin(), a.end())) << i;
    }
    EXPECT_EQ(Written(made), Written(packed));
}

// Texts set one by one and then packed into one block answer and write as before, and a change after
// the packing makes what it makes on the list as it was.
TEST(ITunesDBStringListPack, PackedTextsAnswerAndChangeAsTheOnesMade) {
    ITunesDBStringList made;
    ITunesDBStringList packed;
    for (ITunesDBStringList* list : {&made, &packed}) {
        list->SetText(AString("Album"), ITunesDBString::kAlbum);
        list->SetText(AString(""), ITunesDBString::kComposer);
        list->SetText(AString(u"T\u00eftle \u266b"), ITunesDBString::kTitle);
        list->SetText(AString(":iPod_Control:Music:F01:ABCD.mp3"), ITunesDBString::kLocation);
    }
    packed.Pack();
    packed.Pack(); // a packed list stays as it is
    ExpectSameObjects(packed, made);
    EXPECT_EQ(AString(u"T\u00eftle \u266b"), packed.Find(ITunesDBString::kTitle).GetText());

    for (ITunesDBStringList* list : {&made, &packed}) {
        list->SetText(AString("Other album"), ITunesDBString::kAlbum);
        list->SetText(AString("Artist"), ITunesDBString::kArtist);
    }
    ExpectSameObjects(packed, made);

    ITunesDBStringList empty;
    empty.Pack();
    EXPECT_EQ(0u, empty.GetCount());
    EXPECT_EQ(Bytes(), Written(empty));
}

INSTANTIATE_TEST_SUITE_P(Sources, ITunesDBStringListRead,
                         ::testing::Values(Source{"Buffer", false}, Source{"Stream", true}),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
