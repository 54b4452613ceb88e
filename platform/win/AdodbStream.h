#pragma once
// ADODB.Stream as the product uses it: a text stream in a character set, loaded from and saved to
// files on Windows paths. Failures raise vb::Error with the data-access numbers: 3001 bad argument,
// 3002 file could not be opened, 3004 write to file failed, 3704 closed, 3705 already open.
#include <string>
#include <string_view>

namespace win {

class AdodbStream {
 public:
  enum StreamType { adTypeBinary = 1, adTypeText = 2 };
  enum SaveOptions { adSaveCreateNotExist = 1, adSaveCreateOverWrite = 2 };
  enum StreamRead { adReadAll = -1, adReadLine = -2 };
  enum StreamWrite { adWriteChar = 0, adWriteLine = 1 };

  // Text or binary; changes only at position 0.
  int Type() const { return type_; }
  void setType(int type);

  // "utf-8", "windows-1252" (also "iso-8859-1", "us-ascii", "ascii") or "unicode" (UTF-16 little
  // endian, the default). Names are matched without regard to case.
  const std::string& Charset() const { return charset_; }
  void setCharset(std::string_view charset);

  // UTF-8 and UTF-16 text written at the start of an empty stream begins with a byte-order mark, as
  // the platform's stream writes it; false leaves it out (an extension of ours).
  void setWriteByteOrderMark(bool write) { writeBom_ = write; }

  void Open();
  void Close();
  bool isOpen() const { return open_; }

  // Replaces the content with the file's bytes and moves to the start.
  void LoadFromFile(std::string_view path);
  // Writes the whole content to the file, atomically. adSaveCreateNotExist fails on an existing file.
  void SaveToFile(std::string_view path, int options = adSaveCreateNotExist);

  // Text from the current position: everything, one line (without its separator), or a number of
  // characters. A byte-order mark at the start of the content is never part of the text.
  std::string ReadText(int numChars = adReadAll);
  // Writes at the current position over what is there (SetEOS cuts the rest); adWriteLine adds CR LF.
  void WriteText(std::string_view text, int options = adWriteChar);

  // Binary access to the same bytes.
  std::string Read(int numBytes = adReadAll);
  void Write(std::string_view bytes);

  long long Size() const;
  long long Position() const;
  void setPosition(long long position);
  void SetEOS();  // cuts the content at the current position

 private:
  enum class Encoding { Utf8, Cp1252, Utf16le };
  void requireOpen() const;
  void skipByteOrderMark();
  std::string encode(std::string_view utf8) const;
  std::string byteOrderMark() const;

  int type_ = adTypeText;
  std::string charset_ = "Unicode";
  Encoding encoding_ = Encoding::Utf16le;
  bool writeBom_ = true;
  bool open_ = false;
  std::string bytes_;
  std::size_t pos_ = 0;
};

}  // namespace win
