// The fields of a station's or a ship's report, as the broadcast reads them
// out: each form a field comes in is an entry of a table (field_forms.cpp),
// tried in turn on each part of the report between its commas.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soraz::reader {

// One field as the sentence gives it: not said, said as "不明" (no value),
// or said with its value.
struct Field {
  bool said = false;
  std::optional<int> value;
  bool Unknown() const { return said && !value; }
};

struct Fields {
  Field direction, force, weather, pressure, temperature;
  bool no_report = false;
  std::string problem;  // why the fields were not understood

  bool AnySaid() const { return direction.said || force.said || weather.said || pressure.said || temperature.said; }
};

// The fields of a report after its place ("北東の風、風力4、…"); `problem`
// tells the first part not understood.
Fields ReadFields(std::string_view rest);

// The unit of a pressure as the broadcast reads it out or the manuscripts
// write it ("hPa" in any case of its letters), and the millibar of older
// texts, which is the same number, taken off the start of `s`.
bool EatPressureUnit(std::string_view& s);

}  // namespace soraz::reader
