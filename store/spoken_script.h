// The bulletin as it is spoken: the kana of its sentences for a speech
// synthesiser, one utterance a sentence, each with the silence the
// announcer leaves after it. The desktop's practice window and the
// browser's speech synthesis play the same script.
#pragma once

#include <string>
#include <vector>

#include "store/bulletin_writer.h"

namespace soraz {

struct Utterance {
  std::string kana;
  int pause_ms = 0;  // silence after it at the broadcast's pace
  BulletinPart part = BulletinPart::Opening;
  int entry = -1;  // as in BulletinSentence: station row, ship or item sentence; -1 a heading
};

struct SpokenScript {
  std::vector<Utterance> utterances;
  bool Empty() const { return utterances.empty(); }
};

// Silences of the broadcast: after a station, ship or fishery sentence, and
// after the words that open a part or the last sentence of one.
inline constexpr int kPauseAfterEntryMs = 1500;
inline constexpr int kPauseBetweenPartsMs = 4000;

// The announcer reads for listeners who write it down: slower than speech,
// about six morae a second, every comma a short breath.
inline constexpr double kBroadcastMoraePerSecond = 6.0;
inline constexpr double kCommaSeconds = 0.3;

SpokenScript SpokenScriptOf(const WrittenBulletin& bulletin);

// Morae of a kana text (a small ゃ, ゅ, ょ or vowel joins the kana before
// it; punctuation counts none).
int Morae(const std::string& kana);

// How long the announcer takes to say it, without the pause after it.
double SpeakingSeconds(const Utterance& utterance);

// The length of the whole script read at `speed` times the broadcast's pace
// (1 is the broadcast's), pauses included, in seconds.
double SpokenSeconds(const SpokenScript& script, double speed);

// The script as a file: a heading line, then one utterance a line,
// "part<TAB>entry<TAB>pause in ms<TAB>kana" (UTF-8, LF).
std::string ScriptFileText(const SpokenScript& script);

}  // namespace soraz
