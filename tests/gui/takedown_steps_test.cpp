// The table of take-down steps (tests/fixtures/takedown_steps.json) run on
// the desktop's windows: each step is what the user does with the mouse and
// the keyboard, each expectation what the windows then show. The page runs
// the same table in chromium (web/tests/steps.test.js), so the two editions
// take a bulletin down by the same rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/TENKU10.h"
#include "dialogs/report_window.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// A file that does not open or parse is recorded as a failure and yields an empty array. The check
// for an empty table is what keeps the test from passing without having run a step.
QJsonArray Cases() {
  QFile file(QString::fromUtf8(SORAZ_SOURCE_DIR "/tests/fixtures/takedown_steps.json"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonArray cases = doc.object().value("cases").toArray();
  EXPECT_FALSE(cases.isEmpty());
  return cases;
}

// Lets the table give one text or several: "abc" becomes a list of one, ["abc", "def"] a list of
// two, and the callers look for each part separately.
std::vector<std::string> Parts(const QJsonValue& v) {
  std::vector<std::string> out;
  if (v.isArray())
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toString().toStdString());
  else
    out.push_back(v.toString().toStdString());
  return out;
}

// The fishery window's button for each marker word of the table.
const char* MarkerButton(const QString& word) {
  // The whole word has to match, so そこから does not pick the button of また、そこから, which ends with it.
  const struct {
    const char* word;
    const char* button;
  } buttons[] = {{"中心から", "cmdTyuusin"}, {"そこから", "cmdSoko"}, {"また、そこから", "cmdAgainFromThere"}};
  for (const auto& b : buttons)
    if (word == QString::fromUtf8(b.word)) return b.button;
  // The fatal assertions of gtest need a function returning void, so this one records the failure
  // and still returns a string.
  ADD_FAILURE() << "no button for the marker " << word.toStdString();
  return "";
}

// One application with scripted dialogs, living for one case of the table. Steps act on the window
// opened last, and the outcome of the last read is kept for a later expectation.
class Desktop {
 public:
  explicit Desktop(const QString& dir) : dir_(dir.toStdString()) {}

  // The actions of a step run in the order written here, whatever their order in the JSON, and the
  // expectations come last. A step with choose, type and enter thus picks the row, fills the boxes
  // and then presses Tugi. For enter, delete and undo only the presence of the key counts, not its
  // value.
  void Step(const QJsonObject& step) {
    if (step.contains("open")) Open(step.value("open").toString());
    if (step.contains("choose")) Choose(step.value("choose").toInt());
    if (step.contains("type")) Type(step.value("type").toObject());
    if (step.contains("enter")) Click(window_, "Tugi");
    if (step.contains("delete")) Click(window_, "cmdDelete");
    if (step.contains("marker")) Click(window_, MarkerButton(step.value("marker").toString()));
    if (step.contains("search")) Search(step.value("search").toString());
    if (step.contains("read")) Read(step.value("read"), step.value("answer").toString());
    if (step.contains("undo")) w_.Run("cntUndo");
    if (step.contains("expect")) Expect(step.value("expect").toObject());
  }

 private:
  void Open(const QString& name) {
    const char* command = name == "Tenki1" ? "cntTenki" : name == "Kaiyou1" ? "cntSenpaku" : "cntGyogyou";
    w_.Run(command);
    // The casts give the three branches one common pointer type, which the conditional operator
    // needs.
    window_ = name == "Tenki1"    ? static_cast<EntryWindow*>(w_.tenki())
              : name == "Kaiyou1" ? static_cast<EntryWindow*>(w_.kaiyou())
                                  : static_cast<EntryWindow*>(w_.gyogyou());
    ASSERT_NE(window_, nullptr);
    ShowActive(window_);
  }

  ComboList* Rows() const { return window_->findChild<ComboList*>("KansokuData"); }

  // A click on the row, where the mouse would give it.
  void Choose(int row) {
    ASSERT_NE(window_, nullptr) << "no window open";
    QListWidget* list = Rows()->List();
    ASSERT_LT(row, list->count());
    // The item's rectangle is in viewport coordinates, so a row scrolled out of view would lie
    // outside it and the click would miss.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
  }

  // The JSON type decides how a value is entered: a number such as 2 selects that row of the named
  // list, a string such as "1016" is typed key by key into the named box.
  void Type(const QJsonObject& values) {
    ASSERT_NE(window_, nullptr) << "no window open";
    for (auto it = values.begin(); it != values.end(); ++it) {
      const QByteArray name = it.key().toLatin1();
      if (it.value().isDouble()) {
        ComboList* list = window_->findChild<ComboList*>(it.key());
        ASSERT_NE(list, nullptr) << name.constData();
        list->Select(it.value().toInt());
        continue;
      }
      NumericBox* box = window_->findChild<NumericBox*>(it.key());
      ASSERT_NE(box, nullptr) << name.constData();
      FocusOn(window_, name.constData());
      // With the old content selected the keys replace it: 1016 typed over 1003 leaves 1016
      // instead of being added to it.
      box->selectAll();
      QTest::keyClicks(box, it.value().toString());
    }
  }

  // The name typed into the rows' own field, as an input method commits it.
  void Search(const QString& text) {
    QLineEdit* edit = Rows()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::MouseFocusReason);
    edit->clear();
    // Qualified because the member Type, which takes a JSON object, hides the free function here.
    soraz::Type(text);
  }

  // A string names a file of the samples folder; an object carries the content itself, which is
  // written to a file in the case's own folder first.
  void Read(const QJsonValue& what, const QString& answer) {
    std::string path;
    const char* command = "cntBunLoad";
    if (what.isString()) {
      path = std::string(SORAZ_SOURCE_DIR) + "/samples/" + what.toString().toStdString();
      if (path.ends_with(".DAT")) command = "cntLoad";
    } else {
      const QJsonObject o = what.toObject();
      // Hex allows bytes that are not valid UTF-8, which a JSON string could not carry; "0D0A"
      // becomes two bytes.
      const QByteArray bytes = o.contains("hex") ? QByteArray::fromHex(o.value("hex").toString().toLatin1())
                                                 : o.value("text").toString().toUtf8();
      // The counter gives each text its own file, text1.txt, then text2.txt, so a later read does
      // not overwrite an earlier one.
      path = (fs::path(dir_) / ("text" + std::to_string(++texts_) + ".txt")).string();
      std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    }
    // The answers must be in place before the command runs, because its dialogs take them while it
    // is running.
    ui_.files = {ScriptedUi::Chosen(path)};
    if (answer == "save") ui_.files.push_back(ScriptedUi::Chosen((fs::path(dir_) / "SAVED.DAT").string()));
    // A step that names no answer, or an unknown one, cancels.
    ui_.save_answers = {answer == "save"       ? SaveAnswer::Save
                        : answer == "dontsave" ? SaveAnswer::DontSave
                                               : SaveAnswer::Cancel};
    // The record of questions grows over the whole case, so only an increase shows that this read
    // asked: from 1 to 2 it did, from 1 to 1 it did not.
    const std::size_t asked = ui_.Of(Asked::Kind::SaveQuestion).size();
    w_.Run(command);
    asked_ = ui_.Of(Asked::Kind::SaveQuestion).size() > asked;
    // An answer that was not needed must not be left for a later command's question.
    ui_.save_answers.clear();
  }

  // Only what the step names is checked. Most mismatches are not fatal, so one step can report
  // several of them.
  void Expect(const QJsonObject& e) {
    const BulletinModel& m = w_.model();
    if (e.contains("selected")) {
      EXPECT_EQ(Rows()->Selected(), e.value("selected").toInt()) << "selected";
    }
    if (e.contains("inputs")) {
      const QJsonObject inputs = e.value("inputs").toObject();
      for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        // The same rule as in typing: a number is compared with the selected row, a string with
        // the exact text of the box.
        if (it.value().isDouble()) {
          EXPECT_EQ(window_->findChild<ComboList*>(it.key())->Selected(), it.value().toInt()) << it.key().toStdString();
        } else
          EXPECT_EQ(window_->findChild<NumericBox*>(it.key())->text(), it.value().toString()) << it.key().toStdString();
      }
    }
    if (e.contains("stations")) {
      const QJsonObject stations = e.value("stations").toObject();
      for (auto it = stations.begin(); it != stations.end(); ++it) {
        const StationReport& r = m.stations().at(it.key().toInt()).report;
        const QJsonObject want = it.value().toObject();
        const std::pair<const char*, int32_t> fields[] = {{"direction", r.direction},
                                                          {"force", r.force},
                                                          {"weather", r.weather},
                                                          {"pressure", r.pressure},
                                                          {"temperature", r.temperature}};
        // Fields the table leaves out are not compared, so a case can look at the pressure alone.
        for (const auto& [field, value] : fields)
          if (want.contains(field)) {
            EXPECT_EQ(value, want.value(field).toInt()) << "station " << it.key().toStdString() << " " << field;
          }
      }
    }
    if (e.contains("ships")) {
      EXPECT_EQ(static_cast<int>(m.ships().size()), e.value("ships").toInt()) << "ships";
    }
    if (e.contains("items")) {
      EXPECT_EQ(static_cast<int>(m.items().size()), e.value("items").toInt()) << "items";
    }
    if (e.contains("kinds")) {
      std::vector<std::string> kinds, want;
      for (const FisheryLine& l : m.items()) kinds.push_back(l.kind);
      for (const QJsonValue& k : e.value("kinds").toArray()) want.push_back(k.toString().toStdString());
      // Compares the complete list, so order and length count as well as the kinds themselves.
      EXPECT_EQ(kinds, want) << "kinds";
    }
    if (e.contains("row")) {
      const QJsonObject rows = e.value("row").toObject();
      for (auto it = rows.begin(); it != rows.end(); ++it)
        EXPECT_TRUE(Rows()->Item(it.key().toInt()).contains(it.value().toString()))
            << "row " << it.key().toStdString() << ": " << Rows()->Item(it.key().toInt()).toStdString();
    }
    if (e.contains("asked")) {
      EXPECT_EQ(asked_, e.value("asked").toBool()) << "asked";
    }
    if (e.contains("unsaved")) {
      EXPECT_EQ(m.Unsaved(), e.value("unsaved").toBool()) << "unsaved";
    }
    if (e.contains("message")) {
      const auto messages = ui_.Messages();
      ASSERT_FALSE(messages.empty()) << "no message";
      // Only the latest message is searched, and it has to contain every part.
      for (const std::string& part : Parts(e.value("message")))
        EXPECT_NE(messages.back().text.find(part), std::string::npos) << part << " in " << messages.back().text;
    }
    if (e.contains("review")) {
      ASSERT_NE(w_.bulletinReview(), nullptr) << "no review";
      const std::string review = w_.bulletinReview()->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
      for (const std::string& part : Parts(e.value("review")))
        EXPECT_NE(review.find(part), std::string::npos) << part << " in " << review;
    }
  }

  std::string dir_;
  ScriptedUi ui_;
  // Built with a reference to the scripted dialogs, so it must stay declared after them: members
  // are constructed in this order and destroyed in reverse.
  Tenku10 w_{ui_};
  EntryWindow* window_ = nullptr;
  // Keeps its value until the next read, so a later step can still ask about it.
  bool asked_ = false;
  int texts_ = 0;
};

TEST(TakedownSteps, TheDesktopWindowsFollowTheTable) {
  for (const QJsonValue& c : Cases()) {
    const QJsonObject kase = c.toObject();
    SCOPED_TRACE(kase.value("name").toString().toStdString());
    // Declared before the desktop so that the folder is removed only after the application using
    // it is gone.
    QTemporaryDir dir;
    Desktop desktop(dir.path());
    int n = 0;
    for (const QJsonValue& step : kase.value("steps").toArray()) {
      SCOPED_TRACE("step " + std::to_string(++n));
      desktop.Step(step.toObject());
      // A fatal assertion leaves only the helper it stands in, so the failure is looked up here to
      // stop the steps that would build on it. Plain mismatches let the case go on.
      if (::testing::Test::HasFatalFailure()) break;
    }
  }
}

}  // namespace
}  // namespace soraz
