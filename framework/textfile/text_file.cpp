#include "framework/textfile/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "framework/runtime/module.h"

namespace fw {
namespace {
constexpr size_t kReadBufferSize = 4096;

bool CutToEmpty(int descriptor) {
  int result;
  do {
    result = ::ftruncate(descriptor, 0);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}
}  // namespace

TTextFile::~TTextFile() { Close(); }

TextFileRef TTextFile::Open(const Text& name, bool forWriting) {
  const std::string path = ToBytes(name);
  // A zero byte would cut the name short and open some other file.
  if (path.find('\0') != std::string::npos) return nullptr;
  // O_NONBLOCK keeps the open itself from waiting: for the other end of a
  // named pipe (with no reader, opening to write fails with ENXIO instead),
  // for a terminal line's carrier, for another process's lease to be broken.
  // O_NOCTTY keeps a terminal from becoming the program's own. Nothing is cut
  // here: only once the descriptor is known to be a file that is written.
  const int flags = (forWriting ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return nullptr;
  const TextFileRef file(new TTextFile(descriptor));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return nullptr;
  if (S_ISREG(status.st_mode)) {
    // A file on disk never keeps a read or write waiting; the flag goes so
    // that the descriptor is an ordinary one.
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) return nullptr;
    if (forWriting && !CutToEmpty(descriptor)) return nullptr;
    return file;
  }
  // Anything else is no file to read: a pipe or a terminal waits for data
  // that may never come, a device such as /dev/zero has no end, a directory
  // holds no lines. To write, a pipe that has a reader and a character
  // device (a terminal, /dev/null, /dev/full) take the lines as a stream;
  // the descriptor stays non-blocking, so a line that the reader or the
  // device cannot take at once is a failed write rather than a wait. A
  // block device is refused: writing would overwrite the start of a disk.
  if (forWriting && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) return file;
  return nullptr;
}

TextFileRef OpenTextFileForReading(const Text& name) { return TTextFile::Open(name, false); }

TextFileRef OpenTextFileForWriting(const Text& name) { return TTextFile::Open(name, true); }

bool TTextFile::Fill() {
  if (atEnd_ || descriptor_ < 0) return false;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kReadBufferSize);
  ssize_t count;
  do {
    count = ::read(descriptor_, buffer_.get(), kReadBufferSize);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    atEnd_ = true;
    return false;
  }
  bufferUsed_ = static_cast<size_t>(count);
  bufferNext_ = 0;
  return true;
}

Text TTextFile::ReadLine() {
  Text line;
  while (bufferNext_ < bufferUsed_ || Fill()) {
    const unsigned char byte = static_cast<unsigned char>(buffer_[bufferNext_++]);
    if (byte == '\n' || byte == '\0') break;
    if (byte != '\r') line.push_back(byte);
  }
  return line;
}

bool TTextFile::WriteLine(const Text& line) {
  if (descriptor_ < 0) return false;
  const std::string bytes = ToBytes(line) + "\r\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

void TTextFile::Close() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  bufferUsed_ = bufferNext_ = 0;
}

void InitTextFiles() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitCore();
}

}  // namespace fw
