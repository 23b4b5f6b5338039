// The listener's archive: every evening taken down, kept by its observation
// date in a folder of years, "2027/01-04-18.DAT" and its siblings (the
// isobar file with any hand correction, the recording and its marks, the
// score of the comparison, a small picture of the map). The desktop keeps it
// in a folder, the browser edition in its own storage; a stored zip of the
// same names moves it between the two.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"
#include "store/stored_zip.h"
#include "store/transcription_check.h"

namespace soraz {

// The date and hour of an evening's observations (local time).
struct EveningKey {
  int year = 0, month = 0, day = 0, hour = 0;
  auto operator<=>(const EveningKey&) const = default;
};

// The key from what the listener noted in an entry window's observation
// date box (UTF-8; full-width digits read as digits): "2027年1月4日18時",
// "1月4日 18時", "令和9年1月4日18時", "2027/1/4 18:00", "1/4 18". A date
// without a year is the latest one not after `began` (the date and hour the
// take-down began); without an hour it is `began`'s hour. An empty box gives
// `began`. A date that does not exist, an hour beyond 23, or a text whose
// numbers do not make a date gives a message instead.
std::variant<EveningKey, FileError> EveningKeyOf(std::string_view noted, const EveningKey& began);

// "YYYY/MM-DD-HH", and "-2", "-3", ... for a second take-down of the same
// hour: the name of the evening without its extension.
std::string EveningName(const EveningKey& key, int take = 1);
// The key and take of such a name; nullopt for any other name.
std::optional<std::pair<EveningKey, int>> ParseEveningName(std::string_view name);

// The files of an evening, by the extension after its name.
enum class EveningPart { Entries, Isobars, RecordingOgg, RecordingWav, Marks, Score, Thumbnail };
inline constexpr EveningPart kEveningParts[] = {
    EveningPart::Entries, EveningPart::Isobars, EveningPart::RecordingOgg, EveningPart::RecordingWav,
    EveningPart::Marks,   EveningPart::Score,   EveningPart::Thumbnail};
std::string_view EveningExtension(EveningPart part);
// The evening's name and part of a file name ("2027/01-04-18.CNT"); nullopt
// for a name that is no evening's file.
std::optional<std::pair<std::string, EveningPart>> EveningFileOf(std::string_view path);

// One evening's files as bytes; a part not there is nullopt. The entries are
// always there.
struct EveningFiles {
  std::string entries;
  std::optional<std::string> isobars, recording_ogg, recording_wav, marks, score, thumbnail;
  // nullptr for the entries, which are always there.
  std::optional<std::string>* Part(EveningPart part);
  const std::optional<std::string>* Part(EveningPart part) const;
  bool operator==(const EveningFiles&) const = default;
};

// The score of a comparison as kept beside the evening: the fields typed
// right of those published, and the fields lost in each part (stations,
// ships, fishery), so the plot can name the part that lost most.
struct EveningScore {
  int right = 0, published = 0;
  int lost[3] = {0, 0, 0};
  bool operator==(const EveningScore&) const = default;
};
EveningScore ScoreOf(const CheckEntries& typed, const CheckEntries& published);
// The score file: the figures on the first four lines, then the comparison's
// report as the window shows it. UTF-8, LF.
std::string ScoreFileText(const EveningScore& score, std::string_view report);
std::optional<EveningScore> ParseScoreFile(std::string_view text);
// 0 .. 2, the part that lost most fields (the first of equals); nullopt when
// nothing was lost.
std::optional<int> WorstPart(const EveningScore& score);

// A map's SVG document as a small picture `width` pixels wide (the height in
// proportion): the same drawing, only the size it is shown at changed.
// nullopt for a document that is not such a map.
std::optional<std::string> ThumbnailOfSvg(std::string_view map_svg, int width);

// An evening as the archive window lists it.
struct ArchivedEvening {
  std::string name;  // "2027/01-04-18"
  EveningKey key;
  int take = 1;
  int reports = 0;  // stations that sent a report, ships and fishery items
  std::optional<EveningScore> score;
  bool has_isobars = false, has_recording = false, has_thumbnail = false;
};

struct ArchiveListing {
  std::vector<ArchivedEvening> evenings;  // newest first
  // Files that looked like an evening's entries but could not be read, each
  // "name: reason"; the rest are listed all the same.
  std::vector<std::string> problems;
};

// The reports an observation file holds; a message when it does not read.
std::variant<int, FileError> ReportsIn(std::string_view entries);

// --- The archive in a folder (the desktop, the renderer) ---

ArchiveListing ListArchive(const std::string& folder);

// The name a new take-down of `key` files under: the first take not in the
// folder.
std::string FreeEveningName(const std::string& folder, const EveningKey& key);

// The name the take-down at hand files under: the one it was filed under
// before (`filed_as`, empty when none) while its key is still that one's,
// else the first free take of `key`.
std::string NameForFiling(const std::string& folder, const std::string& filed_as, const EveningKey& key);

// Files the evening `name` (its year's folder made when missing), all of its
// files or none with the same two-phase save as every file; a part that the
// evening had before and `files` no longer has is removed after them.
// Refuses entries that do not read as an observation file.
// `recording`, when not empty, is the broadcast recording made or opened
// for the evening (.ogg or .wav): copied beside the entries with them,
// streamed, the original left where it is. A recording the evening kept
// before stays when none is given.
std::optional<FileError> FileEvening(const std::string& folder, const std::string& name, const EveningFiles& files,
                                     const std::string& recording = {});

// Every file of the evening, read before anything is returned.
std::variant<EveningFiles, FileError> ReadEvening(const std::string& folder, const std::string& name);

// Removes every file of the evening, the entries last, so an evening that
// could not be removed whole stays listed.
std::optional<FileError> DeleteEvening(const std::string& folder, const std::string& name);

// The scores over time: every listed evening with a score, oldest first,
// with its share right (0 .. 1) and the part that lost most (nullopt when
// none lost anything).
struct ScorePoint {
  std::string name;
  EveningKey key;
  double share = 0;
  std::optional<int> worst;
};
std::vector<ScorePoint> ScoreSeries(const std::vector<ArchivedEvening>& evenings);

// --- Moving an archive ---

// Every evening's files as the members of a stored zip, by name.
std::vector<ZipMember> ArchiveMembers(const std::vector<std::pair<std::string, EveningFiles>>& evenings);

// What an archive zip holds, each evening read and checked whole: a member
// that is no evening's file, or entries that do not read, refuse the zip.
std::variant<std::vector<std::pair<std::string, EveningFiles>>, FileError> EveningsOfZip(std::string_view zip);

struct ImportOutcome {
  int added = 0;    // new evenings
  int same = 0;     // already there byte for byte
  int renamed = 0;  // a different take-down of an hour already kept: filed as the next take
};
// Where each incoming evening goes, given what is kept under a name
// (nullopt: the name is free). An evening already kept with other files is
// never replaced: the incoming one takes the first free take of its hour.
struct ImportPlan {
  std::vector<std::pair<std::string, EveningFiles>> to_file;
  ImportOutcome outcome;
};
ImportPlan PlanImport(const std::vector<std::pair<std::string, EveningFiles>>& incoming,
                      const std::function<std::optional<EveningFiles>(const std::string& name)>& kept);
// Puts the evenings of a zip into the folder, all or nothing. An evening
// already there with other files is never replaced.
std::variant<ImportOutcome, FileError> ImportArchive(const std::string& folder, std::string_view zip);
// The whole folder as a zip; what cannot be read is a message, not a gap.
std::variant<std::string, FileError> ExportArchive(const std::string& folder);

}  // namespace soraz
