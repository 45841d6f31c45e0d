#include "html_writer.h"

#include <memory>
#include <stdexcept>

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr char32_t kReplacement = 0xFFFD;
// Stands for "<" in a text block: a control code, which no text passes
// into a page, and below 256, so the browser keeps the text in one byte a
// character.
constexpr char32_t kLessThanStandIn = 0x80;

// Calls emit(code_point, bytes) for each character of s; a byte that does
// not begin a valid sequence comes as U+FFFD alone.
template <typename Emit>
void ForEachCharacter(std::string_view s, Emit emit) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = n != 0 && i + n <= s.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      ok = (t >> 6) == 2;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && c >= kLeast[n] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!ok) {
      emit(kReplacement, std::string_view());
      ++i;
      continue;
    }
    emit(c, s.substr(i, n));
    i += n;
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsControl(char32_t c) { return (c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0); }

// Where markup reads text: element content, or an attribute's value.
void AppendMarkupText(std::string& out, std::string_view s, bool attribute) {
  ForEachCharacter(s, [&](char32_t c, std::string_view bytes) {
    switch (c) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += attribute ? "&quot;" : "\""; return;
      case '\'': out += attribute ? "&#39;" : "'"; return;
      default: break;
    }
    if (bytes.empty() || IsControl(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      out += bytes;
    }
  });
}

void AppendJsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  ForEachCharacter(s, [&](char32_t c, std::string_view bytes) {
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
    } else if (bytes.empty()) {
      AppendUtf8(out, kReplacement);
    } else {
      out += bytes;
    }
  });
  out += '"';
}

void AppendBlockText(std::string& out, std::string_view s) {
  ForEachCharacter(s, [&](char32_t c, std::string_view bytes) {
    if (c == '<') {
      AppendUtf8(out, kLessThanStandIn);
    } else if (bytes.empty() || IsControl(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      out += bytes;
    }
  });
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
  ForEachCharacter(s, [&](char32_t c, std::string_view bytes) {
    if (bytes.empty() || IsControl(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      out += bytes;
    }
  });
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

void HtmlWriter::TextBlockPart(std::string_view utf8) {
  if (!in_text_block_) throw std::logic_error("no text block open");
  AppendBlockText(buffer_, utf8);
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
