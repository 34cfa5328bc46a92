#pragma once

#include <cstddef>
#include <string_view>

namespace kwadratowa {

// How far the bytes read so far go toward one key, as terminals send keys:
// one byte, a UTF-8 character, a control sequence (ESC [, with the Linux
// console's ESC [ [ for F1 to F5), a single shift (ESC O and one byte), or
// Alt with a key (ESC, then that key's bytes).
enum class KeyBytes {
  kWhole,    // the bytes are one whole key
  kPartial,  // a key begun: the bytes that follow at once belong to it
  kJunk,     // the last byte cannot go on the key the others began: it ends there
};

// The most bytes one key may take; past them the rest is junk, so that a
// stream of junk cannot hold the pause.
inline constexpr std::size_t kLongestKey = 40;

// Where the bytes of one key stand: `bytes` are those read so far, the
// first byte of the key first.
KeyBytes key_bytes(std::string_view bytes);

}  // namespace kwadratowa
