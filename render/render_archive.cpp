/*
 * Brings a folder of drawn maps up to date with an archive of evenings. RenderArchive picks the
 * evenings whose SVG or PNG is missing, older than its input or drawn with other options, and
 * makes each a job: a command line for RenderMain. Jobs run in this process or in forked workers,
 * which send status and messages back through pipes. The outcomes decide the index page, the
 * options stamp and the exit status. The old stamp must be read before jobs are chosen, and the
 * new one saved after they are done.
 */
#include "render/render_archive.h"

#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>
#include <thread>

#include "engine/svg_canvas.h"
#include "render/render.h"
#include "store/archive.h"
#include "store/file_io.h"

namespace soraz {

namespace {

// The options every map of the archive is drawn with: the command line
// without the archive's own.
std::vector<std::string> MapOptions(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // These three take a value, so the argument after them goes too: "--jobs 4 X" leaves "X". With
    // --archive gone, RenderMain draws a single map instead of coming back to RenderArchive.
    if (args[i] == "--archive" || args[i] == "--out" || args[i] == "--jobs") {
      ++i;
      continue;
    }
    kept.push_back(args[i]);
  }
  return kept;
}

// nullopt when the file cannot be examined, whatever the reason; for an input, SVG or PNG the
// caller then draws the evening again.
std::optional<timespec> ModifiedAt(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtim;
}

// Equal times count as not older, so a map stamped in the same instant as its input stays.
bool NotOlder(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

struct Job {
  std::string name;
  std::vector<std::string> args;
  std::string kept_isobars;  // the evening's .CNT, when it kept one
};

// What drawing one evening gave: its status and every message about it.
struct Result {
  int status = -1;  // -1: no result came back
  std::string messages;
};

// What RenderMain prints to `out` is dropped; its error messages are held back so that they can be
// shown in job order, whichever process drew the map.
Result DrawOne(const Job& job, const PictureMaker& make_picture) {
  std::ostringstream out, err;
  Result r;
  r.status = RenderMain(job.args, out, err, make_picture, job.kept_isobars);
  r.messages = err.str();
  return r;
}

#ifndef __EMSCRIPTEN__
// A pipe may take fewer bytes than offered, so the rest is offered again until nothing is left.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads until the writing side is closed; a read error also ends it, with the bytes that came so
// far.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Worker `k` of `workers` draws jobs k, k + workers, ... and sends back one
// record a job: "<index> <status> <length>\n" and the messages.
void RunWorkers(const std::vector<Job>& jobs, int workers, const PictureMaker& make_picture,
                std::vector<Result>& results) {
  std::vector<std::pair<pid_t, int>> children;
  for (int k = 0; k < workers; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    // The child has its own copy of `results`, so storing there would not reach the parent; the
    // maps go straight to their files and the outcome through the pipe.
    if (pid == 0) {
      ::close(fds[0]);
      for (std::size_t i = k; i < jobs.size(); i += workers) {
        const Result r = DrawOne(jobs[i], make_picture);
        const std::string record = std::to_string(i) + " " + std::to_string(r.status) + " " +
                                   std::to_string(r.messages.size()) + "\n" + r.messages;
        if (!WriteAll(fds[1], record)) ::_exit(1);
      }
      // Without running the parent's exit handlers or the toolkit's.
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now, before the next fork. Left open, here or inherited
    // by a later worker, it would keep ReadAll from seeing the end of this pipe.
    children.emplace_back(pid, fds[0]);
  }
  // Fewer workers than asked when the system would not give more; the
  // parent draws what nobody took.
  const int started = static_cast<int>(children.size());
  for (auto [pid, fd] : children) {
    // Read to the end before waiting: a worker blocked on a full pipe would never exit. Later
    // workers may pause on theirs until their turn comes.
    std::istringstream records(ReadAll(fd));
    ::close(fd);
    std::size_t index;
    int status;
    std::size_t length;
    // The length, not a line end, closes the messages, so they may hold newlines: "4 1 12\n" is
    // followed by 12 bytes about job 4, which ended with status 1. A job without a record keeps
    // status -1.
    while (records >> index >> status >> length && records.get() == '\n' && index < results.size()) {
      std::string messages(length, '\0');
      records.read(messages.data(), static_cast<std::streamsize>(length));
      results[index] = {status, messages};
    }
    int ignored;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  // The split still goes by the number asked for: with 3 workers wanted and 2 started, jobs 2, 5,
  // 8 and so on have i % 3 = 2 and are drawn here, after the others have finished.
  if (started == 0)
    for (std::size_t i = 0; i < jobs.size(); ++i) results[i] = DrawOne(jobs[i], make_picture);
  else
    for (std::size_t i = 0; i < jobs.size(); ++i)
      if (static_cast<int>(i % workers) >= started) results[i] = DrawOne(jobs[i], make_picture);
}
#endif

}  // namespace

std::string ArchiveIndexHtml(const std::vector<ArchivedEvening>& evenings) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>記録</title>\n"
      "<style>table{border-collapse:collapse}td,th{padding:4px 8px;border-bottom:1px solid #ccc;text-align:left}"
      "img{display:block}</style>\n</head>\n<body>\n<h1>記録</h1>\n<table>\n"
      "<tr><th>観測日時</th><th>報告</th><th>照合</th><th>天気図</th></tr>\n";
  static constexpr std::string_view kParts[3] = {"各地の天気", "船舶の報告", "漁業気象"};
  for (const ArchivedEvening& e : evenings) {
    // Built from numbers and fixed text, so it goes into the page unescaped, unlike the name. A
    // take above 1 is added in brackets.
    const std::string when = std::to_string(e.key.year) + "年" + std::to_string(e.key.month) + "月" +
                             std::to_string(e.key.day) + "日 " + std::to_string(e.key.hour) + "時" +
                             (e.take > 1 ? "(" + std::to_string(e.take) + "回目)" : "");
    std::string score;
    if (e.score) {
      // Right over published, as in "41/45", with the part that lost most points when WorstPart
      // names one; its result indexes kParts. An evening without a score leaves the cell empty.
      score = std::to_string(e.score->right) + "/" + std::to_string(e.score->published);
      if (auto worst = WorstPart(*e.score)) score += " " + std::string(kParts[*worst]) + "で失点が最多";
    }
    const std::string svg = XmlEscaped(e.name) + ".svg", png = XmlEscaped(e.name) + ".png";
    html += "<tr id=\"" + XmlEscaped(e.name) + "\"><td>" + when + "</td><td>" + std::to_string(e.reports) +
            "</td><td>" + score + "</td><td><a href=\"" + png + "\"><img src=\"" + svg + "\" width=\"160\" alt=\"" +
            when + "の天気図\"></a> <a href=\"" + svg + "\">SVG</a> <a href=\"" + png + "\">PNG</a></td></tr>\n";
  }
  html += "</table>\n</body>\n</html>\n";
  return html;
}

int RenderArchive(const std::vector<std::string>& args, const RenderOptions& o, std::ostream& out, std::ostream& err,
                  const PictureMaker& make_picture) {
  struct stat st;
  if (::stat(o.archive.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "soraz-render: " << o.archive << ": no such folder\n";
    return 1;
  }
  // A folder that is already there is fine. One level is made, so the parent folder must exist.
  if (::mkdir(o.out.c_str(), 0777) != 0 && errno != EEXIST) {
    err << "soraz-render: " << o.out << ": the folder cannot be made\n";
    return 1;
  }
  const ArchiveListing listing = ListArchive(o.archive);
  int status = 0;
  for (const std::string& problem : listing.problems) {
    // Only a broken entries file keeps an evening from being drawn.
    if (problem.find(".DAT: ") == std::string::npos) continue;
    err << "soraz-render: " << o.archive << "/" << problem << " (skipped)\n";
    status = 1;
  }

  const std::vector<std::string> options = MapOptions(args);
  std::string stamp;
  for (const std::string& a : options) stamp += a + "\n";
  const std::string stamp_path = o.out + "/.soraz-render-options";
  auto old_stamp = ReadWholeFile(stamp_path);
  // A first run has no stamp to read, which counts as different options and draws everything.
  const bool same_options = std::holds_alternative<std::string>(old_stamp) && std::get<std::string>(old_stamp) == stamp;

  std::vector<Job> jobs;
  int up_to_date = 0;
  for (const ArchivedEvening& e : listing.evenings) {
    const std::string input = o.archive + "/" + e.name + ".DAT";
    const std::string isobars = e.has_isobars ? o.archive + "/" + e.name + ".CNT" : "";
    const std::string svg = o.out + "/" + e.name + ".svg", png = o.out + "/" + e.name + ".png";
    // Becomes the later of the two input times: entries from 100 s and isobars from 250 s give
    // 250, so a map from 200 s is drawn again.
    auto in_time = ModifiedAt(input);
    const auto svg_time = ModifiedAt(svg), png_time = ModifiedAt(png);
    // A hand correction kept after the map was drawn redraws it.
    if (auto cnt_time = isobars.empty() ? std::nullopt : ModifiedAt(isobars))
      if (in_time && !NotOlder(*in_time, *cnt_time)) in_time = cnt_time;
    if (same_options && in_time && svg_time && png_time && NotOlder(*svg_time, *in_time) &&
        NotOlder(*png_time, *in_time)) {
      ++up_to_date;
      continue;
    }
    // The name's first four characters are the subfolder its maps go into; it must exist before a
    // job writes there, and evenings may share it.
    const std::string year = o.out + "/" + e.name.substr(0, 4);
    if (::mkdir(year.c_str(), 0777) != 0 && errno != EEXIST) {
      err << "soraz-render: " << year << ": the folder cannot be made\n";
      return 1;
    }
    Job job{e.name, options, isobars};
    job.args.insert(job.args.end(), {"--svg", svg, "--png", png, input});
    jobs.push_back(std::move(job));
  }

  std::vector<Result> results(jobs.size());
  int workers = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more workers than jobs, so none starts without work; with no jobs this is 0 and the plain
  // loop below does nothing.
  workers = std::min<int>(workers, static_cast<int>(jobs.size()));
#ifndef __EMSCRIPTEN__
  if (workers > 1) {
    RunWorkers(jobs, workers, make_picture, results);
  } else
#endif
  {
    for (std::size_t i = 0; i < jobs.size(); ++i) results[i] = DrawOne(jobs[i], make_picture);
  }

  std::vector<ArchivedEvening> drawn;
  int made = 0;
  std::set<std::string> failed;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    err << results[i].messages;
    if (results[i].status == 0) {
      ++made;
      continue;
    }
    failed.insert(jobs[i].name);
    status = 1;
    if (results[i].status < 0) err << "soraz-render: " << jobs[i].name << ": the worker drawing it stopped\n";
  }
  // Goes through the listing, not the jobs, so evenings already up to date stay in the index, in
  // the listing's order.
  for (const ArchivedEvening& e : listing.evenings)
    if (!failed.count(e.name)) drawn.push_back(e);
  if (auto e = SaveAtomically(o.out + "/index.html", ArchiveIndexHtml(drawn))) {
    err << "soraz-render: " << o.out << "/index.html: " << e->message << "\n";
    return 1;
  }
  // Kept only when every map was drawn: one drawn with the old options and
  // not again would otherwise pass for drawn with the new.
  if (failed.empty())
    if (auto e = SaveAtomically(stamp_path, stamp)) {
      err << "soraz-render: " << stamp_path << ": " << e->message << "\n";
      return 1;
    }
  int skipped = 0;
  // The same test as for the skipped messages above, so the count agrees with them; each match
  // adds 1.
  for (const std::string& problem : listing.problems) skipped += problem.find(".DAT: ") != std::string::npos;
  out << "soraz-render: " << made << " drawn, " << up_to_date << " up to date, " << failed.size() + skipped
      << " not drawn\n";
  return status;
}

}  // namespace soraz
