// The two steps every file command of the main window shares: reading a
// chosen file and parsing all of it before anything changes, and saving
// bytes to a chosen file so that a failure leaves the old file whole. Each
// reports a failure itself, naming the file and the cause.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "store/file_io.h"
#include "ui/message_text.h"
#include "ui/ui.h"

namespace soraz {

// "「path」を読みこめませんでした。" with the cause, under `title`.
void ReportUnreadable(Ui& ui, const std::string& path, const std::string& problem, const std::string& title);

template <class Parsed>
struct ReadAndParsed {
  std::string path;
  Parsed parsed;
};

// Asks for a file; reads and parses it whole under the please-wait window
// `wait`. Nothing when the dialog was cancelled or the file could not be
// read or parsed (which is reported under error_title). `parse` takes the
// bytes and gives Parsed or a FileError.
template <class Parsed, class Parse>
std::optional<ReadAndParsed<Parsed>> ReadAndParse(Ui& ui, const FileRequest& request, const std::string& wait,
                                                  const std::string& error_title, Parse&& parse) {
  FileChoice choice = ui.ChooseFile(request);
  if (choice.Cancelled()) return std::nullopt;
  std::variant<Parsed, FileError> parsed = FileError{};
  {
    WaitScope waiting(ui, wait);
    auto bytes = ReadWholeFile(choice.FileMei);
    if (auto* e = std::get_if<FileError>(&bytes))
      parsed = std::move(*e);
    else
      parsed = std::forward<Parse>(parse)(std::string_view(std::get<std::string>(bytes)));
  }
  if (auto* e = std::get_if<FileError>(&parsed)) {
    ReportUnreadable(ui, choice.FileMei, e->message, error_title);
    return std::nullopt;
  }
  return ReadAndParsed<Parsed>{choice.FileMei, std::move(std::get<Parsed>(parsed))};
}

// Writes bytes to path atomically; false, after saying so under
// error_title, when the file could not be written.
bool SaveChosenFile(Ui& ui, const std::string& path, const std::string& bytes, const std::string& error_title);

// Asks for a file, gives it `extension`, makes the bytes under the
// please-wait window `wait` and saves them with SaveChosenFile. False when
// cancelled or not saved.
bool SaveThroughDialog(Ui& ui, const FileRequest& request, std::string_view extension, const std::string& wait,
                       const std::string& error_title, const std::function<std::string()>& make_bytes);

}  // namespace soraz
