#include "app/window_rect.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "framework/gui/desktop.h"
#include "tests/textfile/in_child.h"
#include "tests/textfile/scratch_dir.h"

namespace {

using app::LoadWindowRect;
using app::SaveWindowRect;
using fw::TRect;
using namespace std::string_literals;

constexpr int32_t kDesktopWidth = 1920;
constexpr int32_t kDesktopHeight = 1080;
const TRect kDefault{0, 0, 640, 480};

// A window gadget that holds the rectangle it is given, as the framework
// holds a real window's.
class FakeWindow : public fw::TGadget {
 public:
  explicit FakeWindow(const TRect& rect) { HoldRect(rect); }
};

void SaveRect(const TRect& rect) { SaveWindowRect(std::make_shared<FakeWindow>(rect)); }

std::string PrintRect(const TRect& r) {
  return std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height);
}

class WindowRectTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fw::SetDesktopSize(kDesktopWidth, kDesktopHeight);
  }
};

struct LoadCase {
  const char* what;
  std::string bytes;  // the content of "window.dat"
  TRect rect;         // what LoadWindowRect gives on a 1920 x 1080 desktop
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

class WindowRectLoad : public WindowRectTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WindowRectLoad, ReadsAndChecksTheFourValues) {
  const LoadCase& c = GetParam();
  WriteBytes("window.dat", c.bytes);
  const TRect rect = LoadWindowRect();
  EXPECT_EQ(rect, c.rect) << PrintRect(rect);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowRectLoad,
    ::testing::Values(
        LoadCase{"as written", "100\r\n50\r\n800\r\n600\r\n", {100, 50, 800, 600}},
        LoadCase{"LF ends", "100\n50\n800\n600\n", {100, 50, 800, 600}},
        LoadCase{"last line without its end", "100\r\n50\r\n800\r\n600", {100, 50, 800, 600}},
        LoadCase{"empty file", "", kDefault},
        LoadCase{"fewer than four lines", "100\r\n50\r\n", {100, 50, 640, 480}},
        LoadCase{"lines after the fourth ignored", "1\n2\n3\n4\n5\n6\n", {1, 2, 3, 4}},
        LoadCase{"text after each number", "100px\n50 high\n800;\n600abc\n", {100, 50, 800, 600}},
        LoadCase{"lines without a number", "x\n \n+\n$\n", kDefault},
        LoadCase{"blanks, hexadecimal and binary", "  $64\n\t%110010\n$320\n600\n",
                 {100, 50, 800, 600}},
        // CR alone ends no line: one line "1234" and three missing ones.
        LoadCase{"CR alone separates", "1\r2\r3\r4\r", {1234, 0, 640, 480}},
        LoadCase{"CR-separated digits beyond the desktop", "100\r50\r800\r600\r", kDefault},
        LoadCase{"NUL ends a line", "100\0"s "50", {100, 50, 640, 480}},
        // The tests against 0 and the desktop, each value on its own.
        LoadCase{"corner at the desktop's edges", "1920\n1080\n1\n1\n", {1920, 1080, 1, 1}},
        LoadCase{"x one past the desktop width", "1921\n1080\n5\n6\n", {0, 1080, 5, 6}},
        LoadCase{"y one past the desktop height", "1920\n1081\n5\n6\n", {1920, 0, 5, 6}},
        LoadCase{"negative x, as left of the origin", "-1\n50\n5\n6\n", {0, 50, 5, 6}},
        LoadCase{"negative y, as above the origin", "10\n-1\n5\n6\n", {10, 0, 5, 6}},
        LoadCase{"negative width", "10\n20\n-5\n40\n", {10, 20, 640, 40}},
        LoadCase{"zero height", "10\n20\n30\n0\n", {10, 20, 30, 480}},
        LoadCase{"size never held against the desktop", "0\n0\n100000\n100000\n",
                 {0, 0, 100000, 100000}},
        LoadCase{"wrapped values tested as any other",
                 "4294967296\n4294967295\n4294967297\n$FFFFFFFF\n", {0, 0, 1, 480}},
        LoadCase{"most negative values", "-2147483648\n-2147483648\n-2147483648\n-2147483648\n",
                 kDefault}));

TEST_F(WindowRectTest, FileMissingOrUnreadableGivesTheDefault) {
  EXPECT_EQ(LoadWindowRect(), kDefault);
  std::filesystem::create_directory("window.dat");
  EXPECT_EQ(LoadWindowRect(), kDefault);
  std::filesystem::remove("window.dat");
  // Root reads any file: the user who cannot read it is an unprivileged one.
  const auto loadUnreadable = [] {
    WriteBytes("window.dat", "100\r\n50\r\n800\r\n600\r\n");
    ASSERT_EQ(chmod("window.dat", 0), 0);
    EXPECT_EQ(LoadWindowRect(), kDefault);
  };
  EXPECT_TRUE(InChild(loadUnreadable, TRunAs::Nobody));
}

// A named pipe would keep the program from starting, and from ending, if
// opening it waited for its other end; each call runs held to a deadline.
TEST_F(WindowRectTest, ANamedPipeGivesTheDefaultAndStaysAPipe) {
  ASSERT_EQ(mkfifo("window.dat", 0600), 0) << std::strerror(errno);
  const auto load = [] { EXPECT_EQ(LoadWindowRect(), kDefault); };
  EXPECT_TRUE(InChild(load));
  // With no reader there is nothing to write to: the pipe is left alone.
  const auto save = [] { SaveRect({100, 50, 800, 600}); };
  EXPECT_TRUE(InChild(save));
  EXPECT_TRUE(std::filesystem::is_fifo("window.dat"));
}

TEST_F(WindowRectTest, TheCornerIsHeldAgainstTheDesktopOfTheRun) {
  WriteBytes("window.dat", "801\n601\n5\n6\n");
  EXPECT_EQ(LoadWindowRect(), (TRect{801, 601, 5, 6}));
  fw::SetDesktopSize(800, 600);
  EXPECT_EQ(LoadWindowRect(), (TRect{0, 0, 5, 6}));
  fw::SetDesktopSize(801, 601);
  EXPECT_EQ(LoadWindowRect(), (TRect{801, 601, 5, 6}));
}

TEST_F(WindowRectTest, WritesFourDecimalLinesEndedByCrLf) {
  SaveRect({100, 50, 800, 600});
  const std::string expected = "\x31\x30\x30\x0d\x0a\x35\x30\x0d\x0a\x38\x30\x30\x0d\x0a\x36\x30\x30\x0d\x0a";
  ASSERT_EQ(expected.size(), 19u);
  EXPECT_EQ(ReadBytes("window.dat"), expected);

  SaveRect({-8, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
  EXPECT_EQ(ReadBytes("window.dat"), "-8\r\n0\r\n2147483647\r\n-2147483648\r\n");
}

TEST_F(WindowRectTest, WritingReplacesALongerFileWhole) {
  WriteBytes("window.dat", "123456789\r\n123456789\r\n123456789\r\n123456789\r\nmore\r\n");
  SaveRect({1, 2, 3, 4});
  EXPECT_EQ(ReadBytes("window.dat"), "1\r\n2\r\n3\r\n4\r\n");
}

TEST_F(WindowRectTest, NoWindowWritesNothing) {
  SaveWindowRect(nullptr);
  EXPECT_FALSE(std::filesystem::exists("window.dat"));
  WriteBytes("window.dat", "kept");
  SaveWindowRect(nullptr);
  EXPECT_EQ(ReadBytes("window.dat"), "kept");
}

TEST_F(WindowRectTest, ASavedRectangleIsReadBackAfterTheTests) {
  const struct {
    TRect saved;
    TRect loaded;
  } cases[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},
      {{0, 0, 1, 1}, {0, 0, 1, 1}},
      {{kDesktopWidth, kDesktopHeight, 100000, 3}, {kDesktopWidth, kDesktopHeight, 100000, 3}},
      // A maximized window's outer rectangle reaches past the desktop's corner.
      {{-8, -8, 1936, 1096}, {0, 0, 1936, 1096}},
      {{kDesktopWidth + 1, 5, 0, -1}, {0, 5, 640, 480}},
  };
  for (const auto& c : cases) {
    SaveRect(c.saved);
    const TRect loaded = LoadWindowRect();
    EXPECT_EQ(loaded, c.loaded) << PrintRect(c.saved) << " came back as " << PrintRect(loaded);
  }
}

TEST_F(WindowRectTest, ADirectoryOfThatNameStaysAsItWas) {
  std::filesystem::create_directory("window.dat");
  SaveRect({100, 50, 800, 600});
  EXPECT_TRUE(std::filesystem::is_directory("window.dat"));
  EXPECT_TRUE(std::filesystem::is_empty("window.dat"));
}

TEST_F(WindowRectTest, AReadOnlyFileStaysAsItWas) {
  // Root writes any file: the user of the read-only file is an unprivileged one.
  const auto saveOverReadOnly = [] {
    WriteBytes("window.dat", "1\r\n2\r\n3\r\n4\r\n");
    ASSERT_EQ(chmod("window.dat", 0444), 0);
    SaveRect({100, 50, 800, 600});
    EXPECT_EQ(ReadBytes("window.dat"), "1\r\n2\r\n3\r\n4\r\n");
  };
  EXPECT_TRUE(InChild(saveOverReadOnly, TRunAs::Nobody));
}

TEST_F(WindowRectTest, WritesThatAllFailAreSurvived) {
  std::filesystem::create_symlink("/dev/full", "window.dat");
  SaveRect({100, 50, 800, 600});
  // A device is no file to read.
  EXPECT_EQ(LoadWindowRect(), kDefault);
}

// Lets the process write files of at most `limit` bytes for its lifetime, with
// the signal that a write past the limit raises ignored, so the write fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST_F(WindowRectTest, WhatReachedTheFileBeforeAFailedWriteIsReadByTheSameRules) {
  {
    const FileSizeLimit limit(7);  // "100\r\n" and then "50" of the second line
    SaveRect({100, 50, 800, 600});
  }
  EXPECT_EQ(ReadBytes("window.dat"), "100\r\n50");
  EXPECT_EQ(LoadWindowRect(), (TRect{100, 50, 640, 480}));
}

}  // namespace
