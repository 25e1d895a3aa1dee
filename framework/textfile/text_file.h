// Text files: a file opened by name for reading or for writing, as raw bytes,
// read or written one line at a time.
//
// A line read ends at a LF byte, at a NUL byte or at the end of the file; the
// LF or NUL is consumed and belongs to no line, and every CR byte is dropped
// wherever it stands, so LF and CR LF line ends read alike. Each byte becomes
// the code unit of the same value. A line written is the text's low bytes
// followed by CR LF.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/runtime/object.h"
#include "framework/runtime/text.h"

namespace fw {

class TTextFile : public TObject {
 public:
  // Closes the file if Close has not.
  ~TTextFile() override;

  // The next line; the empty text at the end of the file and on every read
  // after it (a read error counts as the end). A line has no length limit.
  Text ReadLine();

  // Writes the line and its CR LF at once, so what it reports is whether they
  // reached the file. A failed write leaves the file open for further lines.
  bool WriteLine(const Text& line);

  // Closes the file. Nothing is held back in memory: every line written has
  // already been handed to the system. Further reads give the empty text and
  // further writes fail.
  void Close();

 private:
  friend std::shared_ptr<TTextFile> OpenTextFileForReading(const Text& name);
  friend std::shared_ptr<TTextFile> OpenTextFileForWriting(const Text& name);
  // The file opened to read or to write; none when it cannot be, without
  // ever waiting.
  static std::shared_ptr<TTextFile> Open(const Text& name, bool forWriting);
  explicit TTextFile(int descriptor) : descriptor_(descriptor) {}

  // Refills the read buffer; false at the end of the file or on an error.
  bool Fill();

  int descriptor_;
  bool atEnd_ = false;
  std::unique_ptr<char[]> buffer_;
  size_t bufferUsed_ = 0;
  size_t bufferNext_ = 0;
};

using TextFileRef = std::shared_ptr<TTextFile>;

// Opening never waits, whatever the name stands for.

// Opens an existing file to read it from its start; none when it is missing,
// cannot be read, or is not a regular file (a named pipe, a terminal or
// another device, a directory, a socket).
TextFileRef OpenTextFileForReading(const Text& name);

// Creates the file, or cuts an existing one to empty, to write it; none when
// that cannot be done (the file is then left as it was). A named pipe is
// written only when it has a reader, a character device (a terminal,
// /dev/null) as it is; neither is cut, and a line that either cannot take at
// once fails as a write rather than waiting. Anything else (a directory, a
// block device, a socket) gives none.
TextFileRef OpenTextFileForWriting(const Text& name);

// The text files module (stands on the core).
void InitTextFiles();

}  // namespace fw
