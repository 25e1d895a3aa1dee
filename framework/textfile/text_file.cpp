#include "framework/textfile/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "framework/runtime/module.h"

namespace fw {
namespace {
constexpr size_t kReadBufferSize = 4096;
}  // namespace

TTextFile::~TTextFile() { Close(); }

TextFileRef TTextFile::Open(const Text& name, int flags) {
  const std::string path = ToBytes(name);
  // A zero byte would cut the name short and open some other file.
  if (path.find('\0') != std::string::npos) return nullptr;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return nullptr;
  return TextFileRef(new TTextFile(descriptor));
}

TextFileRef OpenTextFileForReading(const Text& name) {
  return TTextFile::Open(name, O_RDONLY);
}

TextFileRef OpenTextFileForWriting(const Text& name) {
  return TTextFile::Open(name, O_WRONLY | O_CREAT | O_TRUNC);
}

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
