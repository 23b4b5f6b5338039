// The browser edition's snapshot of its entries, as the page reads it back
// from the browser's storage after a reload (storage another tab, an old
// version or a full disk may have left broken).
//
// What must hold: a snapshot is taken whole or not at all; one taken keeps
// the store's counts within its tables, draws, saves an observation file
// that reads back, and gives the same snapshot again. The same bytes then
// read as a text over the restored entries ask first when those were never
// saved, and the answer goes on with the read, the counts still within the
// tables.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "map_drawing.h"
#include "store/observation_file.h"
#include "web/bulletin_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  std::string why;
  std::unique_ptr<BulletinSession> session = BulletinSession::Restore(AsText(data, size), why);
  if (!session) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(why.empty());
  CheckCountsInTables(session->Store());
  const std::string snapshot = session->Snapshot();
  ObservationStore drawn = session->Counted();
  DrawWholeMap(drawn);
  const std::string dat = session->SaveDat();
  FUZZ_CHECK(std::holds_alternative<ObservationFileData>(ParseObservationFile(dat)));
  std::unique_ptr<BulletinSession> again = BulletinSession::Restore(snapshot, why);
  FUZZ_CHECK(again != nullptr);
  FUZZ_CHECK(again->Snapshot() == snapshot);

  const bool unsaved = again->Unsaved() && !again->Model().Empty();
  ReadResult read = again->Read(AsText(data, size), "x.txt");
  FUZZ_CHECK(read.question.has_value() == (unsaved && size <= kMaxPageBytes));
  if (read.question) {
    FUZZ_CHECK(again->Snapshot() == snapshot);
    read = again->Answer(QuestionAnswer::DontSave);
    FUZZ_CHECK(!read.question && !read.cancelled);
  }
  FUZZ_CHECK(read.ok || !read.message.empty());
  CheckCountsInTables(again->Store());
  return 0;
}
