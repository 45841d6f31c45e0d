// Little-endian fields of the binary world and item files, read and written
// at their offsets, so records are the same bytes on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "basics/text.h"

// Readers over a record's bytes; a field past the end reads as zero.
inline std::uint8_t GetU8(std::string_view rec, std::size_t at) {
  return at < rec.size() ? static_cast<std::uint8_t>(rec[at]) : 0;
}
inline std::int8_t GetI8(std::string_view rec, std::size_t at) {
  return static_cast<std::int8_t>(GetU8(rec, at));
}
inline std::uint16_t GetU16(std::string_view rec, std::size_t at) {
  return static_cast<std::uint16_t>(GetU8(rec, at) | (GetU8(rec, at + 1) << 8));
}
inline std::int16_t GetI16(std::string_view rec, std::size_t at) {
  return static_cast<std::int16_t>(GetU16(rec, at));
}
inline std::uint32_t GetU32(std::string_view rec, std::size_t at) {
  return static_cast<std::uint32_t>(GetU16(rec, at)) |
         (static_cast<std::uint32_t>(GetU16(rec, at + 2)) << 16);
}
inline std::int32_t GetI32(std::string_view rec, std::size_t at) {
  return static_cast<std::int32_t>(GetU32(rec, at));
}
// A text field: one length byte, then room for `room` characters of which
// the length byte says how many belong to the text.
inline Text GetText(std::string_view rec, std::size_t at, std::size_t room) {
  std::size_t len = GetU8(rec, at);
  if (len > room) len = room;
  Text t;
  for (std::size_t i = 0; i < len; ++i) t += static_cast<char>(GetU8(rec, at + 1 + i));
  return t;
}

// Writers into a record buffer that is already sized to hold the field.
inline void PutU8(std::string& rec, std::size_t at, std::uint8_t v) { rec[at] = static_cast<char>(v); }
inline void PutU16(std::string& rec, std::size_t at, std::uint16_t v) {
  PutU8(rec, at, static_cast<std::uint8_t>(v & 0xFF));
  PutU8(rec, at + 1, static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::string& rec, std::size_t at, std::uint32_t v) {
  PutU16(rec, at, static_cast<std::uint16_t>(v & 0xFFFF));
  PutU16(rec, at + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void PutI16(std::string& rec, std::size_t at, std::int16_t v) { PutU16(rec, at, static_cast<std::uint16_t>(v)); }
inline void PutI32(std::string& rec, std::size_t at, std::int32_t v) { PutU32(rec, at, static_cast<std::uint32_t>(v)); }
// Writes a text field: the length byte, the characters, and zeros for the
// unused room (the text is cut to the room).
inline void PutText(std::string& rec, std::size_t at, std::string_view s, std::size_t room) {
  std::size_t len = s.size() < room ? s.size() : room;
  PutU8(rec, at, static_cast<std::uint8_t>(len));
  for (std::size_t i = 0; i < room; ++i) rec[at + 1 + i] = i < len ? s[i] : '\0';
}
