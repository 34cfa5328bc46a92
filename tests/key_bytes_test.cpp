// Where one key's bytes end, as the pause reads them: every key a terminal
// sends is whole only with its last byte, partial at every cut before it,
// and junk with one byte more.

#include "key_bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printable.hpp"

namespace kwadratowa::testing {
namespace {

const char* name_of(KeyBytes result) {
  switch (result) {
    case KeyBytes::kWhole:
      return "whole";
    case KeyBytes::kPartial:
      return "partial";
    case KeyBytes::kJunk:
      return "junk";
  }
  return "?";
}

// One key as a terminal sends it.
struct KeyCase {
  std::string key;    // what the user pressed
  std::string bytes;  // what the terminal sends for it, in one write
};

const std::vector<KeyCase>& whole_keys() {
  static const std::vector<KeyCase> keys = {
      // One byte: ASCII, control keys, bytes that begin no UTF-8 character.
      {"a", "a"},
      {"space", " "},
      {"Enter", "\r"},
      {"Backspace", "\x7f"},
      {"Ctrl-A", "\x01"},
      {"a stray continuation byte", "\x80"},
      {"0xc0, never UTF-8", "\xc0"},
      {"0xff, never UTF-8", "\xff"},
      {"0xf5, beyond Unicode", "\xf5"},
      // UTF-8 characters of two, three and four bytes.
      {"Polish a with ogonek", "\xc4\x85"},
      {"Polish capital Z with dot", "\xc5\xbb"},
      {"euro sign", "\xe2\x82\xac"},
      {"emoji", "\xf0\x9f\x98\x80"},
      // Control sequences: ESC [, parameters and intermediates, a final byte.
      {"Up", "\x1b[A"},
      {"Home", "\x1b[H"},
      {"Shift-Tab", "\x1b[Z"},
      {"Delete", "\x1b[3~"},
      {"F5", "\x1b[15~"},
      {"F12", "\x1b[24~"},
      {"Ctrl-Up", "\x1b[1;5A"},
      {"Ctrl-Alt-Shift-F12", "\x1b[24;8~"},
      {"a mouse click (SGR)", "\x1b[<0;10;20M"},
      {"the start of a paste", "\x1b[200~"},
      {"a final byte at the top of its range", "\x1b[1~"},
      {"an intermediate byte", "\x1b[1 q"},
      // The Linux console's F1 to F5.
      {"F1 on the Linux console", "\x1b[[A"},
      {"F5 on the Linux console", "\x1b[[E"},
      // Single shifts: ESC O and one byte.
      {"F1 in xterm", "\x1bOP"},
      {"F4 in xterm", "\x1bOS"},
      {"Up in application mode", "\x1bOA"},
      {"keypad Enter", "\x1bOM"},
      // Alt with a key: Escape, then that key's bytes.
      {"Alt-x", "\x1bx"},
      {"Alt-Enter", "\x1b\r"},
      {"Alt with Polish a with ogonek", "\x1b\xc4\x85"},
      {"Alt-Up", "\x1b\x1b[A"},
      {"Alt-F1 in xterm", "\x1b\x1bOP"},
  };
  return keys;
}

TEST(KeyBytes, EachKeyIsWholeOnlyWithItsLastByte) {
  for (const KeyCase& test : whole_keys()) {
    EXPECT_EQ(name_of(key_bytes(test.bytes)), std::string("whole"))
        << test.key << ": " << printable(test.bytes);
  }
}

TEST(KeyBytes, EachKeyCutShortIsPartial) {
  for (const KeyCase& test : whole_keys()) {
    for (std::size_t cut = 0; cut < test.bytes.size(); ++cut) {
      const std::string begun = test.bytes.substr(0, cut);
      EXPECT_EQ(name_of(key_bytes(begun)), std::string("partial"))
          << test.key << ": " << printable(begun) << ", the first " << cut << " bytes of "
          << printable(test.bytes);
    }
  }
}

TEST(KeyBytes, AnyByteAfterAWholeKeyIsJunk) {
  for (const KeyCase& test : whole_keys()) {
    for (const char extra : {'a', '\x1b', '[', '~', '\x85', '\n'}) {
      const std::string longer = test.bytes + extra;
      EXPECT_EQ(name_of(key_bytes(longer)), std::string("junk"))
          << test.key << " and one byte more: " << printable(longer);
    }
  }
}

// Escape alone: only the wait for a next byte tells it from a longer key.
TEST(KeyBytes, EscapeAloneWaitsForMore) {
  EXPECT_EQ(key_bytes("\x1b"), KeyBytes::kPartial);
  EXPECT_EQ(key_bytes("\x1b\x1b"), KeyBytes::kPartial) << "Alt-Escape";
  EXPECT_EQ(key_bytes(""), KeyBytes::kPartial) << "no byte yet";
}

// A byte that cannot go on the key the bytes before it began.
TEST(KeyBytes, AByteThatCannotGoOnIsJunk) {
  const std::vector<std::string> junk = {
      "\xc4"
      "A",  // a UTF-8 lead byte, then ASCII
      "\xe2\x82"
      "A",                 // a three-byte character broken off
      "\xf0\x9f\x98\xc4",  // a lead byte where the last continuation belongs
      "\x1b\xc4"
      "A",           // Alt with a broken character
      "\x1b[1;5\n",  // a control character inside a control sequence
      "\x1b[\x7f",   // DEL, above the final bytes
      "\x1b[\x85",   // a byte above ASCII inside a control sequence
      "\x1b[[\x01",  // the Linux console's prefix, then a control character
      "\x1bO\x01",   // a single shift with a control character
      "\x1bO1",      // a single shift with a parameter byte
  };
  for (const std::string& bytes : junk) {
    EXPECT_EQ(name_of(key_bytes(bytes)), std::string("junk")) << printable(bytes);
  }
}

// A control sequence that never ends (a stream of parameter bytes) is cut
// off after kLongestKey bytes, so that it cannot hold the pause.
TEST(KeyBytes, EndlessParametersAreJunkPastTheLongestKey) {
  std::string bytes = "\x1b[";
  while (bytes.size() < kLongestKey) {
    bytes += ';';
  }
  EXPECT_EQ(name_of(key_bytes(bytes)), std::string("partial")) << bytes.size() << " bytes";
  bytes += ';';
  EXPECT_EQ(name_of(key_bytes(bytes)), std::string("junk")) << bytes.size() << " bytes";
  std::string escapes(kLongestKey + 1, '\x1b');
  EXPECT_EQ(name_of(key_bytes(escapes)), std::string("junk")) << escapes.size() << " escapes";
}

}  // namespace
}  // namespace kwadratowa::testing
