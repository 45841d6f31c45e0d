// ITEMS.DAT, the BRAX2 items: 99 records (ItemRecord) of 204 bytes, read as
// one block. Integers are little-endian; a text is a length byte and its
// room.
#pragma once

#include <cstddef>

inline constexpr std::size_t kItemCount = 99;
inline constexpr std::size_t kItemRecordSize = 204;
inline constexpr std::size_t kItemFileSize = kItemCount * kItemRecordSize;  // 20,196

// A field of ItemRecord: its offset, and its room in characters (a text)
// or its width in bytes (a signed number).
struct ItemField {
  std::size_t at;
  std::size_t size;
  bool text;
};

inline constexpr ItemField kItemText1{0, 30, true};
inline constexpr ItemField kItemText2{31, 40, true};
inline constexpr ItemField kItemText3{91, 12, true};
inline constexpr ItemField kItemText4{104, 30, true};
inline constexpr ItemField kItemText5{135, 30, true};
inline constexpr ItemField kItemNumber1{72, 1, false};
inline constexpr ItemField kItemNumber2{73, 1, false};
inline constexpr ItemField kItemNumber3{74, 1, false};
inline constexpr ItemField kItemNumber4{75, 1, false};
inline constexpr ItemField kItemNumber5{76, 1, false};
inline constexpr ItemField kItemNumber6{166, 1, false};
inline constexpr ItemField kItemNumber7{77, 4, false};
inline constexpr ItemField kItemNumber8{85, 2, false};
inline constexpr ItemField kItemNumber9{87, 2, false};
