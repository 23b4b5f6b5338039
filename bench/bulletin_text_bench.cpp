// Reading a whole bulletin text: 54 stations and one not on the map, ten
// ships, fifteen sentences of the fishery bulletin; in UTF-8 and in
// Shift-JIS, as copied from a web page, and read then put into the store
// with the entry rows.
#include <benchmark/benchmark.h>

#include <string>

#include "store/bulletin_text.h"
#include "store/text_rules.h"

namespace {

// Gives the same text at every call, so the benchmarks below read the same bulletin and differ
// only in its encoding, its markup or what is done with the result.
std::string Bulletin() {
  std::string text = "気象通報です。\n\n各地の天気です。\n";
  for (int i = 0; i < soraz::kStationCount; ++i) {
    const std::string name = soraz::kStations[i].name;
    // Stations 0, 9, 18 and so on get the long wording with labels and a four-digit pressure, the
    // others the short one with varying numbers. Station 10, for example, has wind force 10,
    // pressure 15 and minus 10 degrees.
    if (i % 9 == 0)
      text += name + "では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。\n";
    else
      text += name + "では、北北西の風、風力" + std::to_string(i % 12) + "、にわか雨、" + std::to_string(i % 30 + 5) +
              "ヘクトパスカル、マイナス" + std::to_string(i % 20) + "度。\n";
  }
  text += "南鳥島では、東の風、風力3、晴れ、15ヘクトパスカル、26度。\n\n船舶の報告です。\n";
  // The ships run from 20 to 47 degrees north and from 120 to 156 degrees east, so no two share a
  // position.
  for (int k = 0; k < 10; ++k)
    text += "北緯" + std::to_string(20 + 3 * k) + "度20分、東経" + std::to_string(120 + 4 * k) +
            "度では、南西の風、風力5、天気雨、気圧1002ヘクトパスカル。\n";
  text +=
      "\n漁業気象です。\n"
      "北緯45度、東経145度には、990ヘクトパスカルの低気圧があって、東へ毎時30キロで進んでいます。\n"
      "中心から閉塞前線が北緯44度、東経150度にのび、そこから温暖前線が北緯40度、東経155度に、"
      "寒冷前線が北緯38度、東経148度を通って、北緯33度、東経140度に達しています。\n"
      "低気圧の中心から半径800キロ以内では、風速15メートル以上の強い風が吹いています。\n"
      "台風第21号は、北緯20度30分、東経130度にあって、北北西へ毎時20キロで進んでいます。\n"
      "中心気圧は955ヘクトパスカル、中心付近の最大風速は40メートルです。\n"
      "24時間後には、北緯25度、東経128度を中心とする半径300キロの円内に達する見込みです。\n"
      "北緯40度、東経115度には、1030ヘクトパスカルの高気圧があって、東へ毎時20キロで進んでいます。\n"
      "北緯30度、東経155度には、1022ヘクトパスカルの高気圧があって、ほとんど停滞しています。\n"
      "停滞前線が北緯28度、東経120度から、北緯30度、東経130度を通って、北緯32度、東経140度にのびています。\n"
      "日本付近を通る1016ヘクトパスカルの等圧線は、北緯30度、東経120度、北緯33度、東経125度、"
      "北緯35度、東経130度を通っています。\n"
      "北緯50度、東経160度には、1004ヘクトパスカルの低気圧があって、北東へ毎時40キロで進んでいます。\n"
      "中心から寒冷前線が北緯45度、東経158度を通って、北緯40度、東経155度にのびています。\n"
      "北緯35度、東経110度には、1024ヘクトパスカルの高気圧があって、ゆっくり東へ進んでいます。\n"
      "日本付近を通る1020ヘクトパスカルの等圧線は、北緯40度、東経125度、北緯42度、東経135度を通っています。\n"
      "北緯25度、東経150度には、1012ヘクトパスカルの低気圧があって、ほとんど停滞しています。\n"
      "\nこれで気象通報を終わります。\n";
  return text;
}

void BM_ReadBulletinUtf8(benchmark::State& state) {
  // Built before the loop, so that only the reading is timed.
  const std::string text = Bulletin();
  for (auto _ : state) benchmark::DoNotOptimize(soraz::ParseBulletinText(text));
}
BENCHMARK(BM_ReadBulletinUtf8)->Unit(benchmark::kMicrosecond);

// The same as copied from a web page: every line in a paragraph tag with a
// <br>, the blanks after the commas non-breaking.
std::string WebPage() {
  std::string page = "<html><body><div class=\"main\">\n";
  const std::string text = Bulletin();
  std::size_t start = 0;
  // Works line by line on the newline, which ends the last line too, so nothing is left over.
  // Blank lines become paragraphs holding just the <br>.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    // The comma 、 is three bytes in UTF-8, hence the 3. The replacement holds no such comma, so
    // searching from the start each time comes to an end.
    for (std::size_t at; (at = line.find("、")) != std::string::npos;) line.replace(at, 3, ",&nbsp;");
    page += "<p>" + line + "<br></p>\n";
  }
  return page + "</div></body></html>\n";
}

void BM_ReadBulletinFromWebPage(benchmark::State& state) {
  const std::string text = WebPage();
  for (auto _ : state) benchmark::DoNotOptimize(soraz::ParseBulletinText(text));
  // Counted by one more reading after the timed loop; the figure shows whether the stations are
  // still found among the tags.
  state.counters["stations"] = static_cast<double>(soraz::ParseBulletinText(text).stations.size());
}
BENCHMARK(BM_ReadBulletinFromWebPage)->Unit(benchmark::kMicrosecond);

void BM_ReadBulletinShiftJis(benchmark::State& state) {
  // Converted once, outside the timing; what is measured is reading from Shift-JIS, not writing
  // it.
  const std::string text = soraz::ToShiftJis(Bulletin()).value();
  for (auto _ : state) benchmark::DoNotOptimize(soraz::ParseBulletinText(text));
}
BENCHMARK(BM_ReadBulletinShiftJis)->Unit(benchmark::kMicrosecond);

// Starts from the same Shift-JIS text as BM_ReadBulletinShiftJis, so the difference between the
// two is about the cost of putting the entries into the store.
void BM_ReadAndApplyBulletin(benchmark::State& state) {
  const std::string text = soraz::ToShiftJis(Bulletin()).value();
  // One store serves all iterations: from the second on, the bulletin is applied over the entries
  // it has already left there.
  soraz::ObservationStore store;
  for (auto _ : state) {
    const soraz::BulletinText t = soraz::ParseBulletinText(text);
    benchmark::DoNotOptimize(soraz::ApplyBulletinText(store, t));
  }
  state.counters["items"] = static_cast<double>(soraz::ParseBulletinText(text).items.size());
}
BENCHMARK(BM_ReadAndApplyBulletin)->Unit(benchmark::kMicrosecond);

}  // namespace
