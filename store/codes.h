// The two code lists of the bulletin and the fishery kinds. The codes stored
// in the observation tables are indices into these lists, so their order is
// part of the data (the entry windows list the same texts in the same order,
// and the observation file translates names through them).
#pragma once

#include <array>
#include <string_view>

namespace soraz {

// Wind directions, counter-clockwise from north.
inline constexpr std::array<std::string_view, 16> kDirectionNames = {
    "北", "北北西", "北西", "西北西", "西", "西南西", "南西", "南南西",
    "南", "南南東", "南東", "東南東", "東", "東北東", "北東", "北北東"};

inline constexpr std::array<std::string_view, 11> kWeatherNames = {"快晴",   "晴れ",   "くもり", "雨", "雪",  "みぞれ",
                                                                   "あられ", "ひょう", "雷",     "霧", "不明"};

// Weather code of a station or ship without a report.
inline constexpr int kUnknownWeather = 10;

// Kinds of fishery-bulletin items, in the order of the entry window's list.
inline constexpr std::array<std::string_view, 8> kFisheryKinds = {"高気圧",   "低気圧",   "台風",     "温暖前線",
                                                                  "寒冷前線", "停滞前線", "閉塞前線", "等圧線"};

inline constexpr std::string_view kHigh = "高気圧";
inline constexpr std::string_view kLow = "低気圧";
inline constexpr std::string_view kTyphoon = "台風";
inline constexpr std::string_view kWarmFront = "温暖前線";
inline constexpr std::string_view kColdFront = "寒冷前線";
inline constexpr std::string_view kStationaryFront = "停滞前線";
inline constexpr std::string_view kOccludedFront = "閉塞前線";
inline constexpr std::string_view kIsobarPoint = "等圧線";
inline constexpr std::string_view kFromThere = "そこから";
inline constexpr std::string_view kFromCentre = "中心から";
inline constexpr std::string_view kFrontSuffix = "前線";

// High, low or typhoon: a pressure-system centre.
inline bool IsPressureCentre(std::string_view kind) { return kind == kHigh || kind == kLow || kind == kTyphoon; }

// A kind is a front when its text ends in "前線".
inline bool IsFront(std::string_view kind) {
  return kind.size() >= kFrontSuffix.size() && kind.substr(kind.size() - kFrontSuffix.size()) == kFrontSuffix;
}

// Name of a code, or empty text for a code outside the list.
inline std::string_view DirectionName(int code) {
  return code >= 0 && code < static_cast<int>(kDirectionNames.size()) ? kDirectionNames[code] : std::string_view();
}
inline std::string_view WeatherName(int code) {
  return code >= 0 && code < static_cast<int>(kWeatherNames.size()) ? kWeatherNames[code] : std::string_view();
}

}  // namespace soraz
