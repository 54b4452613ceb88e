/*
 * Runs the wordhost program as a child process and judges it by exit status, output and the files
 * it leaves. runWordhost starts the program and waits for it; the fixture's run method checks the
 * status and returns the text, which the tests search or compare. Documents from other writers
 * serve as input, so edits are tried on markup that our own writer did not produce.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WordTestSupport.h"
#include "platform/ooxml/Package.h"

namespace {

using wordtest::WordTest;
namespace fs = std::filesystem;

// Runs wordhost with its standard output and error going to files; returns its exit status.
int runWordhost(const std::vector<std::string>& args, const fs::path& output) {
  const std::string program = DAYLOOM_WORDHOST_PROGRAM;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Both streams share one file, so a message is found whichever stream it went to. The file is
    // emptied at each start.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves through _exit so that it does not run the test program's exit handlers or
    // flush its buffers a second time. 126 and 127 tell a failed setup or start from the program's
    // own statuses.
    if (fd < 0) ::_exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status; -1 matches none of the expected ones.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Wordhost : public WordTest {
 protected:
  std::string run(const std::vector<std::string>& args, int expected = 0) {
    // A wrong status is reported along with the output, and the text is still returned so the
    // caller's checks can go on.
    EXPECT_EQ(runWordhost(args, dir / "out.txt"), expected) << readBytes("out.txt");
    return readBytes("out.txt");
  }
};

TEST_F(Wordhost, OtherWritersDocumentsTakeAnInsertInTheirRunsFormatAndKeepTheirParts) {
  const ooxml::PackageKind kind{"Word", "document", nullptr};
  struct Case {
    const char* at;
    const char* expected;
  };
  // Position 32 lies 5 characters into its run, after the word bold and its space. This case
  // checks the format to the end of the line, while the other two stop at the closing quote and
  // leave the format open.
  const Case cases[] = {
      {"32", "  run \"bold 1/2/2027red\" size=14 bold color=C00000\n"},  // inside the bold red run, in its format
      {"start", "  run \"1/2/2027Fixture heading\""},
      {"end", "  run \"Last paragraph1/2/2027\""},
  };
  for (const char* fixture : {"python-docx.docx", "libreoffice.docx"}) {
    for (const auto& c : cases) {
      // A fresh copy for each case, so one insert does not shift the positions of the next.
      fs::copy_file(fs::path(DAYLOOM_WORD_FIXTURES) / fixture, dir / "in.docx", fs::copy_options::overwrite_existing);
      run({"insert", (dir / "in.docx").string(), "1/2/2027", "--at", c.at, "--out", (dir / "edited.docx").string()});
      const std::string dump = run({"dump", (dir / "edited.docx").string()});
      EXPECT_NE(dump.find(c.expected), std::string::npos) << fixture << " at " << c.at << "\n" << dump;
      EXPECT_NE(dump.find("cell-shading=FFFF00"), std::string::npos) << fixture;
      // Every part but those the model writes comes back byte for byte.
      ooxml::PackageReader before(dir / "in.docx", kind), after(dir / "edited.docx", kind);
      for (const auto& part : before.partNames()) {
        // These parts are written anew by the model and may differ in bytes.
        if (part == "word/document.xml" || part == "word/_rels/document.xml.rels" || part == "[Content_Types].xml" ||
            part == "word/settings.xml")
          continue;
        EXPECT_EQ(after.readIfPresent(part), before.read(part)) << fixture << ": " << part;
      }
    }
  }
}

TEST_F(Wordhost, CopyKeepsTheDumpAndBadInputFailsClearly) {
  const std::string fixture = (fs::path(DAYLOOM_WORD_FIXTURES) / "libreoffice.docx").string();
  const std::string original = run({"dump", fixture});
  run({"copy", fixture, (dir / "copy.dotx").string()});
  // The copy is a template, yet the dump must be the same: it describes the content and not the
  // file type.
  EXPECT_EQ(run({"dump", (dir / "copy.dotx").string()}), original);
  writeBytes("bad.docx", "not a zip");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 stands for a command line that cannot be carried out, which includes a position past
  // the end of the text; 1 stands for a file that cannot be read or written, and the message then
  // names it.
  const Case cases[] = {
      {{}, 2, "usage"},
      {{"dump"}, 2, "usage"},
      {{"dump", (dir / "bad.docx").string()}, 1, "bad.docx"},
      {{"dump", (dir / "missing.docx").string()}, 1, "missing.docx"},
      {{"insert", fixture, "x", "--at", "-3"}, 2, "--at"},
      {{"insert", fixture, "x", "--at", "999999"}, 2, "past the end"},
      {{"insert", fixture, "x", "--where"}, 2, "usage"},
      {{"copy", fixture, (dir / "out.pdf").string()}, 1, "out.pdf"},
  };
  for (const auto& c : cases) {
    const std::string out = run(c.args, c.status);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
