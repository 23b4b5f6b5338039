/*
 * Ties one recording in the player to its section marks and carries out the listener's commands on
 * both. A non-empty `loaded_` means a file is open: Open sets it before loading, OnFailed clears
 * it, and the commands other than SetRate do nothing without it. Changed marks are written to disk
 * at once, and problems go out as signals.
 */
#include "audio/playback_session.h"

#include <QFileInfo>

#include "store/file_io.h"
#include "store/recording_plan.h"
#include "ui/message_text.h"

namespace soraz {

namespace {

constexpr qint64 kStepMs = 5000;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString QuotedQ(const QString& path) { return Q(Quoted(path.toStdString())); }

}  // namespace

PlaybackSession::PlaybackSession(Ui& ui, QObject* parent) : QObject(parent), ui_(ui) {
  connect(&player_, &BroadcastPlayer::positionChanged, this, &PlaybackSession::positionChanged);
  connect(&player_, &BroadcastPlayer::durationChanged, this, &PlaybackSession::durationChanged);
  connect(&player_, &BroadcastPlayer::playingChanged, this, &PlaybackSession::playingChanged);
  // Player and session share a thread, so this runs inside the player's emit, even before Load has
  // returned.
  connect(&player_, &BroadcastPlayer::failed, this, &PlaybackSession::OnFailed);
}

bool PlaybackSession::Open(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    emit problem(QStringLiteral("ファイル%1がありません。").arg(QuotedQ(path)));
    return false;
  }
  // Marks come from a file that reads completely, or not at all.
  SectionMarks marks;
  // No marks path or no file there simply means no marks. An unreadable one is reported, but the
  // recording still loads.
  if (const auto marks_path = MarksPathFor(path.toStdString()); marks_path && QFileInfo::exists(Q(*marks_path))) {
    QString marks_problem;
    const auto bytes = ReadWholeFile(*marks_path);
    if (const auto* error = std::get_if<FileError>(&bytes)) {
      marks_problem = Q(error->message);
    } else {
      auto read = ReadMarks(std::get<std::string>(bytes));
      if (const auto* error = std::get_if<FileError>(&read))
        marks_problem = Q(error->message);
      else
        marks = std::get<SectionMarks>(read);
    }
    if (!marks_problem.isEmpty())
      emit problem(QStringLiteral("区切りのファイル%1は読めないので使いません。\n%2")
                       .arg(QuotedQ(Q(*marks_path)), marks_problem));
  }
  // Must precede Load: OnFailed ignores a failure while this is empty, so an immediate one would
  // go untold.
  loaded_ = path;
  marks_ = marks;
  player_.Load(path);
  if (loaded_.isEmpty()) return true;  // failed at once, and told
  emit loadedChanged(loaded_);
  emit marksChanged();
  return true;
}

void PlaybackSession::OnFailed(const QString& detail, bool output) {
  if (loaded_.isEmpty()) return;
  // Copied because the messages below still need the path after it is cleared.
  const QString path = loaded_;
  loaded_.clear();
  marks_.clear();
  player_.Unload();
  emit loadedChanged(QString());
  emit marksChanged();
  if (output)
    emit problem(QStringLiteral("音を出せないので、%1を再生できません（%2）。").arg(QuotedQ(path), detail));
  else
    emit problem(QStringLiteral("%1は再生できません。音のファイルではないか、読めない形式です。").arg(QuotedQ(path)));
}

void PlaybackSession::PlayPause() {
  if (loaded_.isEmpty()) return;
  if (player_.Playing())
    player_.Pause();
  else
    player_.Play();
}

void PlaybackSession::Back() {
  // The player limits the target: from 3000 ms this asks for -2000 and lands on 0. While a seek is
  // pending Position() is its target, so quick presses add up: two from 20000 end at 10000.
  if (!loaded_.isEmpty()) player_.Seek(player_.Position() - kStepMs);
}

void PlaybackSession::Forward() {
  if (!loaded_.isEmpty()) player_.Seek(player_.Position() + kStepMs);
}

void PlaybackSession::SeekTo(qint64 ms) {
  if (!loaded_.isEmpty()) player_.Seek(ms);
}

// Needs no file; the player keeps the speed for the next one.
void PlaybackSession::SetRate(double rate) { player_.SetRate(rate); }

void PlaybackSession::Mark() {
  if (loaded_.isEmpty()) return;
  // Taken once, before the question, so the mark lands where the key was pressed even if the sound
  // plays on meanwhile.
  const qint64 at = player_.Position();
  const MarkProposal proposal = ProposeMark(marks_, at);
  // A new mark, or one already at this very position, needs no question. Declining leaves marks
  // and file untouched.
  if (proposal.moves_from_ms && *proposal.moves_from_ms != at) {
    const std::string question = "「" + std::string(SectionName(proposal.section)) + "」の区切りを " +
                                 ClockText(*proposal.moves_from_ms) + " から " + ClockText(at) + " に移しますか？";
    if (!ui_.Question(question, "放送の録音と再生")) return;
  }
  PlaceMark(marks_, at, proposal.section);
  // A failed save is reported, but the mark stays in memory and is still announced.
  SaveMarks();
  emit marksChanged();
}

void PlaybackSession::SaveMarks() {
  const auto path = MarksPathFor(loaded_.toStdString());
  if (!path) return;
  if (const auto error = SaveAtomically(*path, WriteMarks(marks_)))
    emit problem(QStringLiteral("区切りを%1に保存できません。\n%2").arg(QuotedQ(Q(*path)), Q(error->message)));
}

}  // namespace soraz
