// Ending a recording whose writing stopped part way. The fixtures were made
// by GStreamer as the recorder makes its files (audiotestsrc, 440 Hz at half
// of full scale, mono, into vorbisenc or opusenc and oggmux):
// recording-2s.ogg holds 2 s of Vorbis at 22050 Hz, recording-1s.opus 1 s of
// Opus. Their pages are libogg's, so a plan that accepts them holds the CRC
// to libogg's; the pages made here are signed with it after that.
#include "store/ogg_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/file_io.h"

namespace soraz {
namespace {

std::string Fixture(const char* name) {
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/tests/fixtures/" + name);
  EXPECT_TRUE(std::holds_alternative<std::string>(read)) << name;
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : std::string();
}

// A page as the layout gives it, read without any check: the test's own
// view of where the pages of a good file lie.
struct Layout {
  std::size_t at, size;
  uint8_t flags;
  uint64_t position;
};

std::vector<Layout> PagesOf(const std::string& b) {
  std::vector<Layout> pages;
  for (std::size_t at = 0; at + 27 <= b.size();) {
    const std::size_t segments = uint8_t(b[at + 26]);
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
    uint64_t position = 0;
    for (int i = 7; i >= 0; --i) position = position << 8 | uint8_t(b[at + 6 + i]);
    pages.push_back({at, 27 + segments + body, uint8_t(b[at + 5]), position});
    at += pages.back().size;
  }
  return pages;
}

std::string Applied(const std::string& bytes, const OggEnd& end) {
  return bytes.substr(0, end.write_at) + end.last_page;
}

const OggEnd* Planned(const std::variant<OggEnd, std::string>& plan) { return std::get_if<OggEnd>(&plan); }

struct Recording {
  const char* file;
  int64_t sound_ms;
  int64_t rate;     // positions per second
  int64_t skipped;  // positions before the sound
};
const Recording kRecordings[] = {{"recording-2s.ogg", 2000, 22050, 0}, {"recording-1s.opus", 1000, 48000, 312}};

TEST(OggEnd, ARecordingClosedProperlyIsLeftAsItIs) {
  for (const Recording& r : kRecordings) {
    const std::string bytes = Fixture(r.file);
    const auto plan = PlanOggEnd(bytes);
    ASSERT_TRUE(Planned(plan)) << r.file << ": " << std::get<std::string>(plan);
    EXPECT_TRUE(Planned(plan)->Complete()) << r.file;
    EXPECT_EQ(Planned(plan)->length, bytes.size()) << r.file;
    EXPECT_EQ(Planned(plan)->sound_ms, r.sound_ms) << r.file;
  }
}

// However far the writing got, every whole page stays, the last of them says
// the stream ends, and the length is what those pages hold.
TEST(OggEnd, ACutAtAnyByteKeepsEveryWholePageAndEndsTheStream) {
  for (const Recording& r : kRecordings) {
    const std::string whole = Fixture(r.file);
    const std::vector<Layout> pages = PagesOf(whole);
    ASSERT_GE(pages.size(), 3u) << r.file;
    int64_t kept_before = 0;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(std::string(r.file) + " cut at " + std::to_string(cut));
      const std::string bytes = whole.substr(0, cut);
      const auto plan = PlanOggEnd(bytes);
      ASSERT_TRUE(Planned(plan)) << std::get<std::string>(plan);
      const OggEnd& end = *Planned(plan);
      if (cut < pages[0].size) {
        // Not even the first page whole: nothing to keep.
        EXPECT_TRUE(end.Nothing());
        EXPECT_EQ(end.sound_ms, 0);
        continue;
      }
      EXPECT_FALSE(end.Nothing());
      std::size_t last = 0;
      while (last + 1 < pages.size() && pages[last + 1].at + pages[last + 1].size <= cut) ++last;
      EXPECT_FALSE(end.Complete());
      EXPECT_EQ(end.write_at, pages[last].at);
      EXPECT_EQ(end.length, pages[last].at + pages[last].size);
      const int64_t expected =
          pages[last].position <= uint64_t(r.skipped) ? 0 : int64_t(pages[last].position - r.skipped) * 1000 / r.rate;
      EXPECT_EQ(end.sound_ms, expected);
      EXPECT_GE(end.sound_ms, kept_before) << "a longer file keeps no less";
      kept_before = end.sound_ms;
      // The page itself as it was but for its flag and its CRC.
      const std::string old_page = whole.substr(pages[last].at, pages[last].size);
      ASSERT_EQ(end.last_page.size(), old_page.size());
      EXPECT_EQ(uint8_t(end.last_page[5]), pages[last].flags | 4);
      for (std::size_t i = 0; i < old_page.size(); ++i)
        if (i != 5 && (i < 22 || i >= 26)) {
          ASSERT_EQ(end.last_page[i], old_page[i]) << "byte " << i;
        }
      // Ended, it is a stream closed properly of the same length.
      const std::string ended = Applied(bytes, end);
      const auto again = PlanOggEnd(ended);
      ASSERT_TRUE(Planned(again)) << std::get<std::string>(again);
      EXPECT_TRUE(Planned(again)->Complete());
      EXPECT_EQ(Planned(again)->sound_ms, end.sound_ms);
    }
  }
}

// Pages made here, signed with the CRC held to libogg's above.
std::string Signed(std::string page) {
  page.replace(22, 4, std::string(4, '\0'));
  const uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i) page[22 + i] = char((crc >> (8 * i)) & 0xFF);
  return page;
}

std::string Page(uint8_t flags, uint64_t position, const std::vector<int>& lacing, uint32_t serial = 7,
                 uint32_t sequence = 0) {
  std::string p("OggS", 4);
  p += '\0';
  p += char(flags);
  for (int i = 0; i < 8; ++i) p += char((position >> (8 * i)) & 0xFF);
  for (uint32_t v : {serial, sequence, 0u})
    for (int i = 0; i < 4; ++i) p += char((v >> (8 * i)) & 0xFF);
  p += char(lacing.size());
  std::size_t body = 0;
  for (int l : lacing) {
    p += char(l);
    body += l;
  }
  for (std::size_t i = 0; i < body; ++i) p += char('a' + i % 26);
  return Signed(p);
}

// A Vorbis identification header at 22050 Hz on the first page.
std::string VorbisHead(uint32_t serial = 7) {
  std::string head = Page(2, 0, {30}, serial);
  std::string packet("\x01vorbis", 7);
  packet += std::string(4, '\0');  // version
  packet += '\x01';                // channels
  packet += std::string("\x22\x56\0\0", 4);
  packet += std::string(30 - packet.size(), '\0');
  head.replace(28, 30, packet);
  return Signed(head);
}

constexpr uint64_t kNoPosition = ~uint64_t(0);

TEST(OggEnd, APacketTheCutLeftUnfinishedIsLeftOut) {
  const std::string head = VorbisHead();
  // A packet of 300 bytes ending at 1 s, then one that goes on to the next
  // page, which ends none and so has no position, then its end and a packet
  // more at 2 s.
  const std::string second = Page(0, 22050, {255, 45, 255}, 7, 1);
  const std::string third = Page(1, kNoPosition, {255}, 7, 2);
  const std::string fourth = Page(1, 44100, {100, 80}, 7, 3);
  struct Case {
    std::string bytes;
    std::size_t write_at;
    std::size_t length;
    int64_t sound_ms;
  } cases[] = {
      // Cut in the third page: the second without the packet it begins.
      {head + second + third.substr(0, 100), head.size(), head.size() + 27 + 2 + 300, 1000},
      // The third whole but ending nothing: left out too.
      {head + second + third, head.size(), head.size() + 27 + 2 + 300, 1000},
      {head + second + third + fourth.substr(0, 40), head.size(), head.size() + 27 + 2 + 300, 1000},
      // Whole pages that never said the stream ends: said on the last.
      {head + second + third + fourth, head.size() + second.size() + third.size(),
       head.size() + second.size() + third.size() + fourth.size(), 2000},
      // Cut in the headers: the stream ends with no sound.
      {head + second.substr(0, 10), 0, head.size(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const auto plan = PlanOggEnd(c.bytes);
    ASSERT_TRUE(Planned(plan)) << std::get<std::string>(plan);
    const OggEnd& end = *Planned(plan);
    EXPECT_EQ(end.write_at, c.write_at);
    EXPECT_EQ(end.length, c.length);
    EXPECT_EQ(end.sound_ms, c.sound_ms);
    EXPECT_EQ(uint8_t(end.last_page[5]) & 4, 4);
    const auto again = PlanOggEnd(Applied(c.bytes, end));
    ASSERT_TRUE(Planned(again)) << std::get<std::string>(again);
    EXPECT_TRUE(Planned(again)->Complete());
    EXPECT_EQ(Planned(again)->sound_ms, c.sound_ms);
  }
}

// What is not plainly one stream cut short is not cut at all.
TEST(OggEnd, AnythingElseIsRefusedWithTheReason) {
  const std::string ogg = Fixture("recording-2s.ogg");
  const std::vector<Layout> pages = PagesOf(ogg);
  ASSERT_GE(pages.size(), 5u);
  std::string damaged = ogg;
  damaged[pages[2].at + 40] ^= 0x20;
  std::string speex = Page(2, 0, {80});
  speex = Signed(speex.replace(28, 8, "Speex   "));
  const std::string head = VorbisHead();
  const struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a WAV file", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'),
       "Ogg の音のファイルではありません。"},
      {"a stream's middle", ogg.substr(pages[2].at), "Ogg の音のファイルではありません。"},
      {"another codec", speex, "Vorbis でも Opus でもない Ogg のファイルです。"},
      {"two streams", head + Page(0, 100, {10}, 8, 1), "音の流れが一つだけのファイルではありません。"},
      {"a stream chained after", ogg + ogg, "音の流れが一つだけのファイルではありません。"},
      {"bytes after the end", ogg + "rest", "音の流れの終わりのあとにまだ続きがあります。"},
      {"a page after the end", head + Page(4, 0, {}, 7, 1) + Page(0, 10, {10}, 7, 2),
       "音の流れの終わりのあとにまだ続きがあります。"},
      {"damage before the end", damaged, "ファイルの途中が壊れています。"},
      {"whole pages, then something else", ogg.substr(0, pages[3].at) + std::string(100, 'x'),
       "ファイルの途中が壊れています。"},
      {"not a page at all", std::string(100, 'x'), "Ogg の音のファイルではありません。"},
  };
  for (const Case& c : cases) {
    const auto plan = PlanOggEnd(c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(plan)) << c.what;
    EXPECT_EQ(std::get<std::string>(plan), c.reason) << c.what;
  }
}

}  // namespace
}  // namespace soraz
