// The notes file byte by byte: appends, rewrites, what a note may not carry, writers in other
// processes, and the picker's note events reaching the file.
#include "PickerFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <vector>

#include "addin/entry/UserNotesWriter.h"
#include "addin/holidays/UserNotes.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Checks the bytes that AppendNote and RemoveNotesOfDay leave on disk, so a wrong line end or
// encoding fails as plainly as a wrong note. Most tests call the writer directly; the last two go
// through the picker, where the N key opens the note dialog and a call on ScrollingCalendar1
// removes the note. What the script does in a dialog or message box must be queued before the
// action that opens it.
class NotesFileTest : public PickerTest {
 protected:
  // Read in binary so CR and LF arrive as stored. A missing file gives the same empty string as an
  // empty one, so tests that care about existence check it separately.
  static std::string fileBytes() {
    std::ifstream in(win::windowsToHost(UserNotesFile()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The next step of the script: the note typed into the note dialog, then OK.
  void scriptNoteDialog(FormDatePicker2& picker, const std::string& note) {
    // The step runs after this function has returned, so the note is captured by value; the picker
    // is a reference and must outlive the script.
    ui().then([this, &picker, note] {
      forms::Form* dialog = forms::Screen::activeForm();
      ASSERT_NE(dialog, &picker);
      ASSERT_NE(dialog, nullptr);
      auto* text = dynamic_cast<forms::TextBox*>(dialog->findControl("Text1"));
      ASSERT_NE(text, nullptr);
      // Typing names no target control, so the box needs the focus first.
      text->setFocus();
      ui().type(note);
      ui().click(*dialog->findControl("Command1"));
    });
  }
};

TEST_F(NotesFileTest, AppendsAndRewritesAreByteExact) {
  ASSERT_FALSE(std::filesystem::exists(win::windowsToHost(UserDataFolder())));
  EXPECT_TRUE(AppendNote(DateSerial(2024, 3, 5), "Dentist").path.empty());
  // A line is the date as yyyymmdd, a tab, the text, then CRLF.
  EXPECT_EQ(fileBytes(), "20240305\tDentist\r\n");
  AppendNote(DateSerial(2024, 3, 6), "Caf\xc3\xa9 a\tb\r\nc");
  AppendNote(DateSerial(2024, 3, 5), "Again");
  // The two UTF-8 bytes of the accented letter become the single byte E9. Tab, CR and LF each turn
  // into one blank, so "b\r\nc" reads "b  c" with two. Lines stay in order of writing, not of
  // date.
  EXPECT_EQ(fileBytes(), "20240305\tDentist\r\n20240306\tCaf\xe9 a b  c\r\n20240305\tAgain\r\n");

  // The reader gives the note back on its day, in the user's text.
  const AptArray back = UserNotes().GetUserNotes(DateSerial(2024, 3, 6), DateSerial(2024, 3, 6), false);
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(back(1).subject, "Caf\xc3\xa9 a b  c");

  EXPECT_TRUE(RemoveNotesOfDay(DateSerial(2024, 3, 5)).path.empty());
  EXPECT_EQ(fileBytes(), "20240306\tCaf\xe9 a b  c\r\n");
  RemoveNotesOfDay(DateSerial(2024, 3, 6));
  // Removing the last note leaves a lone CRLF rather than an empty file, and the next append goes
  // after it.
  EXPECT_EQ(fileBytes(), "\r\n");
  AppendNote(DateSerial(2024, 3, 7), "x");
  EXPECT_EQ(fileBytes(), "\r\n20240307\tx\r\n");
}

TEST_F(NotesFileTest, ARewriteJoinsWithCrAndKeepsLinesWhoseDateDoesNotRead) {
  // The input mixes CRLF, CR and LF and ends without a line end. Notes A and C go; "2024",
  // "notadate" and month 13 match no day and must survive.
  writeNotes("20240301\tA\r\n2024\r\nnotadate\tN\r20240302\tB\n20240301\tC\r\n20241332\tbad month\r\n20240303\tD");
  RemoveNotesOfDay(DateSerial(2024, 3, 1));
  EXPECT_EQ(fileBytes(), "2024\rnotadate\tN\r20240302\tB\r20241332\tbad month\r20240303\tD\r\n");
}

TEST_F(NotesFileTest, ARewriteOfAMissingFileLeavesItMissing) {
  EXPECT_TRUE(RemoveNotesOfDay(DateSerial(2024, 3, 1)).path.empty());
  EXPECT_FALSE(std::filesystem::exists(win::windowsToHost(UserNotesFile())));
}

TEST_F(NotesFileTest, AppendsOfTwoOtherProcessesSurviveRewrites) {
  constexpr int kPerProcess = 150;
  // Creates the folder and the file before the processes start to compete for them.
  AppendNote(DateSerial(2024, 1, 1), "to go");
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Child 0 writes on 1 June and child 1 on 2 June, so a lost line shows whose it was.
      for (int i = 0; i < kPerProcess; ++i) AppendNote(DateSerial(2024, 6, 1) + c, "p" + std::to_string(i));
      // Leaves without running the destructors and exit handlers the child inherited from the test
      // process.
      _exit(0);
    }
  }
  for (int i = 0; i < 60; ++i) {
    AppendNote(DateSerial(2024, 1, 1), "to go");
    RemoveNotesOfDay(DateSerial(2024, 1, 1));
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string bytes = fileBytes();
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kPerProcess; ++i) {
      // The closing CR keeps "p1" from being found inside "p10". It is there after an append
      // (CRLF) as well as after a rewrite (CR).
      const std::string line = (c == 0 ? "20240601\tp" : "20240602\tp") + std::to_string(i) + "\r";
      EXPECT_NE(bytes.find(line), std::string::npos) << line;
    }
  // The parent's last act was a removal and the children never write this text, so a leftover
  // would mean a rewrite was lost.
  EXPECT_EQ(bytes.find("to go"), std::string::npos);
}

TEST_F(NotesFileTest, ThePickersNoteDialogAndRemovalReachTheFile) {
  Shared().HostMode = 3;
  FormDatePicker2& picker = EnsurePicker();
  picker.show();
  picker.setValue(DateSerial(2015, 3, 20));
  scriptNoteDialog(picker, "Dentist");
  ui().press('N');
  EXPECT_EQ(fileBytes(), "20150320\tDentist\r\n");
  picker.ScrollingCalendar1.call("removeNote", {vb::Variant::date(DateSerial(2015, 3, 20))});
  EXPECT_EQ(fileBytes(), "\r\n");
}

TEST_F(NotesFileTest, ANotesFileThatCannotBeWrittenIsReportedAndTheNoteStaysShown) {
  const auto host = win::windowsToHost(UserNotesFile());
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
  };
  const Case cases[] = {
      {"read-only", [&] { writeNotes("20150301\tKeep me\r\n"); win::SetAttr(UserNotesFile(), win::attr::ReadOnly); },
       [&] {
         win::SetAttr(UserNotesFile(), win::attr::Normal);
         std::filesystem::remove(host);
       }},
      {"a folder in its place", [&] { std::filesystem::create_directories(host); }, [&] { std::filesystem::remove_all(host); }},
  };
  Shared().HostMode = 3;
  FormDatePicker2& picker = EnsurePicker();
  picker.show();
  picker.setValue(DateSerial(2015, 3, 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    // The folder case has no bytes to compare, so it gets an empty string that is not used later.
    const std::string before = std::filesystem::is_regular_file(host) ? fileBytes() : "";
    const std::string message = "Unable to save data to file: " + UserNotesFile() + "\n\n";
    // A new note: the append fails and says so; the note stays shown.
    scriptNoteDialog(picker, "Dentist");
    ui().answerMsgBox(forms::vbOK, message);
    ui().press('N');
    EXPECT_TRUE(picker.ScrollingCalendar1.call("hasNote", {vb::Variant::date(DateSerial(2015, 3, 20))}).boolValue());
    // Its removal: the rewrite fails and says so too.
    ui().answerMsgBox(forms::vbOK, message);
    picker.ScrollingCalendar1.call("removeNote", {vb::Variant::date(DateSerial(2015, 3, 20))});
    // A step still pending means that an expected message box never came up.
    EXPECT_EQ(ui().pendingSteps(), 0u) << "reported as saved";
    if (std::filesystem::is_regular_file(host)) {
      EXPECT_EQ(fileBytes(), before);
    }
    c.mend();
    // Empties the calendar so that the next case starts without notes from this one.
    picker.ScrollingCalendar1.call("clearNotes");
  }
}

}  // namespace
}  // namespace dayloom::testing
