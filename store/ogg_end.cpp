#include "store/ogg_end.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace soraz {

namespace {

constexpr std::size_t kHeaderSize = 27;
constexpr uint8_t kFirst = 2;
constexpr uint8_t kLast = 4;
// A page on which no packet ends carries no position.
constexpr uint64_t kNoPosition = ~uint64_t(0);

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Le32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

uint64_t Le64(std::string_view b, std::size_t at) { return uint64_t(Le32(b, at)) | uint64_t(Le32(b, at + 4)) << 32; }

void PutLe32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct Page {
  std::size_t at = 0;
  std::size_t size = 0;  // header, lacing values and body
  uint8_t flags = 0;
  uint64_t position = 0;
  uint32_t serial = 0;
  std::string_view lacing;
  std::string_view body;
};

// A whole page at `at` whose CRC holds; none where the bytes stop short or
// are not a page.
std::optional<Page> ReadPage(std::string_view bytes, std::size_t at) {
  if (bytes.size() - at < kHeaderSize || bytes.substr(at, 4) != "OggS" || bytes[at + 4] != 0) return std::nullopt;
  const std::size_t segments = uint8_t(bytes[at + 26]);
  if (bytes.size() - at - kHeaderSize < segments) return std::nullopt;
  Page page;
  page.at = at;
  page.flags = uint8_t(bytes[at + 5]);
  page.position = Le64(bytes, at + 6);
  page.serial = Le32(bytes, at + 14);
  page.lacing = bytes.substr(at + kHeaderSize, segments);
  std::size_t body = 0;
  for (char l : page.lacing) body += uint8_t(l);
  const std::size_t header = kHeaderSize + segments;
  if (bytes.size() - at - header < body) return std::nullopt;
  page.body = bytes.substr(at + header, body);
  page.size = header + body;
  std::string copy(bytes.substr(at, page.size));
  PutLe32(copy, 22, 0);
  if (OggCrc(copy) != Le32(bytes, at + 22)) return std::nullopt;
  return page;
}

// The first packet of the first page, whole on it.
std::optional<std::string_view> FirstPacket(const Page& page) {
  std::size_t size = 0;
  for (char l : page.lacing) {
    size += uint8_t(l);
    if (uint8_t(l) < 255) return page.body.substr(0, size);
  }
  return std::nullopt;
}

struct Codec {
  uint64_t rate = 0;     // positions per second
  uint64_t skipped = 0;  // positions before the sound begins
};

std::optional<Codec> CodecOf(std::string_view packet) {
  if (packet.size() >= 30 && packet.substr(0, 7) == std::string_view("\x01vorbis", 7)) {
    const uint32_t rate = Le32(packet, 12);
    if (rate == 0) return std::nullopt;
    return Codec{rate, 0};
  }
  // Opus counts at 48 kHz whatever the input's rate, and the first
  // positions are the encoder's start, not sound.
  if (packet.size() >= 19 && packet.substr(0, 8) == "OpusHead")
    return Codec{48000, uint64_t(uint8_t(packet[10])) | uint64_t(uint8_t(packet[11])) << 8};
  return std::nullopt;
}

int64_t Milliseconds(uint64_t position, const Codec& codec) {
  if (position <= codec.skipped) return 0;
  const uint64_t n = position - codec.skipped;
  // In two steps, so that no position (64 bits) overflows.
  const uint64_t ms = n / codec.rate * 1000 + n % codec.rate * 1000 / codec.rate;
  return ms > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(ms);
}

// The page with the end-of-stream flag and without the segments of a packet
// it does not end.
std::string LastPage(const Page& page, std::string_view bytes) {
  std::size_t keep = page.lacing.size();
  while (keep > 0 && uint8_t(page.lacing[keep - 1]) == 255) --keep;
  std::size_t body = 0;
  for (std::size_t i = 0; i < keep; ++i) body += uint8_t(page.lacing[i]);
  std::string out(bytes.substr(page.at, kHeaderSize));
  out[5] = char(page.flags | kLast);
  out[26] = char(keep);
  out += page.lacing.substr(0, keep);
  out += page.body.substr(0, body);
  PutLe32(out, 22, 0);
  PutLe32(out, 22, OggCrc(out));
  return out;
}

// The bytes from `at` begin as a page does and stop before its end, as a
// write cut short leaves them.
bool StopsShort(std::string_view bytes, std::size_t at) {
  const std::string_view rest = bytes.substr(at);
  constexpr std::string_view kStart("OggS\0", 5);
  if (rest.substr(0, kStart.size()) != kStart.substr(0, std::min(rest.size(), kStart.size()))) return false;
  if (rest.size() < kHeaderSize) return true;
  const std::size_t segments = uint8_t(rest[26]);
  if (rest.size() < kHeaderSize + segments) return true;
  std::size_t body = 0;
  for (std::size_t i = 0; i < segments; ++i) body += uint8_t(rest[kHeaderSize + i]);
  return rest.size() < kHeaderSize + segments + body;
}

// A whole page anywhere after the cut: the damage is not only at the end.
bool PageAfter(std::string_view bytes, std::size_t from) {
  for (std::size_t at = bytes.find("OggS", from); at != std::string_view::npos; at = bytes.find("OggS", at + 1))
    if (ReadPage(bytes, at)) return true;
  return false;
}

}  // namespace

uint32_t OggCrc(std::string_view bytes) {
  uint32_t crc = 0;
  for (char c : bytes) crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ uint8_t(c)) & 0xFF];
  return crc;
}

std::variant<OggEnd, std::string> PlanOggEnd(std::string_view bytes) {
  std::vector<Page> pages;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::optional<Page> page = ReadPage(bytes, at);
    if (!page) break;
    pages.push_back(*page);
    at += page->size;
  }
  if (pages.empty() && StopsShort(bytes, 0) && !PageAfter(bytes, 1)) {
    // Cut before its first page was whole: nothing of it can be kept.
    OggEnd end;
    end.cut = true;
    return end;
  }
  if (pages.empty() || !(pages[0].flags & kFirst)) return std::string("Ogg の音のファイルではありません。");
  const std::optional<std::string_view> head = FirstPacket(pages[0]);
  const std::optional<Codec> codec = head ? CodecOf(*head) : std::nullopt;
  if (!codec) return std::string("Vorbis でも Opus でもない Ogg のファイルです。");
  for (std::size_t i = 1; i < pages.size(); ++i) {
    if (pages[i].serial != pages[0].serial || (pages[i].flags & kFirst))
      return std::string("音の流れが一つだけのファイルではありません。");
    if (pages[i - 1].flags & kLast) return std::string("音の流れの終わりのあとにまだ続きがあります。");
  }
  const bool cut = at < bytes.size();
  if (cut && (pages.back().flags & kLast)) return std::string("音の流れの終わりのあとにまだ続きがあります。");
  if (cut && (!StopsShort(bytes, at) || PageAfter(bytes, at + 1))) return std::string("ファイルの途中が壊れています。");

  std::size_t last = pages.size() - 1;
  while (pages[last].position == kNoPosition) {
    // The first page ends the codec's first packet, so it has a position.
    if (last == 0) return std::string("ファイルの初めが壊れています。");
    --last;
  }
  const Page& kept = pages[last];
  OggEnd end;
  end.sound_ms = Milliseconds(kept.position, *codec);
  const bool ends_packet = kept.lacing.empty() || uint8_t(kept.lacing.back()) < 255;
  if (!cut && last == pages.size() - 1 && (kept.flags & kLast) && ends_packet) {
    end.length = bytes.size();
    return end;
  }
  end.cut = true;
  end.write_at = kept.at;
  end.last_page = LastPage(kept, bytes);
  end.length = end.write_at + end.last_page.size();
  return end;
}

}  // namespace soraz
