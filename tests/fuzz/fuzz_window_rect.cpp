// Feeds arbitrary bytes as "window.dat" to the line reader and to
// LoadWindowRect. The reader must give exactly the lines that splitting the
// bytes at LF and NUL and dropping every CR gives; LoadWindowRect must return
// a rectangle that passes its own tests for each desktop size tried.
//
// The file is made in a temporary directory, which becomes the current
// directory before the corpus is read: give the corpus directories as
// absolute paths.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/window_rect.h"
#include "framework/gui/desktop.h"
#include "framework/textfile/text_file.h"

namespace {

std::filesystem::path scratchDirectory;

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_window_rect: %s\n", what);
  std::abort();
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchDirectory, ignored);
}

void WriteWindowFile(const uint8_t* data, size_t size) {
  const int descriptor = ::open("window.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) Fail("cannot write window.dat");
  size_t done = 0;
  while (done < size) {
    const ssize_t count = ::write(descriptor, data + done, size - done);
    if (count <= 0) Fail("cannot write window.dat");
    done += static_cast<size_t>(count);
  }
  ::close(descriptor);
}

// The lines of `bytes` split the plain way, for comparison.
std::vector<fw::Text> SplitLines(const uint8_t* data, size_t size) {
  std::vector<fw::Text> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' || data[i] == '\0') {
      lines.emplace_back();
    } else if (data[i] != '\r') {
      lines.back().push_back(data[i]);
    }
  }
  return lines;
}

void CheckReader(const uint8_t* data, size_t size) {
  const fw::TextFileRef file = fw::OpenTextFileForReading(u"window.dat");
  if (!file) Fail("window.dat not opened for reading");
  for (const fw::Text& expected : SplitLines(data, size)) {
    if (file->ReadLine() != expected) Fail("line read differs");
  }
  for (int i = 0; i < 3; ++i) {
    if (!file->ReadLine().empty()) Fail("read past the end is not empty");
  }
  file->Close();
}

void CheckLoad() {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t width, height;
  } desktops[] = {{0, 0}, {1920, 1080}, {kMax, kMax}};
  for (const auto& desktop : desktops) {
    fw::SetDesktopSize(desktop.width, desktop.height);
    const fw::TRect rect = app::LoadWindowRect();
    if (rect.x < 0 || rect.x > desktop.width) Fail("x outside the desktop");
    if (rect.y < 0 || rect.y > desktop.height) Fail("y outside the desktop");
    if (rect.width <= 0 || rect.height <= 0) Fail("empty size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "scoutmere-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("no scratch directory");
  scratchDirectory = pattern;
  std::filesystem::current_path(scratchDirectory);
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteWindowFile(data, size);
  CheckReader(data, size);
  CheckLoad();
  return 0;
}
