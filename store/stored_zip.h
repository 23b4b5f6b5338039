// A zip file of stored (uncompressed) members: how an archive of evenings
// moves between the desktop's folder and the browser's storage. Stored
// members need no compression library, which the browser edition cannot
// have, and every unzip program reads them. The reader takes any zip whose
// members are stored, from this writer or another, and refuses the rest
// whole with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"

namespace soraz {

// The CRC-32 of zip (and PNG): the reflected polynomial 0xEDB88320.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

struct ZipMember {
  std::string name;  // UTF-8, folders separated by "/"
  std::string bytes;
  bool operator==(const ZipMember&) const = default;
};

// The members in the order given, each with its CRC-32 and the UTF-8 flag,
// the date of every member `dos_date`/`dos_time` (MS-DOS form; the default
// is 1980-01-01 00:00, so the same members give the same bytes). Refuses a
// name that ReadStoredZip would refuse, two members of one name, and what
// the format without its 64-bit extension cannot hold.
std::variant<std::string, FileError> WriteStoredZip(const std::vector<ZipMember>& members, uint16_t dos_date = 0x21,
                                                    uint16_t dos_time = 0);

// Limits of the reader, far beyond any archive of evenings (one evening is a
// few files of a few kilobytes, a recording some megabytes).
inline constexpr std::size_t kZipMaxMembers = 65535;

// Every member, read from the central directory and checked against its
// local header and its CRC-32; folder entries ("name/") are left out.
// Refused, with a message for the user: not a zip, cut short, compressed or
// encrypted members, the 64-bit extension, a name that is empty, absolute,
// climbs out of the folder ("..") or holds "\" or a control character, two
// members of one name, a member that overlaps another.
std::variant<std::vector<ZipMember>, FileError> ReadStoredZip(std::string_view zip);

}  // namespace soraz
