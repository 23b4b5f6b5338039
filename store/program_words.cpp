/*
 * Builds the fixed Japanese texts of the welcome and the drawing question, each joined afresh from
 * its lines on every call.
 */
#include "store/program_words.h"

#include <initializer_list>
#include <string_view>

namespace soraz {

namespace {

// Breaks go only between lines: {"a", "", "b"} gives "a\r\n\r\nb", and an empty list gives an
// empty string.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  // A flag, because testing text for emptiness would lose the break after an empty first line.
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

}  // namespace

const char* const kWelcomeTitle = "はじめに";

std::string WelcomeText() {
  return Lines({
      "　天気図作成ソフト「Ｓｏｒａｚ (Sorazu for Windows)」を",
      "　ご利用いただきありがとうございます。さて、このソフトで何が",
      "できるかといいますと・・・",
      "",
      "　１、ラジオの気象観測データから等圧線を描く。",
      "　２、観測データの保存、読みこみができる。",
      "　３、等圧線の修正ができる。",
      "　４、気象衛星ひまわりの画像と等圧線を重ねる。",
      "",
      "マウスを使う場合・・・メニューの項目をクリックして下さい。",
      "",
      "キーボードの場合・・・「ＧＲＰＨ」キーを押してから、カーソル",
      "                      キー（->）で項目を選びリターンキーを押",
      "　　　　　　　　　　　して下さい。",
  });
}

std::string CheckBeforeDrawingQuestion() {
  return Lines({"周囲と合わない報告があります。", "このまま等圧線を描きますか"});
}

}  // namespace soraz
