// Writes store/cp932_table.cpp, the Shift-JIS (code page 932) conversion the
// program carries itself, from the C library's CP932 converter: the code
// point of every byte and byte pair, and the code points whose Shift-JIS form
// is not simply the first byte sequence that reads as them.
//
//   g++ -O2 -o cp932_table tools/cp932_table.cpp && ./cp932_table > store/cp932_table.cpp
//
// Run on Debian (glibc); tests/core/cp932_table_test.cpp holds the result
// against the converter again.
#include "store/cp932_table.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace soraz::cp932;

iconv_t Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "cp932_table: no %s to %s converter\n", from, to);
    std::exit(1);
  }
  return cd;
}

// The one code point the bytes read as, or nullopt.
std::optional<uint32_t> Decode(iconv_t cd, const std::string& bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  uint32_t out[4];
  char* o = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
  if (sizeof out - out_left != 4) {
    std::fprintf(stderr, "cp932_table: a byte sequence reads as more than one code point\n");
    std::exit(1);
  }
  return out[0];
}

// The Shift-JIS bytes of one code point as a number (a single byte below
// 0x100, lead byte high otherwise), or nullopt.
std::optional<uint16_t> Encode(iconv_t cd, uint32_t cp) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(&cp);
  std::size_t in_left = 4;
  unsigned char out[8];
  char* o = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  const std::size_t n = sizeof out - out_left;
  if (n == 0) return kDropped;
  if (n == 1) return out[0];
  if (n == 2) return static_cast<uint16_t>(out[0] << 8 | out[1]);
  std::fprintf(stderr, "cp932_table: U+%04X takes %zu bytes\n", static_cast<unsigned>(cp), n);
  std::exit(1);
}

}  // namespace

int main() {
  iconv_t from = Open("UTF-32LE", "CP932");
  iconv_t to = Open("CP932", "UTF-32LE");

  uint16_t single[256];
  for (int b = 0; b < 256; ++b) {
    auto cp = Decode(from, std::string(1, static_cast<char>(b)));
    single[b] = cp ? static_cast<uint16_t>(*cp) : kInvalid;
  }
  static uint16_t pairs[kLeadCount][kTrailCount];
  for (int l = 0; l < kLeadCount; ++l) {
    const int lead = LeadByte(l);
    if (single[lead] != kInvalid) {
      std::fprintf(stderr, "cp932_table: lead byte %02X reads alone\n", lead);
      return 1;
    }
    single[lead] = kLead;
    for (int t = 0; t < kTrailCount; ++t) {
      auto cp = Decode(from, std::string{static_cast<char>(lead), static_cast<char>(kFirstTrail + t)});
      if (cp && (*cp > 0xFFFF || *cp == kInvalid || *cp == kLead)) {
        std::fprintf(stderr, "cp932_table: a pair reads as U+%X, outside the table's range\n", *cp);
        return 1;
      }
      pairs[l][t] = cp ? static_cast<uint16_t>(*cp) : kInvalid;
    }
  }
  // What reading the tables backwards gives: the first sequence, singles
  // before pairs, that reads as the code point.
  std::map<uint32_t, uint16_t> backwards;
  for (int b = 0; b < 256; ++b)
    if (single[b] != kInvalid && single[b] != kLead) backwards.emplace(single[b], static_cast<uint16_t>(b));
  for (int l = 0; l < kLeadCount; ++l)
    for (int t = 0; t < kTrailCount; ++t)
      if (pairs[l][t] != kInvalid)
        backwards.emplace(pairs[l][t], static_cast<uint16_t>(LeadByte(l) << 8 | (kFirstTrail + t)));
  std::vector<std::pair<uint32_t, uint16_t>> exceptions;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    auto bytes = Encode(to, cp);
    auto it = backwards.find(cp);
    const std::optional<uint16_t> inverse = it == backwards.end() ? std::nullopt : std::optional<uint16_t>(it->second);
    if (bytes == inverse) continue;
    exceptions.emplace_back(cp, bytes ? *bytes : kNotWritten);
  }

  std::printf(
      "// The CP932 tables of cp932_table.h, written by tools/cp932_table.cpp from\n"
      "// the C library's converter. Do not edit; run the tool again.\n"
      "#include \"store/cp932_table.h\"\n\nnamespace soraz::cp932 {\n\n// clang-format off\n");
  std::printf("const uint16_t kSingle[256] = {");
  for (int b = 0; b < 256; ++b) std::printf("%s0x%04X,", b % 12 ? " " : "\n  ", single[b]);
  std::printf("\n};\n\nconst uint16_t kPairs[kLeadCount][kTrailCount] = {\n");
  for (int l = 0; l < kLeadCount; ++l) {
    std::printf("  {  // %02X", LeadByte(l));
    for (int t = 0; t < kTrailCount; ++t) std::printf("%s0x%04X,", t % 12 ? " " : "\n   ", pairs[l][t]);
    std::printf("\n  },\n");
  }
  std::printf("};\n\nconst Exception kExceptions[] = {\n");
  for (auto [cp, bytes] : exceptions) std::printf("  {0x%04X, 0x%04X},\n", cp, bytes);
  std::printf("};\nconst int kExceptionCount = %zu;\n\n// clang-format on\n\n}  // namespace soraz::cp932\n",
              exceptions.size());
  return 0;
}
