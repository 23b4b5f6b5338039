/*
 * The stored interval is divided by KiatuScale for the prompt, while the typed number goes to the
 * store in hPa as it stands, once the range check has passed.
 */
#include "ui/isobar_interval.h"

#include "engine/correction_script.h"
#include "store/text_rules.h"

namespace soraz {

bool AskIsobarInterval(ObservationStore& store, Ui& ui) {
  const std::string prompt =
      JoinLines({"等圧線は" + ShortNumber(store.TouatuKankaku / store.KiatuScale) + "hPaごとに描いています。",
                 "何hPaごとにしますか？", "（0.5から10）"});
  const std::string answer = ui.Input(prompt, "等圧線の間隔（かんかく）の変更", "2");
  if (answer.empty()) return false;
  const double v = LeadingNumber(answer);
  if (!IsobarIntervalFits(v)) {
    ui.Message("正しい入力をしてください！", "注意");
    return false;
  }
  store.SetInterval(v);
  return true;
}

}  // namespace soraz
