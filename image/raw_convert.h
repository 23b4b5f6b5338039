// Raw satellite pictures to BMP: a beta plane set (four files of one bit
// plane each) or a weather-sensor file (four bit planes of twice the
// resolution in one file) becomes a 400 x 400 BMP of 4 bits per pixel with
// 16 greys, which the map area can show.
//
// Every input is read completely and checked before anything is written; the
// BMP is then saved all at once, so a failed conversion leaves no partial
// file and an existing BMP of that name is replaced only by a complete one.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace soraz {

// The output BMP.
inline constexpr int kBmpSide = 400;
inline constexpr std::size_t kBmpHeaderBytes = 118;  // file and information header, palette
inline constexpr std::size_t kBmpRowBytes = 200;     // 400 pixels of 4 bits
inline constexpr std::size_t kBmpFileBytes = kBmpHeaderBytes + kBmpRowBytes * kBmpSide;  // 80118

// A beta plane: lines of 80 bytes; the first 50 bytes of lines 0..399 are read.
inline constexpr std::size_t kBetaLineBytes = 80;
inline constexpr std::size_t kBetaBytesRead = 50;
inline constexpr std::size_t kBetaPlaneMinBytes = kBetaLineBytes * (kBmpSide - 1) + kBetaBytesRead;

// A weather-sensor file: one byte, then four planes of 800 lines of 100
// bytes; the even lines 0..798 are read.
inline constexpr std::size_t kSensorPlaneBytes = 80000;
inline constexpr std::size_t kSensorLineBytes = 100;
inline constexpr int kSensorLastLine = 2 * (kBmpSide - 1);  // 798
inline constexpr std::size_t kSensorMinBytes =
    1 + 3 * kSensorPlaneBytes + kSensorLineBytes * kSensorLastLine + kSensorLineBytes;

// Told after each output row, with the number of the source line the row
// came from (399 down to 0; 798 down to 0 in steps of 2 for a sensor file).
using RowProgress = std::function<void(int source_line)>;

// The please-wait caption after a row: "あと 399 ラインです".
std::string ConversionCaption(int source_line);

// The 118 bytes before the pixels: file header, information header and the
// 16 greys (entry k is 16k, entry 15 white).
std::string BmpHeader();

// The BMP of a beta set from the bytes of its planes, in the order of the
// files ".B1", ".R1", ".G1", ".E1"; pixel value 8 E + 4 G + 2 R + B. Bytes
// beyond the end of a plane count as 0 bits (the file conversion refuses
// short planes before it gets here).
std::string BetaPlanesToBmp(const std::array<std::string_view, 4>& planes, const RowProgress& progress = {});

// The BMP of a weather-sensor file from its bytes, halved in both directions
// (even lines, first, third, fifth and seventh bit of each byte); pixel value
// 8 b0 + 4 b1 + 2 b2 + b3 for the planes in file order. Bytes beyond the end
// count as 0 bits.
std::string WeatherSensorToBmp(std::string_view file, const RowProgress& progress = {});

// The plane files of the set of the chosen file, in the order ".B1", ".R1",
// ".G1", ".E1": the chosen name with its last two characters replaced.
// nullopt when the file name has fewer than two characters.
std::optional<std::array<std::string, 4>> BetaPlaneNames(const std::string& chosen);
// The BMP a beta set converts to: the last two characters replaced by "BMP".
std::optional<std::string> BetaOutputName(const std::string& chosen);
// The BMP a weather-sensor file converts to: the last three characters
// replaced by "BMP" (every file of the series "forg.00?" gives "forg.BMP").
std::optional<std::string> SensorOutputName(const std::string& chosen);

// Why a conversion did not happen, for a message that names the file.
struct ConversionError {
  std::string file;      // the file read or written when it went wrong
  std::string problem;   // plain Japanese, one sentence
  bool writing = false;  // true when the output could not be saved
};

// The same conversions from bytes already read, each input checked first to
// hold the area the conversion reads (the message names it): the planes in
// the order ".B1", ".R1", ".G1", ".E1" with their names, or the sensor file.
// The BMP's bytes; nothing is written.
std::variant<std::string, ConversionError> BetaSetBmp(const std::array<std::string, 4>& names,
                                                      const std::array<std::string_view, 4>& planes);
std::variant<std::string, ConversionError> WeatherSensorBmp(const std::string& name, std::string_view file);

// Reads the set of the chosen ".B1" file, converts it and saves the BMP;
// returns the BMP's path (the new FileMei).
std::variant<std::string, ConversionError> ConvertBetaPlanes(const std::string& chosen, const RowProgress& progress);

// Reads a weather-sensor file, converts it and saves the BMP; returns the
// BMP's path. A BMP name that would replace the source file itself is
// refused.
std::variant<std::string, ConversionError> ConvertWeatherSensor(const std::string& chosen, const RowProgress& progress);

}  // namespace soraz
