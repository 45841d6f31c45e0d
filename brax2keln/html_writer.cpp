#include "html_writer.h"

#include <memory>
#include <stdexcept>

#include "basics/cp437.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr char32_t kReplacement = 0xFFFD;

bool IsControl(char32_t c) { return (c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0); }

// Where markup reads text: element content, or an attribute's value.
void AppendMarkupText(std::string& out, std::string_view s, bool attribute) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = NextUtf8(s, i);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += attribute ? "&quot;" : "\""; continue;
      case '\'': out += attribute ? "&#39;" : "'"; continue;
      default: AppendUtf8(out, IsControl(c) ? kReplacement : c);
    }
  }
}

void AppendJsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = NextUtf8(s, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
    } else {
      AppendUtf8(out, c);
    }
  }
  out += '"';
}

void AppendBlockBytes(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == '\n' || (b >= 0x20 && b < 0x7F && b != '<')) {
      out += c;
    } else {
      AppendUtf8(out, 0x80);
      AppendUtf8(out, 0xA0 + (b >> 4));
      AppendUtf8(out, 0xB0 + (b & 15));
    }
  }
}

// Tag and attribute names are the program's own; anything else is a slip
// of the program that must not reach a page.
void CheckName(std::string_view name) {
  bool ok = !name.empty() && name.front() >= 'a' && name.front() <= 'z';
  for (char c : name) ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
  if (!ok) throw std::logic_error("not a tag or attribute name: " + std::string(name));
}

}  // namespace

std::string CleanUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = NextUtf8(s, i);
    AppendUtf8(out, IsControl(c) ? kReplacement : c);
  }
  return out;
}

HtmlWriter::HtmlWriter(ByteSink& out) : out_(out) { buffer_.reserve(kBlock + 4096); }

HtmlWriter::~HtmlWriter() = default;

void HtmlWriter::Put(std::string_view s) {
  buffer_ += s;
  Held();
}

void HtmlWriter::Held() {
  if (buffer_.size() >= kBlock) Flush();
}

void HtmlWriter::Flush() {
  if (!buffer_.empty()) out_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void HtmlWriter::Doctype() { Put("<!DOCTYPE html>\n"); }

void HtmlWriter::StartTag(std::string_view tag, std::string_view type, HtmlAttributes attributes) {
  CheckName(tag);
  buffer_ += '<';
  buffer_ += tag;
  if (!type.empty()) {
    buffer_ += " type=\"";
    buffer_ += type;
    buffer_ += '"';
  }
  for (const HtmlAttribute& a : attributes) {
    CheckName(a.name);
    buffer_ += ' ';
    buffer_ += a.name;
    buffer_ += "=\"";
    AppendMarkupText(buffer_, a.value, true);
    buffer_ += '"';
  }
  buffer_ += '>';
  Held();
}

void HtmlWriter::Open(std::string_view tag, HtmlAttributes attributes) {
  StartTag(tag, "", attributes);
  open_.emplace_back(tag);
}

void HtmlWriter::Void(std::string_view tag, HtmlAttributes attributes) { StartTag(tag, "", attributes); }

void HtmlWriter::Close() {
  if (open_.empty()) throw std::logic_error("no element open");
  buffer_ += "</";
  buffer_ += open_.back();
  buffer_ += '>';
  open_.pop_back();
  Held();
}

void HtmlWriter::Text(std::string_view utf8) {
  AppendMarkupText(buffer_, utf8, false);
  Held();
}

void HtmlWriter::Element(std::string_view tag, HtmlAttributes attributes, std::string_view utf8) {
  Open(tag, attributes);
  Text(utf8);
  Close();
}

void HtmlWriter::RawElement(std::string_view tag, HtmlAttributes attributes, std::string_view content) {
  if (content.find("</") != std::string_view::npos || content.find("<!--") != std::string_view::npos) {
    throw std::logic_error("the content of a " + std::string(tag) + " element may not hold \"</\" or \"<!--\"");
  }
  Open(tag, attributes);
  Put(content);
  Close();
}

void HtmlWriter::Newline() { Put("\n"); }

JsonWriter& HtmlWriter::OpenData(HtmlAttributes attributes) {
  if (json_ || in_text_block_) throw std::logic_error("a block is open");
  StartTag("script", "application/json", attributes);
  json_ = std::make_unique<JsonWriter>(*this);
  return *json_;
}

void HtmlWriter::CloseData() {
  if (json_ == nullptr || !json_->Done()) throw std::logic_error("no data block open, or its JSON is not complete");
  json_.reset();
  Put("</script>\n");
}

void HtmlWriter::OpenTextBlock(HtmlAttributes attributes) {
  if (json_ || in_text_block_) throw std::logic_error("a block is open");
  StartTag("script", "text/plain", attributes);
  in_text_block_ = true;
}

void HtmlWriter::TextBlockPart(std::string_view bytes) {
  if (!in_text_block_) throw std::logic_error("no text block open");
  AppendBlockBytes(buffer_, bytes);
  Held();
}

void HtmlWriter::CloseTextBlock() {
  if (!in_text_block_) throw std::logic_error("no text block open");
  in_text_block_ = false;
  Put("</script>\n");
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) html_.buffer_ += ',';
    first_.back() = false;
  }
}

void JsonWriter::Open(char c) {
  BeforeValue();
  html_.buffer_ += c;
  first_.push_back(true);
}

void JsonWriter::End(char c) {
  if (first_.empty()) throw std::logic_error("JSON: nothing open");
  first_.pop_back();
  html_.buffer_ += c;
  html_.Held();
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}
JsonWriter& JsonWriter::EndArray() {
  End(']');
  return *this;
}
JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}
JsonWriter& JsonWriter::EndObject() {
  End('}');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendJsonString(html_.buffer_, key);
  html_.buffer_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendJsonString(html_.buffer_, utf8);
  html_.Held();
  return *this;
}

JsonWriter& JsonWriter::Number(long long n) {
  BeforeValue();
  html_.buffer_ += std::to_string(n);
  html_.Held();
  return *this;
}

JsonWriter& JsonWriter::Bool(bool b) {
  BeforeValue();
  html_.buffer_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  html_.buffer_ += "null";
  return *this;
}
