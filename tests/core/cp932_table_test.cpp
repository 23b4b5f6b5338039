// The built-in Shift-JIS conversion against the C library's CP932 converter,
// which wrote and read every file of this program before: every code point
// written, every byte and byte pair read, and malformed UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "store/text_rules.h"

namespace soraz {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Usable()) iconv_close(cd_);
  }
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  std::optional<std::string> operator()(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[64];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(buffer, dst);
  }

 private:
  iconv_t cd_;
};

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::string Hex(const std::optional<std::string>& s) {
  if (!s) return "none";
  std::string out;
  for (unsigned char c : *s) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15];
  return out;
}

// Only where the C library has the converter the table came from (not the
// WebAssembly build's, which has no CP932).
#define SKIP_WITHOUT_CONVERTER(c) \
  if (!(c).Usable()) GTEST_SKIP() << "this C library has no CP932 converter to compare with"

TEST(Cp932Table, WritesEveryCodePointAsTheConverterDoes) {
  Converter convert("CP932", "UTF-8");
  SKIP_WITHOUT_CONVERTER(convert);
  int differences = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string text = Utf8(cp);
    const auto ours = ToShiftJis(text), theirs = convert(text);
    if (ours != theirs && ++differences <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": " << Hex(ours) << ", converter "
                    << Hex(theirs);
  }
  EXPECT_EQ(differences, 0);
  // What the files have always held for the two that Windows cannot write.
  EXPECT_EQ(ToShiftJis("¥‾"), "\x5C\x7E");
}

TEST(Cp932Table, ReadsEveryByteAndPairAsTheConverterDoes) {
  Converter convert("UTF-8", "CP932");
  SKIP_WITHOUT_CONVERTER(convert);
  int differences = 0;
  auto compare = [&](const std::string& bytes) {
    const auto ours = FromShiftJis(bytes), theirs = convert(bytes);
    if (ours != theirs && ++differences <= 10)
      ADD_FAILURE() << Hex(bytes) << ": " << Hex(ours) << ", converter " << Hex(theirs);
  };
  for (int a = 0; a < 256; ++a) {
    compare(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) compare(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(FromShiftJis("\x5C\x7E"), "\\~");
}

TEST(Cp932Table, RefusesMalformedUtf8AsTheConverterDoes) {
  Converter convert("CP932", "UTF-8");
  SKIP_WITHOUT_CONVERTER(convert);
  const std::string cases[] = {
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\x80",          // a lone continuation byte
      "a\xE3\x81",     // cut short
      "\xE3\x81\x41",  // a continuation byte missing
      "\xFE\xFF",
  };
  for (const std::string& c : cases) {
    EXPECT_FALSE(ToShiftJis(c)) << Hex(c);
    EXPECT_FALSE(convert(c)) << Hex(c);
  }
  // Tag characters are written as nothing, as the converter does.
  EXPECT_EQ(ToShiftJis("a\xF3\xA0\x80\x81"
                       "b"),
            convert("a\xF3\xA0\x80\x81"
                    "b"));
}

}  // namespace
}  // namespace soraz
