#include "framework/textfile/text_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/textfile/in_child.h"
#include "tests/textfile/scratch_dir.h"

namespace fw {
namespace {

using namespace std::string_literals;

class TextFileTest : public ScratchDirTest {
 protected:
  // Every line of `bytes` as the reader gives them, `reads` reads in all.
  std::vector<Text> ReadLines(const std::string& bytes, size_t reads) {
    WriteBytes("lines.txt", bytes);
    const TextFileRef file = OpenTextFileForReading(u"lines.txt");
    EXPECT_TRUE(file);
    std::vector<Text> lines;
    for (size_t i = 0; file && i < reads; ++i) lines.push_back(file->ReadLine());
    return lines;
  }
};

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<Text> lines;  // every further read gives the empty text
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class TextFileLines : public TextFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextFileLines, ReadAsTheLineRulesSay) {
  const LineCase& c = GetParam();
  std::vector<Text> expected = c.lines;
  expected.resize(c.lines.size() + 3);  // reading on past the end stays empty
  EXPECT_EQ(ReadLines(c.bytes, expected.size()), expected);
}

const std::string kLongLine(100000, '7');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileLines,
    ::testing::Values(
        LineCase{"empty file", "", {}},
        LineCase{"LF ends", "100\n50\n", {u"100", u"50"}},
        LineCase{"CR LF ends", "100\r\n50\r\n", {u"100", u"50"}},
        LineCase{"last line without its end", "100\n50", {u"100", u"50"}},
        LineCase{"CR alone runs lines together", "1\r2\r3\r\n4", {u"123", u"4"}},
        LineCase{"CR dropped inside a line", "\r1\r\r0\r0", {u"100"}},
        LineCase{"NUL ends a line", "100\0"s "50", {u"100", u"50"}},
        LineCase{"NUL then LF are two line ends", "1\0\n2"s, {u"1", u"", u"2"}},
        LineCase{"empty lines", "\n\r\n\n5", {u"", u"", u"", u"5"}},
        LineCase{"bytes above 127 kept as code units", "\x80\xff\t", {u"\u0080\u00ff\t"}},
        LineCase{"no length limit", kLongLine + "\n1", {FromBytes(kLongLine), u"1"}},
        LineCase{"CR LF split across a read of the file", std::string(4095, 'a') + "\r\nb",
                 {Text(4095, u'a'), u"b"}}));

TEST_F(TextFileTest, ReadingAMissingFileGivesNoHandle) {
  EXPECT_FALSE(OpenTextFileForReading(u"missing.txt"));
  EXPECT_FALSE(OpenTextFileForReading(u""));
}

TEST_F(TextFileTest, WritesEachLineAsItsBytesThenCrLf) {
  const TextFileRef file = OpenTextFileForWriting(u"out.txt");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->WriteLine(u"100"));
  EXPECT_TRUE(file->WriteLine(u""));
  EXPECT_TRUE(file->WriteLine(u"-5"));
  // Each code unit goes out as its low byte.
  EXPECT_TRUE(file->WriteLine(u"\u0141\u00e9"));
  file->Close();
  EXPECT_EQ(ReadBytes("out.txt"), "100\r\n\r\n-5\r\nA\xe9\r\n");
}

TEST_F(TextFileTest, WritingCutsAnExistingFileToEmpty) {
  WriteBytes("out.txt", "an older and much longer content\r\n");
  const TextFileRef file = OpenTextFileForWriting(u"out.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadBytes("out.txt"), "");
  EXPECT_TRUE(file->WriteLine(u"1"));
  file->Close();
  EXPECT_EQ(ReadBytes("out.txt"), "1\r\n");
}

TEST_F(TextFileTest, LinesWrittenReachTheFileBeforeClose) {
  const TextFileRef file = OpenTextFileForWriting(u"out.txt");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->WriteLine(u"1"));
  EXPECT_EQ(ReadBytes("out.txt"), "1\r\n");
}

TEST_F(TextFileTest, WritesThatFailAreReported) {
  const TextFileRef file = OpenTextFileForWriting(u"/dev/full");
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->WriteLine(u"100"));
  EXPECT_FALSE(file->WriteLine(u"50"));
  file->Close();
}

TEST_F(TextFileTest, WritingWhereNoFileCanBeMadeGivesNoHandle) {
  std::filesystem::create_directory("dir");
  EXPECT_FALSE(OpenTextFileForWriting(u"dir"));
  EXPECT_TRUE(std::filesystem::is_directory("dir"));
  EXPECT_FALSE(OpenTextFileForWriting(u"no-such-dir/out.txt"));
  EXPECT_FALSE(OpenTextFileForWriting(u""));
}

// Root opens any file, so these two run as an unprivileged user, who makes the
// file and takes away its own rights to it.
TEST_F(TextFileTest, ReadOnlyFileIsNotOpenedForWritingAndKeepsItsBytes) {
  const auto writeReadOnly = [] {
    WriteBytes("out.txt", "kept\r\n");
    ASSERT_EQ(chmod("out.txt", 0444), 0);
    EXPECT_FALSE(OpenTextFileForWriting(u"out.txt"));
    EXPECT_EQ(ReadBytes("out.txt"), "kept\r\n");
  };
  EXPECT_TRUE(InChild(writeReadOnly, TRunAs::Nobody));
}

TEST_F(TextFileTest, UnreadableFileIsNotOpenedForReading) {
  const auto readUnreadable = [] {
    WriteBytes("in.txt", "1\r\n");
    ASSERT_EQ(chmod("in.txt", 0200), 0);
    EXPECT_FALSE(OpenTextFileForReading(u"in.txt"));
  };
  EXPECT_TRUE(InChild(readUnreadable, TRunAs::Nobody));
}

TEST_F(TextFileTest, NameWithAZeroCodeUnitOpensNothing) {
  // The name would otherwise be cut at the zero and open "out.txt".
  WriteBytes("out.txt", "kept\r\n");
  const Text name = u"out.txt\0.bak"s;
  EXPECT_FALSE(OpenTextFileForReading(name));
  EXPECT_FALSE(OpenTextFileForWriting(name));
  EXPECT_EQ(ReadBytes("out.txt"), "kept\r\n");
}

TEST_F(TextFileTest, AClosedFileReadsEmptyAndRefusesWrites) {
  WriteBytes("in.txt", "1\n2\n");
  const TextFileRef in = OpenTextFileForReading(u"in.txt");
  ASSERT_TRUE(in);
  EXPECT_EQ(in->ReadLine(), u"1");
  in->Close();
  EXPECT_EQ(in->ReadLine(), u"");
  in->Close();

  const TextFileRef out = OpenTextFileForWriting(u"out.txt");
  ASSERT_TRUE(out);
  out->Close();
  EXPECT_FALSE(out->WriteLine(u"1"));
  EXPECT_EQ(ReadBytes("out.txt"), "");
}

// What else a name can stand for, made in the scratch folder as "node". Every
// open of one runs in a child held to a deadline: one that waits would
// otherwise hang the test rather than fail it.
enum class TNode {
  FifoAlone,         // a named pipe that no one has open
  FifoWithWriter,    // a named pipe held open for writing, with no data in it
  FifoWithReader,    // a named pipe held open for reading
  TerminalLink,      // a link to the terminal end of a pseudo-terminal
  TerminalPairLink,  // a link to /dev/ptmx, which makes a new pseudo-terminal
  ZeroLink,          // a link to /dev/zero, which never ends
  Directory,
  Socket,            // a listening local socket's name
};

class TextFileNodeTest : public TextFileTest {
 protected:
  void TearDown() override {
    for (const int descriptor : held_) close(descriptor);
    TextFileTest::TearDown();
  }

  void Make(TNode node) {
    switch (node) {
      case TNode::FifoAlone:
        ASSERT_EQ(mkfifo("node", 0600), 0) << std::strerror(errno);
        break;
      case TNode::FifoWithWriter:
        ASSERT_EQ(mkfifo("node", 0600), 0) << std::strerror(errno);
        // Read and write at once: Linux opens this without waiting for a reader.
        Hold(open("node", O_RDWR | O_CLOEXEC));
        break;
      case TNode::FifoWithReader:
        ASSERT_EQ(mkfifo("node", 0600), 0) << std::strerror(errno);
        reader_ = Hold(open("node", O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        break;
      case TNode::TerminalLink: {
        const int master = Hold(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_GE(master, 0) << "no pseudo-terminal: " << std::strerror(errno);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        std::filesystem::create_symlink(ptsname(master), "node");
        break;
      }
      case TNode::TerminalPairLink:
        std::filesystem::create_symlink("/dev/ptmx", "node");
        break;
      case TNode::ZeroLink:
        std::filesystem::create_symlink("/dev/zero", "node");
        break;
      case TNode::Directory:
        std::filesystem::create_directory("node");
        break;
      case TNode::Socket: {
        const int listener = Hold(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "node");
        ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
        ASSERT_EQ(listen(listener, 1), 0);
        break;
      }
    }
  }

  // The kind of thing "node" names, the link itself not followed.
  static std::filesystem::file_type Kind() { return std::filesystem::symlink_status("node").type(); }

  // Keeps a descriptor open until the test ends.
  int Hold(int descriptor) {
    EXPECT_GE(descriptor, 0) << std::strerror(errno);
    if (descriptor >= 0) held_.push_back(descriptor);
    return descriptor;
  }

  // Everything waiting in the pipe made as FifoWithReader.
  std::string Drain() const {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = read(reader_, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(count));
    return bytes;
  }

 private:
  std::vector<int> held_;
  int reader_ = -1;
};

struct NodeCase {
  const char* what;
  TNode node;
};

void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.what; }

class TextFileNotRegular : public TextFileNodeTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(TextFileNotRegular, IsNoFileToReadAndIsLeftAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Make(GetParam().node));
  const auto kind = Kind();
  const auto openToRead = [] { EXPECT_FALSE(OpenTextFileForReading(u"node")); };
  EXPECT_TRUE(InChild(openToRead));
  EXPECT_EQ(Kind(), kind);
}

INSTANTIATE_TEST_SUITE_P(Nodes, TextFileNotRegular,
                         ::testing::Values(NodeCase{"named pipe", TNode::FifoAlone},
                                           NodeCase{"named pipe with a writer", TNode::FifoWithWriter},
                                           NodeCase{"named pipe with a reader", TNode::FifoWithReader},
                                           NodeCase{"link to a terminal", TNode::TerminalLink},
                                           NodeCase{"link to /dev/ptmx", TNode::TerminalPairLink},
                                           NodeCase{"link to /dev/zero", TNode::ZeroLink},
                                           NodeCase{"directory", TNode::Directory},
                                           NodeCase{"socket", TNode::Socket}));

struct NodeWriteCase {
  const char* what;
  TNode node;
  bool opens;  // and takes a line at once
};

void PrintTo(const NodeWriteCase& c, std::ostream* out) { *out << c.what; }

class TextFileNotRegularWritten : public TextFileNodeTest,
                                  public ::testing::WithParamInterface<NodeWriteCase> {};

TEST_P(TextFileNotRegularWritten, OpensOnlyWhereTheLinesGoWithoutWaiting) {
  const NodeWriteCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Make(c.node));
  const auto kind = Kind();
  const auto openAndWrite = [&c] {
    const TextFileRef file = OpenTextFileForWriting(u"node");
    EXPECT_EQ(static_cast<bool>(file), c.opens);
    if (file) {
      EXPECT_TRUE(file->WriteLine(u"1"));
    }
  };
  EXPECT_TRUE(InChild(openAndWrite));
  EXPECT_EQ(Kind(), kind);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, TextFileNotRegularWritten,
    ::testing::Values(
        // No reader to take the lines: opening would wait for one.
        NodeWriteCase{"named pipe with no reader", TNode::FifoAlone, false},
        NodeWriteCase{"named pipe with a reader", TNode::FifoWithReader, true},
        NodeWriteCase{"link to a terminal", TNode::TerminalLink, true},
        NodeWriteCase{"link to /dev/zero, which takes anything", TNode::ZeroLink, true},
        NodeWriteCase{"directory", TNode::Directory, false},
        NodeWriteCase{"socket", TNode::Socket, false}));

TEST_F(TextFileNodeTest, APipeWithAReaderGetsTheLinesAndFailsWritesItCannotTake) {
  ASSERT_NO_FATAL_FAILURE(Make(TNode::FifoWithReader));
  const auto writeTwoLines = [] {
    const TextFileRef file = OpenTextFileForWriting(u"node");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->WriteLine(u"100"));
    EXPECT_TRUE(file->WriteLine(u"50"));
  };
  EXPECT_TRUE(InChild(writeTwoLines));
  EXPECT_EQ(Drain(), "100\r\n50\r\n");

  // A pipe that no one empties fills up; a line then fails instead of waiting.
  const int writer = Hold(open("node", O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  const std::string block(4096, 'x');
  while (write(writer, block.data(), block.size()) > 0) {
  }
  while (write(writer, "x", 1) > 0) {
  }
  const auto writeOneMore = [] {
    const TextFileRef file = OpenTextFileForWriting(u"node");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->WriteLine(u"100"));
  };
  EXPECT_TRUE(InChild(writeOneMore));
  EXPECT_TRUE(std::filesystem::is_fifo("node"));
}

}  // namespace
}  // namespace fw
