// Arbitrary bytes as a REF script through the whole script pass in memory.
// The first byte picks the switches (bit 0 "/N", bit 1 "/T") and, in its
// upper bits, how many of the following bytes name the script (0 to 8);
// the rest is the script itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "memory_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::size_t name_len = static_cast<std::size_t>(flags >> 2) % 9;
  if (name_len > size - 1) name_len = size - 1;
  std::string name(reinterpret_cast<const char*>(data + 1), name_len);
  std::string ref(reinterpret_cast<const char*>(data + 1 + name_len), size - 1 - name_len);

  MemoryScript script(std::move(ref), name + ".REF");
  script.s.NoIndent = (flags & 1) != 0;
  script.s.TrimLabels = (flags & 2) == 0;
  const std::string ksc = script.Convert();
  // Whatever the input, the last line written is closed by CR LF, also when
  // the script ends inside a one-line IF or a block.
  if (!ksc.empty() && !ksc.ends_with("\r\n")) __builtin_trap();
  return 0;
}
