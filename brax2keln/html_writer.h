// HTML written to a sink as it is built: elements and their attributes by
// name, every text escaped for where it stands (element content, an
// attribute's value, a block of data the page's own script reads), so that
// no name or text of a world can become markup or script.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/streams.h"

struct HtmlAttribute {
  std::string_view name;   // the program's own: lower-case letters, digits, "-"
  std::string_view value;  // any text
};
using HtmlAttributes = std::initializer_list<HtmlAttribute>;

// Text as it may stand in a page: valid UTF-8, each byte that is not part
// of a valid sequence and each control code (but line end and tab) given
// as U+FFFD.
std::string CleanUtf8(std::string_view s);

class JsonWriter;

class HtmlWriter {
 public:
  // Bytes go to out in blocks; Flush writes what is held.
  explicit HtmlWriter(ByteSink& out);
  ~HtmlWriter();
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  void Doctype();
  // <tag name="value" ...>, closed by Close.
  void Open(std::string_view tag, HtmlAttributes attributes = {});
  // An element without content or end tag (meta, input, br).
  void Void(std::string_view tag, HtmlAttributes attributes = {});
  // Closes the element opened last.
  void Close();
  // Text as the content of the element open.
  void Text(std::string_view utf8);
  // <tag ...>text</tag>.
  void Element(std::string_view tag, HtmlAttributes attributes, std::string_view utf8);
  // The program's own style sheet or script as the content of a style or
  // script element, as it is. Throws std::logic_error when it holds "</",
  // which could end the element early.
  void RawElement(std::string_view tag, HtmlAttributes attributes, std::string_view content);
  // A line end in the markup, for a reader of the page's source.
  void Newline();

  // A block of data the page's script parses:
  // <script type="application/json" ...>, written through the JsonWriter
  // returned until CloseData. No "<" stands in it, so nothing in it can end
  // the block or open another element.
  JsonWriter& OpenData(HtmlAttributes attributes = {});
  void CloseData();
  // A block of text in a one-byte code page that the page's script reads:
  // <script type="text/plain" ...>, its bytes given in parts until
  // CloseTextBlock. Printable ASCII but "<", and the line feed, stand as
  // they are; any other byte b as three characters: U+0080, U+00A0 + (b >>
  // 4) and U+00B0 + (b & 15), which the script turns back into the byte's
  // glyph. So nothing in it can end the block, and every character is below
  // 256, which keeps the text in the browser at one byte a character.
  void OpenTextBlock(HtmlAttributes attributes = {});
  void TextBlockPart(std::string_view bytes);
  void CloseTextBlock();

  void Flush();
  // Bytes handed to the writer so far (written or held).
  std::uint64_t Size() const { return out_.Size() + buffer_.size(); }

 private:
  friend class JsonWriter;
  void StartTag(std::string_view tag, std::string_view type, HtmlAttributes attributes);
  void Put(std::string_view s);
  void Held();  // flushes when enough is held

  ByteSink& out_;
  std::string buffer_;
  std::vector<std::string> open_;
  std::unique_ptr<JsonWriter> json_;
  bool in_text_block_ = false;
};

// JSON for a data block of an HtmlWriter. Strings are escaped as JSON
// wants, and "<", ">", "&", U+2028 and U+2029 as \u escapes besides, so the
// text of the block is never markup.
class JsonWriter {
 public:
  explicit JsonWriter(HtmlWriter& html) : html_(html) {}
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  // The key of the next value in an object.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Number(long long n);
  JsonWriter& Bool(bool b);
  JsonWriter& Null();
  // Nothing left open.
  bool Done() const { return first_.empty(); }

 private:
  void BeforeValue();
  void Open(char c);
  void End(char c);
  HtmlWriter& html_;
  std::vector<bool> first_;  // by level: no value written there yet
  bool after_key_ = false;
};
