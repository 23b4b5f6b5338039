/*
 * Turns a written bulletin into timed utterances, estimates how long they take to speak and writes
 * them out as tab-separated text. SpokenScriptOf fixes the pauses once; SpokenSeconds then adds
 * them to the speaking time that SpeakingSeconds derives from Morae and the commas.
 */
#include "store/spoken_script.h"

#include <string_view>

namespace soraz {

namespace {

// Indexed by the numeric value of BulletinPart, so the order here must follow that enum.
constexpr std::string_view kPartNames[] = {"opening", "stations", "ships", "fishery", "closing"};

// Small kana that join the kana before them into one mora.
constexpr std::u32string_view kJoining = U"ゃゅょぁぃぅぇぉャュョァィゥェォ";

// The long-vowel mark counts as a kana and so as a mora of its own.
bool Kana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == U'ー'; }

// The next code point of valid UTF-8 (the script is written by this
// program); an invalid byte is taken as itself.
char32_t Next(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  // A sequence cut off by the end of the text yields its lead byte, so the caller's loop still
  // advances and never reads past the end.
  if (n > 0 && i + n >= s.size()) {
    ++i;
    return b;
  }
  char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n + 1;
  return c;
}

}  // namespace

SpokenScript SpokenScriptOf(const WrittenBulletin& bulletin) {
  SpokenScript script;
  const auto& sentences = bulletin.sentences;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const BulletinSentence& s = sentences[i];
    // Looks one sentence ahead, so the last entry of a part gets the longer pause.
    const bool part_ends = i + 1 == sentences.size() || sentences[i + 1].part != s.part;
    const int pause = s.entry < 0 || part_ends ? kPauseBetweenPartsMs : kPauseAfterEntryMs;
    // Nothing follows the last utterance, so its pause is 0.
    script.utterances.push_back({s.kana, i + 1 == sentences.size() ? 0 : pause, s.part, s.entry});
  }
  return script;
}

int Morae(const std::string& kana) {
  int morae = 0;
  for (std::size_t i = 0; i < kana.size();) {
    const char32_t c = Next(kana, i);
    // Small っ is not in kJoining and counts: きょう is 2 morae, がっこう 4.
    if (Kana(c) && kJoining.find(c) == std::u32string_view::npos) ++morae;
  }
  return morae;
}

double SpeakingSeconds(const Utterance& u) {
  int commas = 0;
  for (std::size_t at = u.kana.find("、"); at != std::string::npos; at = u.kana.find("、", at + 1)) ++commas;
  // 12 morae with 2 commas take 12 / 6 + 2 * 0.3 = 2.6 seconds.
  return Morae(u.kana) / kBroadcastMoraePerSecond + commas * kCommaSeconds;
}

double SpokenSeconds(const SpokenScript& script, double speed) {
  double seconds = 0;
  for (const Utterance& u : script.utterances) seconds += SpeakingSeconds(u) + u.pause_ms / 1000.0;
  // Speed scales the pauses along with the speech; it must not be 0.
  return seconds / speed;
}

std::string ScriptFileText(const SpokenScript& script) {
  std::string out = "part\tentry\tpause_ms\tkana\n";
  for (const Utterance& u : script.utterances) {
    out += kPartNames[static_cast<int>(u.part)];
    out += "\t" + std::to_string(u.entry) + "\t" + std::to_string(u.pause_ms) + "\t" + u.kana + "\n";
  }
  return out;
}

}  // namespace soraz
