#include "dialogs/FRMCOLOR.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

#include "entry/numeric_box.h"
#include "paint/image_canvas.h"
#include "ui/twips.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

// One row of the column, top to bottom. The background heads the column and
// the settings, yet it is item 10 with the controls Label13 and Picture10.
struct ItemDesign {
  int item;
  const char* label;
  const char* caption;
  const char* swatch;
  int iro_index;
  Colour initial;  // "はじめの色": the standard palette's 15, 0, 9 and 12
  int top;
};

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kLightBlue = Rgb(0, 0, 255);
constexpr Colour kLightRed = Rgb(255, 0, 0);

constexpr std::array<ItemDesign, frmColor::kItems> kDesign = {{
    {10, "Label13", "背景の色", "Picture10", 1, kWhite, 120},
    {1, "Label1", "文字の色", "Picture1", 2, kBlack, 480},
    {2, "Label2", "地図の色", "Picture2", 3, kLightBlue, 840},
    {3, "Label3", "等圧線の色", "Picture3", 4, kLightBlue, 1200},
    {4, "Label4", "天気記号の色", "Picture4", 5, kLightBlue, 1560},
    {5, "Label5", "風力記号の色", "Picture5", 6, kLightBlue, 1920},
    {6, "Label6", "温暖前線の色", "Picture6", 7, kLightRed, 2280},
    {7, "Label7", "寒冷前線の色", "Picture7", 8, kLightRed, 2640},
    {8, "Label8", "停滞前線の色", "Picture8", 9, kLightRed, 3000},
    {9, "Label9", "閉塞前線の色", "Picture9", 10, kLightRed, 3360},
}};

struct BarDesign {
  const char* label;
  const char* caption;
  const char* bar;
  int left;
};
constexpr std::array<BarDesign, 3> kBars = {{
    {"Label10", "赤", "VScroll1", 3240},
    {"Label11", "緑", "VScroll2", 3840},
    {"Label12", "青", "VScroll3", 4440},
}};

constexpr const char* kHint = "　変更するものを左から選び、下のスクロールバーで色を変えてください。";
constexpr const char* kChangedText = "色を変えましたので、画面を消去してもう一度描いて下さい。";
constexpr const char* kChangedTitle = "色の設定の確認";

}  // namespace

frmColor::frmColor(ObservationStore& store, Canvas& map_canvas, Ui& ui, QWidget* parent)
    : QWidget(parent, kOwnedWindowType | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      store_(store),
      map_canvas_(map_canvas),
      ui_(ui) {
  setObjectName(QStringLiteral("frmColor"));
  setWindowTitle(QStringLiteral("表示色の変更"));
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  // OK and Cancel unload the window; the next opening starts from IroSettei.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));
  move(Px(1095), Px(1350));
  resize(Px(6675), Px(3765));

  for (const ItemDesign& d : kDesign) {
    auto* label = new QLabel(QString::fromUtf8(d.caption), this);
    label->setObjectName(QString::fromLatin1(d.label));
    Place(label, 120, d.top, 1575, 255);
    auto* swatch = new QFrame(this);
    swatch->setObjectName(QString::fromLatin1(d.swatch));
    swatch->setAutoFillBackground(true);
    Place(swatch, 1800, d.top, 615, 255);
    label->installEventFilter(this);
    swatch->installEventFilter(this);
    captions_[d.item] = label;
    swatches_[d.item] = swatch;
  }

  Text1 = new QPlainTextEdit(QString::fromUtf8(kHint), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setTabChangesFocus(true);
  Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Place(Text1, 2640, 120, 2295, 1215);

  std::array<QLabel*, 3> channel_captions{};
  for (int i = 0; i < 3; ++i) {
    channel_captions[i] = new QLabel(QString::fromUtf8(kBars[i].caption), this);
    channel_captions[i]->setObjectName(QString::fromLatin1(kBars[i].label));
    Place(channel_captions[i], kBars[i].left, 1440, 255, 255);
    VScroll[i] = new RisingScrollBar(255, 0, this);
    VScroll[i]->setObjectName(QString::fromLatin1(kBars[i].bar));
    // Unlike the entry windows' bars these are stops of the tab order, and
    // the arrow keys move them.
    VScroll[i]->setFocusPolicy(Qt::StrongFocus);
    Place(VScroll[i], kBars[i].left, 1800, 255, 1815);
    // valueChanged comes while the thumb is dragged too, so the swatch
    // follows the thumb.
    connect(VScroll[i], &RisingScrollBar::ValueChanged, this, &frmColor::OnBarChange);
  }

  auto button = [this](const char* name, const char* caption, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, 5040, top, 1455, 495);
    return b;
  };
  Command3 = button("Command3", "はじめの色", 480);
  Command1 = button("Command1", "Ｏ　Ｋ", 2040);
  Command2 = button("Command2", "キャンセル", 2880);
  connect(Command3, &QPushButton::clicked, this, &frmColor::OnInitialColours);
  connect(Command1, &QPushButton::clicked, this, &frmColor::OnOk);
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);

  std::vector<QWidget*> tab_order = {Command1, Command2};
  for (int item = 1; item <= 9; ++item) tab_order.push_back(captions_[item]);
  for (int item = 1; item <= 9; ++item) tab_order.push_back(swatches_[item]);
  tab_order.push_back(Command3);
  for (QLabel* label : channel_captions) tab_order.push_back(label);
  for (RisingScrollBar* bar : VScroll) tab_order.push_back(bar);
  tab_order.push_back(Text1);
  tab_order.push_back(captions_[10]);
  tab_order.push_back(swatches_[10]);
  // Captions and swatches keep their places in the list but take no focus,
  // and Qt links only controls that do.
  std::erase_if(tab_order, [](QWidget* w) { return !(w->focusPolicy() & Qt::TabFocus); });
  for (size_t i = 1; i < tab_order.size(); ++i) setTabOrder(tab_order[i - 1], tab_order[i]);

  for (const ItemDesign& d : kDesign) SetSwatch(d.item, store_.IroSettei[d.iro_index]);
  Select(1);
}

void frmColor::Select(int item) {
  if (item < 1 || item > kItems) return;
  selected_ = item;
  for (int i = 1; i <= kItems; ++i) {
    QFont font = captions_[i]->font();
    font.setItalic(i == item);
    captions_[i]->setFont(font);
    swatches_[i]->setFrameStyle(i == item ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    swatches_[i]->setLineWidth(1);
  }
  // Red first, then green, then blue: each setting writes the swatch from
  // all three bars, so only after the last one is the swatch its own colour
  // again.
  const Colour c = SwatchColour(item);
  VScroll[0]->SetValue(RedOf(c));
  VScroll[1]->SetValue(GreenOf(c));
  VScroll[2]->SetValue(BlueOf(c));
}

Colour frmColor::SwatchColour(int item) const { return FromQColor(swatches_[item]->palette().color(QPalette::Window)); }

std::array<int, 3> frmColor::BarValues() const {
  return {VScroll[0]->Value(), VScroll[1]->Value(), VScroll[2]->Value()};
}

bool frmColor::eventFilter(QObject* watched, QEvent* event) {
  // A click is a left press and release on the same caption or swatch.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint())) {
      for (int item = 1; item <= kItems; ++item)
        if (watched == captions_[item] || watched == swatches_[item]) Select(item);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmColor::OnBarChange() {
  if (selected_ == 0) return;
  const std::array<int, 3> v = BarValues();
  SetSwatch(selected_, static_cast<Colour>(v[0] + v[1] * 256 + v[2] * 65536));
}

void frmColor::OnInitialColours() {
  for (const ItemDesign& d : kDesign) SetSwatch(d.item, d.initial);
}

void frmColor::OnOk() {
  for (const ItemDesign& d : kDesign) store_.IroSettei[d.iro_index] = SwatchColour(d.item);
  map_canvas_.SetForeColour(store_.IroSettei[2]);
  // A new back colour wipes the drawing even when the colour is the same; a
  // satellite image stays behind it.
  map_canvas_.SetBackColour(store_.IroSettei[1]);
  ui_.Message(kChangedText, kChangedTitle);
  close();
}

void frmColor::SetSwatch(int item, Colour colour) {
  QPalette p = swatches_[item]->palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  swatches_[item]->setPalette(p);
}

}  // namespace soraz
