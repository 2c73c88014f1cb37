// The reader over files that real tools made (tests/fixtures/tags/README.md says how).
#include "TagTestBytes.h"
#include "library/tags/ID3.h"
#include "library/tags/Unsynchronisation.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tagtest;

namespace {

// One row per fixture file: the text fields the reader should give (an empty string where the tool
// wrote none), the numbers it should give (0 where absent), the bit rate in kbit/s, the duration
// in whole seconds so that 0.3 s reads 0, and the SongFields tag-kind value, 0 for a file with no
// tag.
struct Expected {
    const char* file;
    const char16_t* title;
    const char16_t* artist;
    const char16_t* album;
    const char16_t* genre;
    const char16_t* composer;
    uint32_t track;
    uint32_t disc;
    uint32_t discCount;
    uint32_t year;
    bool compilation;
    uint32_t bitRate;
    uint32_t duration;
    uint32_t tagKinds;
    // An empty string expects no pictures, since Split then returns no items.
    const char* pictures; // image fixtures in tag order, ',' separated
};

// Each row becomes its own test case through the INSTANTIATE_TEST_SUITE_P below, named after its
// file.
const Expected kFixtures[] = {
    {"id3v1_only.mp3", u"Five", u"Some Artist", u"An Album", u"Rock", u"", 200, 0, 0, 1999, false, 32, 1,
     SongFields::kTagID3v11, ""},
    {"v24_mutagen.mp3",
     u"A title long enough that its frame needs more than one hundred and twenty-seven bytes, so that the "
     u"synchsafe size of the frame takes two bytes",
     u"Album Artist", u"D\u00e9but", u"Jazz", u"\u65e5\u672c\u306e\u4f5c\u66f2\u5bb6", 3, 1, 2, 2004, true,
     32, 1, SongFields::kTagID3v24, "tiny.jpg"},
    {"v23_eyed3_extended.mp3", u"\u00d6lmalerei \u2013 \u00dcbung", u"\u0396\u03c9\u03ae Artist",
     u"Plain Album", u"Rock", u"Composer", 7, 2, 3, 1999, false, 32, 1, SongFields::kTagID3v23, ""},
    {"v23_unsync.mp3", u"\u00dcnsynchronised \u00ff title", u"\u00c4rtist", u"Album \u00ff\u00ff", u"Pop",
     u"", 5, 0, 0, 0, false, 32, 1, SongFields::kTagID3v23, "tiny.jpg"},
    {"vbr_mpeg1.mp3", u"", u"", u"", u"", u"", 0, 0, 0, 0, false, 35, 1, 0, ""},
    {"vbr_mpeg2.mp3", u"", u"", u"", u"", u"", 0, 0, 0, 0, false, 9, 2, 0, ""},
    // Under a second: the first frame's rate and no whole second. ffmpeg's "Info" frame in front of the
    // 64 kbit/s sine is a 56 kbit/s frame; mutagen and TagLib give 0.94 s (128, 320) and 0.55 s (64).
    {"short_128k.mp3", u"", u"", u"", u"", u"", 0, 0, 0, 0, false, 128, 0, SongFields::kTagID3v24, ""},
    {"short_320k_odd_year.mp3", u"Odd Year", u"", u"", u"", u"", 0, 0, 0, 19, false, 320, 0,
     SongFields::kTagID3v23, ""},
    {"short_sine.mp3", u"", u"", u"", u"", u"", 0, 0, 0, 0, false, 56, 0, SongFields::kTagID3v24, ""},
    {"odd_chunk.aif", u"Aiff Title", u"Aiff Artist", u"Aiff Album", u"", u"", 4, 0, 0, 0, false, 0, 0,
     SongFields::kTagID3v24, ""},
    // MP4: the movie header's length (0.3 s: 0 whole seconds) and the media data's bit rate over it.
    {"mp4_atomicparsley.m4a", u"MP4 Title", u"MP4 Artist", u"MP4 Album", u"Rock", u"MP4 Composer", 5, 1, 2,
     2004, true, 18, 0, SongFields::kTagMP4WalkComplete, "tiny.jpg,tiny.png"},
    {"mp4_64bit.m4a", u"Wide Title", u"Wide Artist", u"Wide Album", u"Jazz", u"", 2, 0, 0, 0, false, 18, 0,
     SongFields::kTagMP4WalkComplete, "tiny.png"},
    {"mp4_64bit_mdat_first.m4a", u"Wide Title", u"", u"", u"", u"", 0, 0, 0, 0, false, 18, 0,
     SongFields::kTagMP4WalkComplete, "tiny.png"},
    // 5020 of 1000 a second, 10425 bytes of media data before "moov".
    {"mp4_timed.m4a", u"Five Seconds", u"Timed Artist", u"Timed Album", u"Rock", u"", 0, 0, 0, 0, false, 16, 5,
     SongFields::kTagMP4WalkComplete, ""},
    // 41 frames of 1024 samples at 16000 Hz: 2.6 s, 8192 bytes of frames.
    {"adts_ffmpeg.aac", u"AAC Title", u"AAC Artist", u"AAC Album", u"Jazz", u"", 4, 0, 0, 0, false, 24, 2,
     SongFields::kTagID3v24, ""},
};

// Googletest calls this to print a parameter in failure messages; printing only the file name
// keeps the output to one word instead of dumping the struct's bytes.
void PrintTo(const Expected& expected, std::ostream* out) {
    *out << expected.file;
}

// Cuts at each comma: "tiny.jpg,tiny.png" gives {"tiny.jpg", "tiny.png"}, and "" gives no items
// because the loop never runs. A trailing comma adds no empty item, since start then equals the
// size.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? list.size() : comma + 1;
    }
    return items;
}

// The image bytes a picture record points at, with a tag's unsynchronisation undone.
std::vector<uint8_t> PictureBytes(const std::vector<uint8_t>& file, const ID3Picture& picture) {
    // picture.end is the index of the image's last byte, so one is added to take it in; for a
    // 100-byte image at 50 the span is [50, 150).
    const std::vector<uint8_t> span(file.begin() + picture.start, file.begin() + picture.end + 1);
    // A span already as long as the image holds its bytes unchanged; a span of any other length is
    // taken as unsynchronised and decoded.
    if (span.size() == picture.length)
        return span;
    return unsynchronisation::Decode(span.data(), span.size());
}

// Adds nothing to TestWithParam; it only gives the parameterised cases a suite to belong to.
class TagFixtures : public testing::TestWithParam<Expected> {};

// Reads the fixture once and checks every field of its row, then checks the reported file size and
// each picture against the bytes on disk.
TEST_P(TagFixtures, ReaderGivesTheFieldsTheToolWrote) {
    const Expected& expected = GetParam();
    const std::string path = FixturePath(std::string("tags/") + expected.file);
    ID3 tags;
    ASSERT_EQ(tags.Read(AString(path)), 0);
    EXPECT_EQ(TextOf(&ID3::GetTitle, tags), AString(expected.title));
    EXPECT_EQ(TextOf(&ID3::GetArtist, tags), AString(expected.artist));
    EXPECT_EQ(TextOf(&ID3::GetAlbum, tags), AString(expected.album));
    EXPECT_EQ(TextOf(&ID3::GetGenre, tags), AString(expected.genre));
    EXPECT_EQ(TextOf(&ID3::GetComposer, tags), AString(expected.composer));
    EXPECT_EQ(tags.GetTrackNumber(), expected.track);
    EXPECT_EQ(tags.GetDiscNumber(), expected.disc);
    EXPECT_EQ(tags.GetDiscCount(), expected.discCount);
    EXPECT_EQ(tags.GetYear(), expected.year);
    EXPECT_EQ(tags.IsCompilation(), expected.compilation);
    EXPECT_EQ(tags.GetBitRate(), expected.bitRate);
    EXPECT_EQ(tags.GetDuration(), expected.duration);
    EXPECT_EQ(tags.GetTagKinds(), expected.tagKinds);
    // The file is read whole both for its size and for the picture spans below.
    const std::vector<uint8_t> file = ReadBytes(path);
    EXPECT_EQ(tags.GetFileSize(), file.size());
    const std::vector<std::string> pictures = Split(expected.pictures);
    // ASSERT rather than EXPECT, so that the loop never asks for a picture index the reader does
    // not have.
    ASSERT_EQ(tags.GetPictureCount(), static_cast<int>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const ID3Picture& picture = tags.GetPicture(static_cast<int>(i));
        const std::vector<uint8_t> image = FixtureBytes(std::string("tags/") + pictures[i]);
        EXPECT_EQ(picture.length, image.size());
        // The expected kind comes from the fixture's extension: ".png" means kPng and anything
        // else kJpeg.
        EXPECT_EQ(picture.kind, pictures[i].ends_with(".png") ? ID3Picture::kPng : ID3Picture::kJpeg);
        EXPECT_EQ(PictureBytes(file, picture), image) << pictures[i];
    }
}

// Googletest allows only letters, digits and underscores in parameter names, so "v24_mutagen.mp3"
// becomes "v24_mutagen_mp3".
INSTANTIATE_TEST_SUITE_P(RealFiles, TagFixtures, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Expected>& info) {
                             std::string name = info.param.file;
                             for (char& c : name) {
                                 // The cast keeps a byte above 127 from reaching isalnum as a
                                 // negative value, which the C library does not accept.
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// Only the atomicparsley fixture carries these items, so they are checked here rather than as
// columns of every row.
TEST(TagFixtures, Mp4ItemsBeyondTheCommonFields) {
    ID3 tags;
    ASSERT_EQ(tags.Read(AString(FixturePath("tags/mp4_atomicparsley.m4a"))), 0);
    EXPECT_TRUE(tags.IsTVShow());
    EXPECT_TRUE(tags.IsPodcast());
    EXPECT_EQ(TextOf(&ID3::GetTVShow, tags), AString("A Show"));
    EXPECT_EQ(TextOf(&ID3::GetAccountName, tags), AString("someone@example.com"));
    EXPECT_EQ(TextOf(&ID3::GetExtension, tags), AString("m4a"));
}

// Each case gives the flag GetAudioRange should return (1 known, 0 not) and the byte range of the
// audio; for MP4 the range is the "mdat" contents after its header.
TEST(TagFixtures, AudioRangeOfEachFormat) {
    struct Case {
        const char* file;
        int known;
        uint64_t start;
        uint64_t end;
    };
    const Case cases[] = {
        {"v24_mutagen.mp3", 1, 1637, 7828}, // after the tag, to the file's end
        {"id3v1_only.mp3", 1, 0, 6191},     // before the ID3v1 block
        {"mp4_atomicparsley.m4a", 1, 1640, 2334}, {"mp4_64bit.m4a", 1, 1106, 1800}, // a 16-byte "mdat" header
        {"mp4_64bit_mdat_first.m4a", 0, 0, 0}, // "mdat" before "moov" is not met
        {"adts_ffmpeg.aac", 1, 138, 8329},      // after the tag, to the last frame's end
    };
    for (const Case& c : cases) {
        ID3 tags;
        ASSERT_EQ(tags.Read(AString(FixturePath(std::string("tags/") + c.file))), 0) << c.file;
        // Starting both at 0 lets the mdat-first case expect 0, 0 whether or not the reader writes
        // them when it returns 0.
        uint64_t start = 0;
        uint64_t end = 0;
        EXPECT_EQ(tags.GetAudioRange(start, end), c.known) << c.file;
        EXPECT_EQ(start, c.start) << c.file;
        EXPECT_EQ(end, c.end) << c.file;
    }
}

} // namespace
