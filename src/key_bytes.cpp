#include "key_bytes.hpp"

namespace kwadratowa {

namespace {

constexpr unsigned char kEscape = 0x1b;

unsigned char byte_at(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// How many bytes follow a UTF-8 character's first byte `lead`: 0 for a byte
// that begins no longer character (ASCII, a stray continuation, no UTF-8).
std::size_t utf8_continuation_count(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) {
    return 1;
  }
  if (lead >= 0xe0 && lead <= 0xef) {
    return 2;
  }
  return lead >= 0xf0 && lead <= 0xf4 ? 3 : 0;
}

// One byte, or a UTF-8 character: its continuation bytes lie in 0x80-0xbf.
KeyBytes character(std::string_view bytes) {
  const std::size_t length = 1 + utf8_continuation_count(byte_at(bytes, 0));
  for (std::size_t index = 1; index < bytes.size(); ++index) {
    const unsigned char byte = byte_at(bytes, index);
    if (index >= length || byte < 0x80 || byte > 0xbf) {
      return KeyBytes::kJunk;
    }
  }
  return bytes.size() == length ? KeyBytes::kWhole : KeyBytes::kPartial;
}

// What follows ESC [: parameter and intermediate bytes (0x20-0x3f), then one
// final byte (0x40-0x7e). The Linux console's F1 to F5 have one more '['
// first (ESC [ [ A).
KeyBytes control_sequence(std::string_view rest) {
  if (!rest.empty() && rest.front() == '[') {
    rest.remove_prefix(1);
  }
  for (std::size_t index = 0; index < rest.size(); ++index) {
    const unsigned char byte = byte_at(rest, index);
    if (byte >= 0x20 && byte <= 0x3f) {
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7e) {
      return index + 1 == rest.size() ? KeyBytes::kWhole : KeyBytes::kJunk;
    }
    return KeyBytes::kJunk;
  }
  return KeyBytes::kPartial;
}

// What follows ESC O: one final byte (F1 to F4 in xterm: ESC O P to S).
KeyBytes single_shift(std::string_view rest) {
  if (rest.empty()) {
    return KeyBytes::kPartial;
  }
  const unsigned char final_byte = byte_at(rest, 0);
  return rest.size() == 1 && final_byte >= 0x40 && final_byte <= 0x7e ? KeyBytes::kWhole
                                                                      : KeyBytes::kJunk;
}

KeyBytes any_key(std::string_view bytes);

// A key that begins with Escape. Escape alone is partial: only the wait for
// the next byte tells it from the start of a longer key.
KeyBytes escaped(std::string_view bytes) {
  const std::string_view rest = bytes.substr(1);
  if (rest.empty()) {
    return KeyBytes::kPartial;
  }
  if (rest.front() == '[') {
    return control_sequence(rest.substr(1));
  }
  if (rest.front() == 'O') {
    return single_shift(rest.substr(1));
  }
  return any_key(rest);  // Alt with a key, which may itself begin with Escape
}

KeyBytes any_key(std::string_view bytes) {
  if (bytes.empty()) {
    return KeyBytes::kPartial;
  }
  return byte_at(bytes, 0) == kEscape ? escaped(bytes) : character(bytes);
}

}  // namespace

KeyBytes key_bytes(std::string_view bytes) {
  if (bytes.size() > kLongestKey) {
    return KeyBytes::kJunk;
  }
  return any_key(bytes);
}

}  // namespace kwadratowa
