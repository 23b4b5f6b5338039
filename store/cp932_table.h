// Shift-JIS as code page 932 writes it, as tables the program carries
// itself: not every C library has a CP932 converter, and those that have one
// differ (Windows' writes no ¥ or ‾). The tables are the GNU C library's
// converter, which the files of this program have always been written with.
#pragma once

#include <cstdint>

namespace soraz::cp932 {

// Lead bytes 0x81..0x9F and 0xE0..0xFC, trail bytes 0x40..0xFC.
inline constexpr int kLeadCount = 60;
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kTrailCount = 0xFC - 0x40 + 1;
constexpr int LeadByte(int index) { return index < 31 ? 0x81 + index : 0xE0 + (index - 31); }
constexpr int LeadIndex(int byte) {
  return byte >= 0x81 && byte <= 0x9F ? byte - 0x81 : byte >= 0xE0 && byte <= 0xFC ? byte - 0xE0 + 31 : -1;
}

// Entries of the tables that are no code point.
inline constexpr uint16_t kInvalid = 0xFFFF;
inline constexpr uint16_t kLead = 0xFFFE;
// An exception's bytes for a code point that cannot be written, and for one
// that is written as nothing at all (the converter drops the tag characters).
inline constexpr uint16_t kNotWritten = 0xFFFF;
inline constexpr uint16_t kDropped = 0xFFFE;

// The code point of each byte alone; kLead for a lead byte, kInvalid for a
// byte that reads as nothing.
extern const uint16_t kSingle[256];
// The code point of each lead and trail byte pair, or kInvalid.
extern const uint16_t kPairs[kLeadCount][kTrailCount];

// Writing is reading backwards (the first byte sequence, single bytes before
// pairs, that reads as the code point), except for these code points, in
// ascending order: several sequences read as one of them, or one is written
// as bytes that read as another (¥ as 0x5C), or a code point that reads from
// nowhere is written. `bytes` is one byte below 0x100, lead byte high above.
struct Exception {
  uint32_t code_point;
  uint16_t bytes;
};
extern const Exception kExceptions[];
extern const int kExceptionCount;

}  // namespace soraz::cp932
