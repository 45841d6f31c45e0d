#include "host/text_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Every line the reader gives until AtEnd, each closed by "|".
std::string ReadLines(ByteSource& source) {
  TextReader reader(source);
  std::string out;
  for (int guard = 0; !reader.AtEnd() && guard < 10000; ++guard) out += reader.ReadLine().str() + "|";
  return out;
}

TEST(TextReader, DosLineRules) {
  const std::string long_line(300, 'x');
  const std::string cut(255, 'x');
  struct Case {
    std::string input, lines;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc|"},
      {"abc\r", "abc|"},
      {"abc\r\n", "abc|"},
      {"a\r\nb\r\n", "a|b|"},
      {"a\r\rb", "a||b|"},
      {"\r\n\r\n", "||"},
      // A lone LF is an ordinary character; only the LF right after a CR goes.
      {"a\nb\r\n", "a\nb|"},
      {"a\r\n\nb", "a|\nb|"},
      {"\n", "\n|"},
      // Ctrl-Z ends the input, even inside a line or in place of the LF.
      {"a\r\n\x1A" "b\r\n", "a|"},
      {"ab\x1A" "cd\r\n", "ab|"},
      {"a\r\x1A\n", "a|"},
      {"\x1A", ""},
      {long_line + "\r\nnext\r\n", cut + "|next|"},
      {cut + "\r\n", cut + "|"},
      {long_line, cut + "|"},
      {long_line + "\x1A" "after", cut + "|"},
  };
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("chunk " + std::to_string(chunk) + ": " + c.input.substr(0, 20));
      ChunkSource source(c.input, chunk);
      EXPECT_EQ(ReadLines(source), c.lines);
    }
  }
}

TEST(TextReader, CrLfSplitAcrossTheBufferBoundary) {
  // Lines of 99 characters and CR LF fill the buffer so that one CR is its
  // last byte and the LF the first of the next fill.
  std::string data;
  std::vector<std::string> expected;
  while (data.size() + 101 < 65535) {
    data += std::string(99, 'a') + "\r\n";
    expected.push_back(std::string(99, 'a'));
  }
  std::string filler(65535 - data.size(), 'b');
  data += filler + "\r\nlast\r\n";
  expected.push_back(filler.substr(0, 255));
  expected.push_back("last");
  ASSERT_EQ(data[65535], '\r');

  StringSource source(data);
  TextReader reader(source);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine().str());
  EXPECT_EQ(lines, expected);
}

TEST(TextReader, AtEndAndReadingPastIt) {
  StringSource source("one\r\n\x1A");
  TextReader reader(source);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "one");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextWriter, LinesEndInCrLf) {
  StringSink sink;
  TextWriter writer(sink);
  writer.Write("IF ");
  writer.WriteLine("x");
  writer.WriteLine("");
  writer.WriteLine("   ", "indented");
  EXPECT_EQ(sink.data(), "");  // gathered until flushed
  writer.Flush();
  EXPECT_EQ(sink.data(), "IF x\r\n\r\n   indented\r\n");
}

TEST(TextWriter, BytesGoOnInOrderInBlocksAndAtClose) {
  // Lines across the 64 KiB blocks and a piece longer than a block: the
  // sink gets every byte once, in order.
  StringSink sink;
  std::string expected;
  {
    TextWriter writer(sink);
    const std::string bytes = PatternedBytes(70000);
    for (std::size_t at = 0, n = 1; at < 60000; at += n, n = n % 300 + 1) {
      writer.WriteLine(std::string_view(bytes).substr(at, n));
      expected += bytes.substr(at, n) + "\r\n";
    }
    writer.Write(bytes);
    expected += bytes;
    writer.WriteLine("end");
    expected += "end\r\n";
    EXPECT_LT(sink.data().size(), expected.size());
    writer.Close();
  }
  EXPECT_EQ(sink.data(), expected);

  // A failing sink shows its failure when the bytes are handed on, once.
  FailingSink failing;
  TextWriter writer(failing);
  writer.WriteLine("lost");
  EXPECT_THROW(writer.Flush(), FileError);
  EXPECT_NO_THROW(writer.Flush());
}

}  // namespace
