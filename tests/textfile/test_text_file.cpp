#include "framework/textfile/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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

TEST_F(TextFileTest, ReadOnlyFileIsNotOpenedForWritingAndKeepsItsBytes) {
  if (RunningAsRoot()) GTEST_SKIP() << "root writes read-only files";
  WriteBytes("out.txt", "kept\r\n");
  chmod("out.txt", 0444);
  EXPECT_FALSE(OpenTextFileForWriting(u"out.txt"));
  EXPECT_EQ(ReadBytes("out.txt"), "kept\r\n");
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

}  // namespace
}  // namespace fw
