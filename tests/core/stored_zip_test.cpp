/*
 * Checks a writer and reader of uncompressed zip archives against each other, against archives
 * stored as fixtures and against the unzip tool. The helpers turn the variant results into plain
 * strings, so a test compares either bytes or an error message. Broken archives are made in memory
 * by overwriting bytes of a freshly written good one, which ties those tests to the exact layout
 * the writer produces: local headers with their data, then the central directory, then a 22-byte
 * end record with no comment.
 */
#include "store/stored_zip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "store/file_io.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Records a failure and returns an empty string when the file can't be read, so a loop over
// several fixtures goes on to the next.
std::string Fixture(const std::string& name) {
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/tests/fixtures/zip/" + name);
  EXPECT_TRUE(std::holds_alternative<std::string>(read)) << name;
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "";
}

// Unlike Fixture, an unreadable sample makes std::get throw, which ends the calling test at once.
std::string Sample(const std::string& name) {
  auto read = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name);
  return std::get<std::string>(read);
}

// EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning void.
// A refused write gives an empty string besides the recorded failure.
std::string Written(const std::vector<ZipMember>& members) {
  auto zip = WriteStoredZip(members);
  EXPECT_TRUE(std::holds_alternative<std::string>(zip));
  return std::holds_alternative<std::string>(zip) ? std::get<std::string>(zip) : "";
}

// "<read>" stands for success: it equals none of the expected messages, so an archive wrongly
// accepted shows up as a plain mismatch.
std::string ErrorOf(std::string_view zip) {
  auto read = ReadStoredZip(zip);
  return std::holds_alternative<FileError>(read) ? std::get<FileError>(read).message : "<read>";
}

TEST(Crc32, KnownValues) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string("\0\0\0\0", 4), 0x2144DF1Cu},
  };
  for (const auto& c : cases) EXPECT_EQ(Crc32(c.bytes), c.crc) << c.bytes;
  // Continued over two pieces as over the whole.
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
}

// The members cover an empty file, a name outside ASCII and bytes that are not text. The explicit
// length of 4 keeps the leading NUL, which would otherwise end the literal at once.
TEST(StoredZip, ReadsWhatItWrites) {
  const std::vector<ZipMember> members = {
      {"2027/01-04-18.DAT", Sample("SPRING.DAT")},
      {"2027/01-04-18.marks.txt", "1200 各地の天気\r\n"},
      {"2027/01-05-18.DAT", ""},
      {"名前/ファイル.txt", std::string("\0\xFF\x81\x40", 4)},
  };
  const std::string zip = Written(members);
  auto read = ReadStoredZip(zip);
  ASSERT_TRUE(std::holds_alternative<std::vector<ZipMember>>(read)) << ErrorOf(zip);
  EXPECT_EQ(std::get<std::vector<ZipMember>>(read), members);
  // The same members give the same bytes.
  EXPECT_EQ(Written(members), zip);
  // An archive without members is valid and reads as an empty list, not as an error.
  auto empty = ReadStoredZip(Written({}));
  ASSERT_TRUE(std::holds_alternative<std::vector<ZipMember>>(empty));
  EXPECT_TRUE(std::get<std::vector<ZipMember>>(empty).empty());
}

// Zip files as other programs make them: Info-ZIP's zip -0 (with a folder
// entry), Python's zipfile writing to a stream (sizes in a data descriptor
// after each member), with a comment holding the end record's signature, and
// forced to the 64-bit extension on a small member.
TEST(StoredZip, ReadsOtherProgramsStoredZips) {
  const std::string dat = Sample("SPRING.DAT");
  const std::string marks = "1200 各地の天気\r\n";
  struct Case {
    const char* file;
    std::vector<ZipMember> members;
  } cases[] = {
      {"infozip_stored.zip", {{"2027/01-04-18.DAT", dat}, {"2027/01-04-18.marks.txt", marks}}},
      {"python_stream.zip", {{"2027/01-04-18.DAT", dat}, {"2027/01-04-18.marks.txt", marks}}},
      {"python_comment.zip", {{"2027/01-04-18.DAT", dat}}},
      // A 64-bit extra field in the local header only; the central
      // directory's sizes are the plain ones.
      {"python_zip64.zip", {{"2027/01-04-18.DAT", dat}}},
  };
  for (const auto& c : cases) {
    auto read = ReadStoredZip(Fixture(c.file));
    ASSERT_TRUE(std::holds_alternative<std::vector<ZipMember>>(read)) << c.file << ": " << ErrorOf(Fixture(c.file));
    EXPECT_EQ(std::get<std::vector<ZipMember>>(read), c.members) << c.file;
  }
}

TEST(StoredZip, RefusesWhatItCannotRead) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"infozip_deflated.zip", "圧縮されたzipファイルは読めません。圧縮しない(無圧縮の)zipファイルにしてください。"},
      {"climbs_out.zip", "zipファイルの中に使えない名前のファイルがあります: ../01-04-18.DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(Fixture(c.file)), c.message) << c.file;
}

// Every way a zip can be broken: each refused with its reason, never read
// in part.
TEST(StoredZip, RefusesBrokenZips) {
  // Tiny members keep the offsets easy to work out: 3 and 5 bytes of data under names of 17 bytes
  // each.
  const std::string good = Written({{"2027/01-04-18.DAT", "abc"}, {"2027/01-04-18.CNT", "defgh"}});
  // Overwrites as many bytes as it is given, in a copy, so the length and the other offsets stay
  // valid and each case breaks one thing.
  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string z = good;
    z.replace(at, bytes.size(), bytes);
    return z;
  };
  // Offsets: the first local header at 0, its data at 30 + 17; the second
  // local header at 50.
  const std::size_t second_local = 30 + 17 + 3;
  // Comes to 102. Each central header takes 46 + 17 = 63 bytes, so the end record starts at 228
  // and the archive is 250 bytes long.
  const std::size_t central = second_local + 30 + 17 + 5;
  const std::string end_record = good.substr(good.size() - 22);
  // Offsets from the end fall in the end record: size - 18 is the disk number, - 14 and - 12 the
  // two member counts, - 6 the start of the central directory. Within a central header, + 8 holds
  // the flags, + 20 the packed size and + 24 the unpacked one. Raising both counts from 2 to 3
  // makes the reader look for a third header at 228, where the end record stands. The lone end
  // record still counts two members that are gone, so it is refused although an empty archive is
  // not.
  struct Case {
    const char* what;
    std::string zip;
    const char* message;
  } cases[] = {
      {"empty", "", "zipファイルではありません。"},
      {"a text", "各地の天気, 54\r\n石垣島    ,北東  ,  4 ,くもり, 1021 ,  19\r\n", "zipファイルではありません。"},
      {"cut in the middle", good.substr(0, good.size() / 2), "zipファイルが途中で切れています。"},
      {"cut before the end record's last byte", good.substr(0, good.size() - 1), "zipファイルが途中で切れています。"},
      {"a member's byte changed", with(30 + 17, "x"), "zipファイルが壊れています。"},
      {"a local name changed", with(30, "3"), "zipファイルが壊れています。"},
      {"a local signature changed", with(second_local, "Q"), "zipファイルが壊れています。"},
      {"a central signature changed", with(central, "Q"), "zipファイルが壊れています。"},
      {"the central directory beyond the end", with(good.size() - 6, std::string("\xF0\xFF\x00\x00", 4)),
       "zipファイルが壊れています。"},
      {"more members counted than there are", with(good.size() - 14, std::string("\x03\x00\x03\x00", 4)),
       "zipファイルが壊れています。"},
      {"a member's size beyond the file", with(central + 20, std::string("\x00\x10\x00\x00\x00\x10\x00\x00", 8)),
       "zipファイルが壊れています。"},
      {"packed and unpacked sizes differ", with(central + 20, std::string("\x04\x00\x00\x00", 4)),
       "zipファイルが壊れています。"},
      {"64-bit sizes", with(central + 20, std::string(8, '\xFF')), "大きなzipファイルの形式(ZIP64)は読めません。"},
      {"64-bit member count", with(good.size() - 12, std::string(2, '\xFF')),
       "大きなzipファイルの形式(ZIP64)は読めません。"},
      {"encrypted", with(central + 8, std::string("\x01\x08", 2)), "暗号化されたzipファイルは読めません。"},
      {"split over disks", with(good.size() - 18, std::string("\x01\x00", 2)), "分割されたzipファイルは読めません。"},
      {"only its end record", end_record, "zipファイルが壊れています。"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.zip), c.message) << c.what;
}

// Writer and reader must apply the same rule to names, so each name is tried on both.
TEST(StoredZip, RefusesUnsafeNames) {
  struct Case {
    std::string name;
    bool allowed;
  } cases[] = {
      {"2027/01-04-18.DAT", true},
      {"a", true},
      {"記録/a.txt", true},
      {"", false},
      {"/etc/passwd", false},
      {"../a", false},
      {"a/../../b", false},
      {"a/./b", false},
      {"a//b", false},
      {"a\\b", false},
      {"C:/a", false},
      {std::string("a\0b", 3), false},
      {"a\nb", false},
      {"\xFF\xFE", false},
      {"\xC0\xAF", false},      // an overlong "/"
      {"\xED\xA0\x80", false},  // a surrogate
  };
  for (const auto& c : cases) {
    auto written = WriteStoredZip({{c.name, "x"}});
    EXPECT_EQ(std::holds_alternative<std::string>(written), c.allowed) << c.name;
    // An empty name has no good archive to patch, as the writer refuses it.
    if (c.name.empty()) continue;
    // The same names written by another program: patch a good zip's name.
    const std::string good = Written({{std::string(c.name.size(), 'n'), "x"}});
    // The name is stored twice and both copies must change, or the reader would refuse the archive
    // for their disagreement and not for the name. The CRC covers only the data, so it still
    // holds. For "a" the copies are at 30 and 30 + 1 + 1 + 46 = 78.
    std::string patched = good;
    patched.replace(30, c.name.size(), c.name);
    patched.replace(30 + c.name.size() + 1 + 46, c.name.size(), c.name);
    auto read = ReadStoredZip(patched);
    EXPECT_EQ(std::holds_alternative<std::vector<ZipMember>>(read), c.allowed) << c.name << ": " << ErrorOf(patched);
  }
  // Names must also be unique within an archive, even where each is allowed by itself.
  auto twice = WriteStoredZip({{"a", "1"}, {"a", "2"}});
  ASSERT_TRUE(std::holds_alternative<FileError>(twice));
  EXPECT_EQ(std::get<FileError>(twice).message, "zipファイルに同じ名前のファイルが二つあります: a");
}

// What this writer makes, another program opens: unzip tests every CRC and
// unpacks the same bytes.
TEST(StoredZip, UnzipReadsIt) {
  // A machine without unzip skips the test instead of failing it.
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip";
  std::string dir = ::testing::TempDir() + "soraz_zip_XXXXXX";
  // mkdtemp replaces the X's in place, so dir holds the real folder name from here on.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::vector<ZipMember> members = {{"2027/01-04-18.DAT", Sample("WINTER.DAT")},
                                          {"2027/01-04-18.score.txt", "照合 1/2\n"}};
  ASSERT_FALSE(SaveAtomically(dir + "/a.zip", Written(members)));
  // The && chain stops at the first failure, so a zero status means both the unpacking and the CRC
  // test passed. The cd affects only the child shell.
  const std::string command = "cd " + dir + " && unzip -qq a.zip -d out && unzip -tqq a.zip";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // Comparing the unpacked files also proves that unzip found the names and created the 2027
  // folder from them.
  for (const auto& m : members) {
    auto read = ReadWholeFile(dir + "/out/" + m.name);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << m.name;
    EXPECT_EQ(std::get<std::string>(read), m.bytes) << m.name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace soraz
