// Messages are kept with CR LF line breaks, as the program writes them; Qt's
// text widgets break lines at LF alone and would show the CR.
#pragma once

#include <QString>
#include <string>

namespace soraz {

inline QString DisplayText(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The reverse, for text a person typed into such a widget.
inline std::string StoredText(const QString& text) {
  return QString(text).replace(QLatin1String("\n"), QLatin1String("\r\n")).toStdString();
}

}  // namespace soraz
