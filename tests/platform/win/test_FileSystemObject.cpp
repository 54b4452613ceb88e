#include "platform/win/FileSystemObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Prefix.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

using testsupport::readHost;
using testsupport::writeHost;

namespace {

// C:\Data with b.txt, A.txt, .cache (hidden), Old\, new\.
class FileSystemObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = win::driveC() / "Data";
    fs::create_directories(data / "Old");
    fs::create_directories(data / "new");
    writeHost(data / "b.txt", "bee");
    writeHost(data / "A.txt", "ay");
    writeHost(data / ".cache", "c");
    win::SetAttr("C:\\Data\\.cache", win::attr::Hidden);
  }
  win::ScopedPrefix prefix;
  win::FileSystemObject fso;
  fs::path data;
};

TEST_F(FileSystemObjectTest, ExistenceNeverRaises) {
  struct Case {
    const char* path;
    bool file;
    bool folder;
  } cases[] = {
      {"C:\\Data\\b.txt", true, false}, {"c:\\data\\B.TXT", true, false}, {"C:\\Data\\.cache", true, false},
      {"C:\\Data\\Old", false, true},   {"C:\\Data\\old\\", false, true},  {"C:\\Data\\none", false, false},
      {"C:\\Data\\*.txt", false, false}, {"Q:\\Data", false, false},       {"\\\\srv\\share", false, false},
      {"", false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path);
    EXPECT_EQ(fso.FileExists(tc.path), tc.file);
    EXPECT_EQ(fso.FolderExists(tc.path), tc.folder);
  }
}

TEST_F(FileSystemObjectTest, FolderListsFilesAndSubFolders) {
  const win::FsoFolder folder = fso.GetFolder("c:/DATA");
  EXPECT_EQ(folder.Path(), "C:\\Data");
  EXPECT_EQ(folder.Name(), "Data");
  std::vector<std::string> files, folders;
  for (const auto& f : folder.Files()) files.push_back(f.Name());
  for (const auto& f : folder.SubFolders()) folders.push_back(f.Name());
  EXPECT_EQ(files, (std::vector<std::string>{".cache", "A.txt", "b.txt"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"new", "Old"}));

  const win::FsoFile b = folder.Files().back();
  EXPECT_EQ(b.Path(), "C:\\Data\\b.txt");
  EXPECT_EQ(b.Size(), 3);
  EXPECT_EQ(b.Attributes(), win::attr::Archive);
  EXPECT_EQ(folder.SubFolders().front().Path(), "C:\\Data\\new");
  EXPECT_EQ(vb::errorNumberOf([&] { fso.GetFolder("C:\\Data\\Missing"); }), vb::err::PathNotFound);
}

TEST_F(FileSystemObjectTest, CreateFolderRefusesWhatExists) {
  EXPECT_EQ(fso.CreateFolder("C:\\Data\\Fresh").Path(), "C:\\Data\\Fresh");
  EXPECT_TRUE(fs::is_directory(data / "Fresh"));
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CreateFolder("C:\\Data\\fresh"); }), vb::err::FileAlreadyExists);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CreateFolder("C:\\Data\\b.txt"); }), vb::err::FileAlreadyExists);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CreateFolder("C:\\Data\\No\\Fresh"); }), vb::err::PathNotFound);
}

TEST_F(FileSystemObjectTest, DeleteFileHonoursReadOnlyUnlessForced) {
  win::SetAttr("C:\\Data\\b.txt", win::attr::ReadOnly);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.DeleteFile("C:\\Data\\b.txt"); }), vb::err::PermissionDenied);
  EXPECT_TRUE(fs::exists(data / "b.txt"));
  fso.DeleteFile("C:\\Data\\B.TXT", true);
  EXPECT_FALSE(fs::exists(data / "b.txt"));
  fso.DeleteFile("C:\\Data\\.cache");  // hidden files are fair game here
  EXPECT_FALSE(fs::exists(data / ".cache"));
  EXPECT_EQ(vb::errorNumberOf([&] { fso.DeleteFile("C:\\Data\\*.txt"); }), 0);
  EXPECT_FALSE(fs::exists(data / "A.txt"));
  EXPECT_EQ(vb::errorNumberOf([&] { fso.DeleteFile("C:\\Data\\*.txt"); }), vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.DeleteFile("C:\\Data\\Old"); }), vb::err::FileNotFound);
}

TEST_F(FileSystemObjectTest, CopyFileToFilesAndFolders) {
  fso.CopyFile("C:\\Data\\b.txt", "C:\\Data\\Old\\");
  EXPECT_EQ(readHost(data / "Old/b.txt"), "bee");
  fso.CopyFile("C:\\Data\\*.txt", "C:\\Data\\new");
  EXPECT_EQ(readHost(data / "new/A.txt"), "ay");
  EXPECT_EQ(readHost(data / "new/b.txt"), "bee");

  fso.CopyFile("C:\\Data\\A.txt", "C:\\Data\\Old\\b.txt");  // overwrite is the default
  EXPECT_EQ(readHost(data / "Old/b.txt"), "ay");
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CopyFile("C:\\Data\\b.txt", "C:\\Data\\Old\\b.txt", false); }), vb::err::FileAlreadyExists);
  EXPECT_EQ(readHost(data / "Old/b.txt"), "ay");

  win::SetAttr("C:\\Data\\Old\\b.txt", win::attr::ReadOnly);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CopyFile("C:\\Data\\b.txt", "C:\\Data\\Old\\b.txt"); }), vb::err::PermissionDenied);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CopyFile("C:\\Data\\b.txt", "C:\\Data\\Old"); }), vb::err::PermissionDenied);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CopyFile("C:\\Data\\none.txt", "C:\\Data\\Old\\"); }), vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.CopyFile("C:\\Data\\b.txt", "C:\\Data\\Nowhere\\"); }), vb::err::PathNotFound);
}

TEST_F(FileSystemObjectTest, OpenTextFileReadsAnsiText) {
  writeHost(data / "ansi.txt", "caf\xE9 \x80 5\r\nline 2\nline 3\rlast");
  win::TextStream all = fso.OpenTextFile("C:\\Data\\ansi.txt");
  EXPECT_EQ(all.ReadAll(), "café € 5\r\nline 2\nline 3\rlast");
  EXPECT_TRUE(all.AtEndOfStream());
  EXPECT_EQ(vb::errorNumberOf([&] { all.ReadAll(); }), vb::err::InputPastEnd);

  win::TextStream lines = fso.OpenTextFile("C:\\Data\\ansi.txt", win::FileSystemObject::ForReading);
  std::vector<std::string> got;
  while (!lines.AtEndOfStream()) got.push_back(lines.ReadLine());
  EXPECT_EQ(got, (std::vector<std::string>{"café € 5", "line 2", "line 3", "last"}));

  writeHost(data / "wide.txt", std::string("\xFF\xFE\x41\x00\xE9\x00\xAC\x20", 8));
  EXPECT_EQ(fso.OpenTextFile("C:\\Data\\wide.txt", 1, false, win::FileSystemObject::TristateTrue).ReadAll(), "Aé€");

  writeHost(data / "empty.txt", "");
  EXPECT_EQ(vb::errorNumberOf([&] { fso.OpenTextFile("C:\\Data\\empty.txt").ReadAll(); }), vb::err::InputPastEnd);
  EXPECT_EQ(vb::errorNumberOf([&] { fso.OpenTextFile("C:\\Data\\none.txt"); }), vb::err::FileNotFound);
  EXPECT_TRUE(fso.OpenTextFile("C:\\Data\\made.txt", 1, true).AtEndOfStream());
  EXPECT_TRUE(fs::exists(data / "made.txt"));
  EXPECT_EQ(vb::errorNumberOf([&] { fso.OpenTextFile("C:\\Data\\b.txt", win::FileSystemObject::ForWriting); }),
            vb::err::InvalidProcedureCall);
}

}  // namespace
