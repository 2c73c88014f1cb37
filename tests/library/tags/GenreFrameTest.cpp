// The genre frame of songs that TagLib, an independent tag library, tagged: from ID3v2.4 on a genre may
// be a bare genre number, one of several values, or a keyword.
#include "TagTestBytes.h"
#include "library/tags/ID3.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <vector>

using namespace tagtest;

namespace {

// A song of ffmpeg's whose only tag becomes an ID3v2.4 tag with a genre frame of these values.
bool TagWithTagLib(const std::string& path, const std::vector<std::string>& values) {
    std::filesystem::copy_file(FixturePath("tags/vbr_mpeg1.mp3"), path);
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::StringList texts;
    for (const std::string& value : values)
        texts.append(TagLib::String(value, TagLib::String::UTF8));
    auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>("TCON", TagLib::String::UTF8);
    frame->setText(texts);
    file.ID3v2Tag(true)->addFrame(frame.release());
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4);
}

TEST(GenreFrame, ID3v24ValuesWrittenByTagLib) {
    const struct {
        std::vector<std::string> values;
        const char* genre;
    } cases[] = {
        {{"13"}, "Pop"},
        {{"35"}, "House"},
        {{"0"}, "Blues"},
        {{"125"}, "Dance Hall"},
        {{"013"}, "Pop"},
        // Numbers the table does not name stay as written.
        {{"126"}, "126"},
        {{"300"}, "300"},
        {{"99999999999999999999999"}, "99999999999999999999999"},
        // Numbers within a name are part of the name.
        {{"Top 40"}, "Top 40"},
        {{"2 Step"}, "2 Step"},
        {{"13 "}, "13 "},
        // Of several values the first is the genre.
        {{"13", "Rock"}, "Pop"},
        {{"Rock", "13"}, "Rock"},
        {{"RX"}, "Remix"},
        {{"CR"}, "Cover"},
        {{"RXCR"}, "RXCR"},
        // The older form with its refinement reads as before.
        {{"(13)Refinement"}, "Pop"},
        {{"Jazz"}, "Jazz"},
    };
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir.File(std::to_string(n++) + ".mp3");
        ASSERT_TRUE(TagWithTagLib(path, c.values));
        ID3 tags;
        ASSERT_EQ(tags.Read(AString(path)), 0);
        EXPECT_EQ(tags.GetTagKinds(), SongFields::kTagID3v24) << c.values[0];
        EXPECT_EQ(TextOf(&ID3::GetGenre, tags), AString(c.genre)) << c.values[0];
    }
}

// ID3v2.2 and ID3v2.3 name genres only as "(n)": a bare number there is the genre's name.
TEST(GenreFrame, ABareNumberBeforeID3v24StaysText) {
    for (const int version : {2, 3}) {
        TempDir dir;
        ID3 tags;
        const Bytes tag = Tag(version, TextFrame(version, version == 2 ? "TCO" : "TCON", "13"));
        ASSERT_EQ(ReadBytesAs(dir.File("song.mp3"), Concat({tag, Bytes(200, 0)}), tags), 0);
        EXPECT_EQ(TextOf(&ID3::GetGenre, tags), AString("13")) << version;
    }
}

} // namespace
