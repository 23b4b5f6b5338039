/*
 * Builds and parses zip archives held whole in memory as strings. The writer checks the names
 * first, then fills two strings in step, one with local headers and data and one with the central
 * directory, and joins them before the end record. The reader goes the other way: it finds the end
 * record from the back, follows it to the central directory, and checks each entry against its
 * local header and its data. Both put names through the same rule. The first failure ends either
 * call with a message and no partial archive or list.
 */
#include "store/stored_zip.h"

#include <algorithm>
#include <array>
#include <set>

namespace soraz {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr uint16_t kFlagEncrypted = 1 << 0, kFlagUtf8 = 1 << 11;
// 2.0: the version that reads a folder entry; nothing later is used.
constexpr uint16_t kVersion = 20;

// Entry n is the CRC step for the byte n, worked out bit by bit from the low end, so that Crc32
// can take a whole byte at a time. For n = 128, seven shifts bring it to 1, and the eighth shifts
// that bit out and leaves 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

FileError NotZip() { return {"zipファイルではありません。"}; }
FileError CutShort() { return {"zipファイルが途中で切れています。"}; }
FileError Broken() { return {"zipファイルが壊れています。"}; }

// The caller must have checked that two bytes are there. The casts through uint8_t matter where
// char is signed: a byte 0xFF would otherwise widen to -1 and spoil the high byte.
uint16_t Get16(std::string_view s, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
uint32_t Get32(std::string_view s, std::size_t at) {
  return static_cast<uint32_t>(Get16(s, at)) | static_cast<uint32_t>(Get16(s, at + 2)) << 16;
}
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Takes the number of continuation bytes from the lead byte, collects the code point, then refuses
// values that a shorter form could hold. E0 80 AF would give 0x2F, a hidden "/", and fails because
// three bytes must reach 0x800.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || (more == 1 && c < 0xC2) || c > 0xF4) return false;
    if (i + static_cast<std::size_t>(more) >= s.size() && more > 0) return false;
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<uint8_t>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// A member's name that stays inside the folder it is unpacked into. A folder
// entry ends in "/".
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || !ValidUtf8(name)) return false;
  for (char ch : name) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F || ch == '\\') return false;
  }
  std::string_view rest = name;
  // One final "/" marks a folder and is dropped; in "a//" the second one leaves an empty part,
  // which is refused below.
  if (rest.back() == '/') rest.remove_suffix(1);
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    // "C:" would name a drive to an unzip on Windows.
    if (part.find(':') != std::string_view::npos) return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

FileError BadName(std::string_view name) {
  // A name with control characters is not shown: it could break the message.
  bool showable = ValidUtf8(name) && std::none_of(name.begin(), name.end(), [](char ch) {
                    return static_cast<uint8_t>(ch) < 0x20 || static_cast<uint8_t>(ch) == 0x7F;
                  });
  if (!showable || name.empty()) return {"zipファイルの中に使えない名前のファイルがあります。"};
  return {"zipファイルの中に使えない名前のファイルがあります: " + std::string(name)};
}

}  // namespace

// The inversion on entry undoes the one on return, so a checksum can be carried on: Crc32(b,
// Crc32(a)) equals the checksum of a followed by b.
uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  crc = ~crc;
  for (char ch : bytes) crc = kCrcTable[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::variant<std::string, FileError> WriteStoredZip(const std::vector<ZipMember>& members, uint16_t dos_date,
                                                    uint16_t dos_time) {
  if (members.size() > kZipMaxMembers) return FileError{"ファイルが多すぎてzipファイルにできません。"};
  std::set<std::string_view> names;
  for (const auto& m : members) {
    // SafeName comes first because back() needs a name that is not empty. A folder name is refused
    // since the reader would leave it out, and the length must fit a 16-bit field.
    if (!SafeName(m.name) || m.name.back() == '/' || m.name.size() > 0xFFFF) return BadName(m.name);
    if (!names.insert(m.name).second) return FileError{"zipファイルに同じ名前のファイルが二つあります: " + m.name};
  }
  std::string out, central;
  for (const auto& m : members) {
    // Every offset and size must fit the 32-bit fields.
    if (out.size() + kLocalSize + m.name.size() + m.bytes.size() > 0xFFFFFFFFull)
      return FileError{"大きすぎてzipファイルにできません。"};
    const uint32_t crc = Crc32(m.bytes);
    // Taken before the header is appended, so it points at this member's local header. After a
    // member "a" of 5 bytes at offset 0, the next one is at 30 + 1 + 5 = 36.
    const auto offset = static_cast<uint32_t>(out.size());
    const auto size = static_cast<uint32_t>(m.bytes.size());
    const auto name_size = static_cast<uint16_t>(m.name.size());
    Put32(out, kLocalSignature);
    Put16(out, kVersion);
    Put16(out, kFlagUtf8);
    Put16(out, 0);  // stored
    Put16(out, dos_time);
    Put16(out, dos_date);
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, name_size);
    Put16(out, 0);
    out += m.name;
    out += m.bytes;

    Put32(central, kCentralSignature);
    Put16(central, 3 << 8 | kVersion);  // made on Unix, so the mode below counts
    Put16(central, kVersion);
    Put16(central, kFlagUtf8);
    Put16(central, 0);
    Put16(central, dos_time);
    Put16(central, dos_date);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, name_size);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0100644u << 16);  // a plain file, rw-r--r--
    Put32(central, offset);
    central += m.name;
  }
  if (out.size() + central.size() > 0xFFFFFFFFull) return FileError{"大きすぎてzipファイルにできません。"};
  const auto central_offset = static_cast<uint32_t>(out.size());
  out += central;
  Put32(out, kEndSignature);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, central_offset);
  Put16(out, 0);
  return out;
}

std::variant<std::vector<ZipMember>, FileError> ReadStoredZip(std::string_view zip) {
  if (zip.size() < kEndSize) return zip.substr(0, 4) == "PK\x03\x04" ? CutShort() : NotZip();
  // The end record is the last 22 bytes and a comment of up to 65535; the
  // comment must reach exactly to the end, so a signature inside a comment
  // or a member is not taken for it.
  std::size_t end = std::string_view::npos;
  const std::size_t lowest = zip.size() > kEndSize + 0xFFFF ? zip.size() - kEndSize - 0xFFFF : 0;
  // The test compares before it decrements, so the body sees size - 22 down to lowest and the loop
  // ends before the unsigned index could wrap. For a file of exactly 22 bytes it runs once, with
  // at = 0.
  for (std::size_t at = zip.size() - kEndSize + 1; at-- > lowest;) {
    if (Get32(zip, at) == kEndSignature && at + kEndSize + Get16(zip, at + 20) == zip.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return zip.substr(0, 4) == "PK\x03\x04" ? CutShort() : NotZip();
  const uint16_t disk = Get16(zip, end + 4), central_disk = Get16(zip, end + 6);
  const uint16_t count_here = Get16(zip, end + 8), count = Get16(zip, end + 10);
  const uint32_t central_size = Get32(zip, end + 12), central_offset = Get32(zip, end + 16);
  // The 64-bit markers are tested before the range check below, which could otherwise call such an
  // archive broken.
  if ((end >= 20 && Get32(zip, end - 20) == kZip64LocatorSignature) || count == 0xFFFF || central_size == 0xFFFFFFFFu ||
      central_offset == 0xFFFFFFFFu)
    return FileError{"大きなzipファイルの形式(ZIP64)は読めません。"};
  if (disk != 0 || central_disk != 0 || count_here != count) return FileError{"分割されたzipファイルは読めません。"};
  if (static_cast<uint64_t>(central_offset) + central_size > end) return Broken();

  struct Span {
    std::size_t begin, end;
  };
  std::vector<Span> spans;
  std::vector<ZipMember> members;
  std::set<std::string, std::less<>> names;
  std::size_t at = central_offset;
  const std::size_t central_end = static_cast<std::size_t>(central_offset) + central_size;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + kCentralSize > central_end) return Broken();
    if (Get32(zip, at) != kCentralSignature) return Broken();
    const uint16_t flags = Get16(zip, at + 8), method = Get16(zip, at + 10);
    const uint32_t crc = Get32(zip, at + 16), packed = Get32(zip, at + 20), size = Get32(zip, at + 24);
    const uint16_t name_size = Get16(zip, at + 28), extra_size = Get16(zip, at + 30),
                   comment_size = Get16(zip, at + 32);
    const uint32_t local = Get32(zip, at + 42);
    const std::size_t next = at + kCentralSize + name_size + extra_size + comment_size;
    if (next > central_end) return Broken();
    const std::string_view name = zip.substr(at + kCentralSize, name_size);
    at = next;

    // Encryption and compression are looked at before the sizes, because such members can differ
    // in packed and plain size and would be called broken instead of getting their own message.
    if (flags & kFlagEncrypted) return FileError{"暗号化されたzipファイルは読めません。"};
    if (method != 0)
      return FileError{"圧縮されたzipファイルは読めません。圧縮しない(無圧縮の)zipファイルにしてください。"};
    if (packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu || local == 0xFFFFFFFFu)
      return FileError{"大きなzipファイルの形式(ZIP64)は読めません。"};
    if (!SafeName(name)) return BadName(name);
    if (packed != size) return Broken();

    if (static_cast<uint64_t>(local) + kLocalSize > central_offset) return Broken();
    if (Get32(zip, local) != kLocalSignature) return Broken();
    const uint16_t local_flags = Get16(zip, local + 6), local_method = Get16(zip, local + 8);
    const uint16_t local_name_size = Get16(zip, local + 26), local_extra_size = Get16(zip, local + 28);
    // The local header has its own extra length, which may differ from the central one, so the
    // start of the data is worked out from the local fields.
    const std::size_t data = static_cast<std::size_t>(local) + kLocalSize + local_name_size + local_extra_size;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (data > central_offset || size > central_offset - data) return Broken();
    if (local_method != method || (local_flags & kFlagEncrypted) ||
        zip.substr(local + kLocalSize, local_name_size) != name)
      return Broken();
    // The span covers header, name, extra and data, so members that share even a header count as
    // overlapping.
    spans.push_back({local, data + size});

    const std::string_view bytes = zip.substr(data, size);
    if (Crc32(bytes) != crc) return Broken();
    if (name.back() == '/') {
      if (size != 0) return Broken();
      continue;
    }
    if (!names.emplace(name).second)
      return FileError{"zipファイルに同じ名前のファイルが二つあります: " + std::string(name)};
    members.push_back({std::string(name), std::string(bytes)});
  }
  // Once sorted by start, comparing neighbours is enough. [0, 36) and [36, 80) may touch; a second
  // span starting at 30 would be refused.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end) return Broken();
  return members;
}

}  // namespace soraz
