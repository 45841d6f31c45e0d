#include "html_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What a writer gave, after a step of its own.
template <typename Step>
std::string Written(Step step) {
  StringSink sink;
  {
    HtmlWriter html(sink);
    step(html);
    html.Flush();
  }
  return sink.data();
}

const std::string kFffd = "\xEF\xBF\xBD";
// A byte as a text block writes it: U+0080, U+00A0 + its high four bits,
// U+00B0 + its low four.
std::string Escaped(unsigned char b) { return std::string("\xC2\x80\xC2") + char(0xA0 + (b >> 4)) + "\xC2" + char(0xB0 + (b & 15)); }
const std::string kLt = Escaped('<');

TEST(HtmlWriter, EachContextEscapesWhatCouldBecomeMarkup) {
  struct Case {
    const char* input;
    std::string text, attribute, json, block;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"", kLt + "script>alert(1)" + kLt + "/script>"},
      {"\" onmouseover=\"go()", "\" onmouseover=\"go()", "&quot; onmouseover=&quot;go()",
       "\"\\\" onmouseover=\\\"go()\"", "\" onmouseover=\"go()"},
      {"it's a & b", "it's a &amp; b", "it&#39;s a &amp; b", "\"it's a \\u0026 b\"", "it's a & b"},
      {"--><!-- x", "--&gt;&lt;!-- x", "--&gt;&lt;!-- x", "\"--\\u003e\\u003c!-- x\"", "-->" + kLt + "!-- x"},
      {"javascript:go()", "javascript:go()", "javascript:go()", "\"javascript:go()\"", "javascript:go()"},
      {"back\\slash", "back\\slash", "back\\slash", "\"back\\\\slash\"", "back\\slash"},
      {"line\nnext", "line\nnext", "line\nnext", "\"line\\nnext\"", "line\nnext"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Written([&](HtmlWriter& h) { h.Text(c.input); }), c.text);
    EXPECT_EQ(Written([&](HtmlWriter& h) { h.Void("input", {{"value", c.input}}); }),
              "<input value=\"" + c.attribute + "\">");
    EXPECT_EQ(Written([&](HtmlWriter& h) {
                h.OpenData().String(c.input);
                h.CloseData();
              }),
              "<script type=\"application/json\">" + c.json + "</script>\n");
    EXPECT_EQ(Written([&](HtmlWriter& h) {
                h.OpenTextBlock();
                h.TextBlockPart(c.input);
                h.CloseTextBlock();
              }),
              "<script type=\"text/plain\">" + c.block + "</script>\n");
  }
}

TEST(HtmlWriter, ControlCodesAndBytesThatAreNotUtf8BecomeReplacementCharacters) {
  struct Case {
    std::string input, clean;
  };
  const Case cases[] = {
      {"\x1B[31mred", kFffd + "[31mred"},
      {std::string("a\0b", 3), "a" + kFffd + "b"},
      {"\x7F\xC2\x85", kFffd + kFffd},                       // DEL, and NEL written as UTF-8
      {"\xFF\xFE", kFffd + kFffd},                            // not UTF-8 at all
      {"\xC0\xAF", kFffd + kFffd},                            // an overlong "/"
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},                // a surrogate
      {"\xE2\x94", kFffd + kFffd},                            // cut short
      {"caf\xC3\xA9 \xE2\x95\x94 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x95\x94 \xF0\x9F\x98\x80"},
      {"tab\tline\n", "tab\tline\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(CleanUtf8(c.input), c.clean);
    EXPECT_EQ(Written([&](HtmlWriter& h) { h.Text(c.input); }), c.clean);
  }
  // JSON keeps control codes as escapes, and never a raw one.
  EXPECT_EQ(Written([](HtmlWriter& h) {
              h.OpenData().String("\x01\x1B\x7F\xFF\xE2\x80\xA8");
              h.CloseData();
            }),
            "<script type=\"application/json\">\"\\u0001\\u001b\\u007f" + kFffd + "\\u2028\"</script>\n");
  // A text block holds bytes: any but printable ASCII, "<" and the line
  // feed is written as its three characters, each below 256.
  EXPECT_EQ(Written([](HtmlWriter& h) {
              h.OpenTextBlock({{"id", "t"}});
              h.TextBlockPart(std::string("\xC2\x80<\t\x0C\x7F\xFF\0a\nb", 11));
              h.CloseTextBlock();
            }),
            "<script type=\"text/plain\" id=\"t\">" + Escaped(0xC2) + Escaped(0x80) + kLt + Escaped('\t') +
                Escaped(0x0C) + Escaped(0x7F) + Escaped(0xFF) + Escaped(0) + "a\nb</script>\n");
}

TEST(HtmlWriter, ElementsNestAndJsonSeparatesItsValues) {
  EXPECT_EQ(Written([](HtmlWriter& h) {
              h.Doctype();
              h.Open("p", {{"class", "a"}, {"data-n", "7"}});
              h.Element("b", {}, "x<y");
              h.Void("br");
              h.Text("z");
              h.Close();
            }),
            "<!DOCTYPE html>\n<p class=\"a\" data-n=\"7\"><b>x&lt;y</b><br>z</p>");
  EXPECT_EQ(Written([](HtmlWriter& h) {
              JsonWriter& j = h.OpenData({{"id", "d"}});
              j.BeginObject().Key("n").Number(-3).Key("list").BeginArray().Number(1).String("two").Bool(true).Null();
              j.BeginArray().EndArray().BeginObject().EndObject().EndArray().Key("k\"").String("").EndObject();
              h.CloseData();
            }),
            "<script type=\"application/json\" id=\"d\">{\"n\":-3,\"list\":[1,\"two\",true,null,[],{}],\"k\\\"\":\"\"}"
            "</script>\n");
}

TEST(HtmlWriter, SlipsOfTheProgramAreRefused) {
  StringSink sink;
  HtmlWriter h(sink);
  EXPECT_THROW(h.Open("p onclick=go()"), std::logic_error);
  EXPECT_THROW(h.Void("img", {{"src=x onerror", "go()"}}), std::logic_error);
  EXPECT_THROW(h.Open(""), std::logic_error);
  EXPECT_THROW(h.RawElement("script", {}, "let a='</script>'"), std::logic_error);
  EXPECT_THROW(h.RawElement("style", {}, "p{} <!-- x"), std::logic_error);
  EXPECT_THROW(h.Close(), std::logic_error);
  EXPECT_THROW(h.TextBlockPart("x"), std::logic_error);
  h.OpenData().BeginArray();
  EXPECT_THROW(h.CloseData(), std::logic_error);  // the array is open
  EXPECT_THROW(h.OpenTextBlock(), std::logic_error);
}

TEST(HtmlWriter, WritesAsItGoesRatherThanHoldingThePage) {
  StringSink sink;
  HtmlWriter h(sink);
  std::string part(1000, 'x');
  for (int i = 0; i < 1000; ++i) h.Text(part);
  // A megabyte given: all but the last block is in the sink already.
  EXPECT_GT(sink.Size(), 900'000u);
  EXPECT_EQ(h.Size(), 1'000'000u);
  h.Flush();
  EXPECT_EQ(sink.Size(), 1'000'000u);
}

}  // namespace
