// The main window's menu tree: item names, captions and nesting, in order.
// A caption "-" is a separator.
#pragma once

namespace soraz {

struct MenuEntry {
  const char* name;
  const char* caption;
  int depth;  // 0 menu bar, 1 menu item, 2 submenu item
};

inline constexpr MenuEntry kMenuTable[] = {
    {"cntFile", "ファイル", 0},
    {"cntLoad", "気象観測データ読みこみ", 1},
    {"cntSave", "気象観測データ保存", 1},
    {"cntDel", "気象観測データ削除", 1},
    {"cntS1", "-", 1},
    {"cntTLoad", "等圧線データ読みこみ", 1},
    {"cntTSave", "等圧線データ保存", 1},
    {"cntTDel", "等圧線データ削除", 1},
    {"cntSBun", "-", 1},
    {"cntBunLoad", "気象通報の文の読みこみ", 1},
    {"cntS6", "-", 1},
    {"cntZuSave", "天気図を画像で保存", 1},
    {"cntCopy", "天気図をコピー", 1},
    {"cntPrint", "印刷", 1},
    {"cntPrintBlank", "白紙の天気図用紙を印刷", 1},
    {"cntInput", "データ入力", 0},
    {"cntTenki", "各地の天気", 1},
    {"cntSenpaku", "船舶の報告", 1},
    {"cntGyogyou", "漁業気象", 1},
    {"cntS7", "-", 1},
    {"cntSyougou", "照合", 1},
    {"cntTenken", "データの点検", 1},
    {"cntTenkenMae", "点検してから描く", 1},
    {"cntS8", "-", 1},
    {"cntHousou", "放送の録音と再生", 1},
    {"cntS2", "-", 1},
    {"cntUndo", "元に戻す", 1},
    {"cntRedo", "やり直し", 1},
    {"cntS9", "-", 1},
    {"cntNew", "データを消す", 1},
    {"cntNew2", "消えますよｏｋ？", 2},
    {"cntLine", "天気図", 0},
    {"cntTizu", "地図を表示", 1},
    {"cntTouatu2", "等圧線の表示", 1},
    {"cntKigou", "天気記号の表示", 1},
    {"cntHuuryoku", "風力の表示", 1},
    {"cntZensen", "前線の表示", 1},
    {"cntCls", "画面の消去", 1},
    {"cntClsLine", "地図、等圧線や記号を消す", 2},
    {"cntS5", "-", 2},
    {"cntClsBMP", "気象衛星画像も消します", 2},
    {"cntS4", "-", 1},
    {"cntRittai", "気圧の立体表示", 1},
    {"cntTKankaku", "等圧線の間隔の変更", 1},
    {"cntSyusei", "等圧線の修正、保存", 1},
    {"cntRenzoku", "等圧線の連続表示", 1},
    {"cntColor", "表示色の指定", 1},
    {"cntKisyoutyou", "気象庁式", 1},
    {"cntS6", "-", 1},
    {"cntOokisa", "表示の大きさ", 1},
    {"cntOokisa100", "100 %", 2},
    {"cntOokisa150", "150 %", 2},
    {"cntOokisa200", "200 %", 2},
    {"cntOokisaFit", "ウィンドウに合わせる", 2},
    {"cntHim", "気象衛星画像", 0},
    {"cntDanmen", "雲の断面図", 1},
    {"cntS3", "-", 1},
    {"cntHimawari", "画像読みこみ", 1},
    {"cntGazou", "画像の保存", 1},
    {"cntGDel", "画像の削除", 1},
    {"cntEnd", "終了", 0},
    {"entEnd2", "終了ｏｋ？", 1},
    {"cntHelp", "説明する？", 0},
};

}  // namespace soraz
