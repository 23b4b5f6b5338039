// The end of a recording's Ogg stream when its writing stopped part way: a
// full disk, a file that could not be written, the program killed. What is
// on the disk then ends in part of a page, or in a whole page that does not
// say the stream ends; players stop at the cut with an error, or wait for
// more. The plan keeps every whole page and gives the last one kept the
// end-of-stream flag, so the file plays to its end, and it says how much
// sound that is: the length a player will show, which is what the listener
// must be told. It is carried out in place (the last page is rewritten, never
// longer, and the file cut after it), so it needs no room on a full disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace soraz {

struct OggEnd {
  // The file is ended properly as it is: nothing to rewrite.
  bool Complete() const { return !cut; }
  // Nothing of the stream is whole, not even its first page.
  bool Nothing() const { return cut && length == 0; }
  bool cut = false;
  // The new last page goes here, over the page it replaces.
  uint64_t write_at = 0;
  std::string last_page;
  // The length of the file once ended.
  uint64_t length = 0;
  // The sound the kept pages hold, as a player counts it.
  int64_t sound_ms = 0;
};

// The plan for the bytes of one Vorbis or Opus stream in Ogg pages, as the
// recorder writes it, ending in part of a page where a write stopped.
// Anything else is refused whole with the reason, so that no file is cut
// that is not plainly a stream cut short: not Ogg, another codec, more than
// one stream, damage before the end, or bytes after the stream's own end.
std::variant<OggEnd, std::string> PlanOggEnd(std::string_view bytes);

// The CRC of Ogg pages: polynomial 0x04C11DB7, not reflected, starting at 0,
// computed with the page's own CRC field as zeros.
uint32_t OggCrc(std::string_view bytes);

}  // namespace soraz
