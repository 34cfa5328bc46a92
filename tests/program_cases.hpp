#pragma once

// What the program writes for each kind of answer, as the user sees it on a
// system whose lines end in "\n". Every platform's run is held against these.
// The texts themselves are those of tests/data/dialogue.txt, the one place
// they are written for every test (dialogue::file names it in failures).

#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.hpp"

namespace kwadratowa::testing {

inline const std::string kBanner{dialogue::banner};

inline const std::string kPromptA{dialogue::prompt_a};
inline const std::string kPromptB{dialogue::prompt_b};
inline const std::string kPromptC{dialogue::prompt_c};
inline const std::string kPrompts = kPromptA + kPromptB + kPromptC;

inline const std::string kNoZeros{dialogue::no_zeros};

inline const std::string kPausePrompt{dialogue::pause_prompt};

// Said after a comparison with these texts, so that a failure names the file
// to change when the program's texts change on purpose.
inline const std::string kTextsAreIn =
    "(the texts expected are those of " + std::string(dialogue::file) + ")";

// `text` with every `{name}` in it replaced by `value`.
inline std::string with_value(std::string text, std::string_view name, const std::string& value) {
  const std::string placeholder = "{" + std::string(name) + "}";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

// The report as the program prints it, each value given as its printed text.
inline std::string report(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& delta, const std::string& sqrt_delta,
                          const std::string& x0, const std::string& x1, const std::string& x2) {
  std::string text{dialogue::report};
  text = with_value(text, "a", a);
  text = with_value(text, "b", b);
  text = with_value(text, "c", c);
  text = with_value(text, "delta", delta);
  text = with_value(text, "sqrtDelta", sqrt_delta);
  text = with_value(text, "x0", x0);
  text = with_value(text, "x1", x1);
  return with_value(text, "x2", x2);
}

// The report on the example answers 1, -3 and 2, as in the manual page.
inline const std::string kExampleReport = report("1", "-3", "2", "1", "1", "0", "1", "2");

// What three failed or missing reads leave: all zero, and x0 = -0 / 0.
inline const std::string kAllZeroReport = report("0", "0", "0", "0", "0", "-nan", "0", "0");

// One run: the bytes on standard input and the whole standard output.
struct ProgramCase {
  std::string input;     // everything standard input delivers, then its end
  std::string expected;  // everything standard output receives
};

// `text` written `count` times in a row.
inline std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += text;
  }
  return result;
}

inline const std::vector<ProgramCase>& program_cases() {
  using namespace std::string_literals;  // "..."s keeps the NUL bytes in a literal
  static const std::vector<ProgramCase> cases = {
      // Two zeros, one zero, none.
      {"1\n-3\n2\n", kBanner + kPrompts + kExampleReport},
      {"-1\n0\n4\n", kBanner + kPrompts + report("-1", "0", "4", "16", "4", "0", "2", "-2")},
      {"1\n2\n1\n", kBanner + kPrompts + report("1", "2", "1", "0", "0", "-1", "0", "0")},
      {"2\n4\n2\n", kBanner + kPrompts + report("2", "4", "2", "0", "0", "-1", "0", "0")},
      {"1\n0\n1\n", kBanner + kPrompts + kNoZeros},

      // How the answers are typed.
      {"1 -3 2\n", kBanner + kPrompts + kExampleReport},
      {"\n\n1\n\n \t-3\n\n2\n", kBanner + kPrompts + kExampleReport},
      {"1\r\n-3\r\n2\r\n", kBanner + kPrompts + kExampleReport},
      {"+1\n-3e0\n.2e1\n", kBanner + kPrompts + kExampleReport},
      {"1e\n-3E+\n2.\n", kBanner + kPrompts + kExampleReport},
      {"1.2.3\n", kBanner + kPrompts + report("1.2", "0.3", "0", "0.09", "0.3", "0", "-0.25", "0")},
      {"1e2.5\n-3\n",
       kBanner + kPrompts +
           report("100", "0.5", "-3", "1200.25", "34.6446", "0", "-0.175723", "0.170723")},
      {"1-2\n1\n", kBanner + kPrompts + report("1", "-2", "1", "0", "0", "1", "0", "0")},

      // Failed reads leave their coefficient and every later one at 0.
      {"1,5\n2\n3\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"0x10\n2\n3\n", kBanner + kPrompts + kAllZeroReport},
      {"+ 5\n2\n3\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n.\n3\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"1\n-\n3\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"inf\n", kBanner + kPrompts + kAllZeroReport},
      {"nan\n", kBanner + kPrompts + kAllZeroReport},
      {"1e999\n2\n3\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n-1e999\n3\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},

      // The end of input.
      {"", kBanner + kPrompts + kAllZeroReport},
      {"\n\n", kBanner + kPrompts + kAllZeroReport},
      {"5", kBanner + kPrompts + report("5", "0", "0", "0", "0", "-0", "0", "0")},
      {"1\n-3\n2", kBanner + kPrompts + kExampleReport},

      // The extended intermediates decide the outcome.
      {"1\n0.6\n0.09\n", kBanner + kPrompts + kNoZeros},
      {"1\n0.2\n0.01\n",
       kBanner + kPrompts +
           report("1", "0.2", "0.01", "3.60836e-18", "1.89957e-09", "0", "-0.1", "-0.1")},
      {"1\n4.2\n4.41\n",
       kBanner + kPrompts +
           report("1", "4.2", "4.41", "9.22873e-16", "3.03788e-08", "0", "-2.1", "-2.1")},
      {"0.25\n134217729\n18014398777917440\n",
       kBanner + kPrompts +
           report("0.25", "1.34218e+08", "1.80144e+16", "1", "1", "0", "-2.68435e+08",
                  "-2.68435e+08")},

      // Each stored value is a true double before the next formula reads it.
      // Where the x87 unit did double arithmetic, the square root kept a
      // 64-bit significand, so sqrtDelta - b was not 0 and not 5e-06.
      {"1\n1e100\n-5\n",
       kBanner + kPrompts + report("1", "1e+100", "-5", "1e+200", "1e+100", "0", "-1e+100", "0")},
      {"1\n1000000\n-5\n",
       kBanner + kPrompts +
           report("1", "1e+06", "-5", "1e+12", "1e+06", "0", "-1e+06", "4.99998e-06")},
      // delta is 1 + 3 * 2^-52, whose square root is 1 + 2^-52 = b: rounded to
      // 64 bits first, as the x87 does, it would tie up to 1 + 2^-51.
      {"-0.25\n1.0000000000000002\n2.220446049250313e-16\n",
       kBanner + kPrompts + report("-0.25", "1", "2.22045e-16", "1", "1", "0", "4", "-0")},

      // Beyond the double range in the middle of a formula, or at its store.
      {"1e154\n1.5e154\n5e153\n",
       kBanner + kPrompts +
           report("1e+154", "1.5e+154", "5e+153", "2.5e+307", "5e+153", "0", "-1", "-0.5")},
      {"1e200\n1e200\n1e200\n", kBanner + kPrompts + kNoZeros},
      {"1e200\n2e200\n1e200\n",
       kBanner + kPrompts + report("1e+200", "2e+200", "1e+200", "0", "0", "-1", "0", "0")},
      {"1e200\n3e200\n1e200\n",
       kBanner + kPrompts + report("1e+200", "3e+200", "1e+200", "inf", "inf", "0", "-inf", "inf")},
      {"1e-200\n1e-200\n1e-200\n",
       kBanner + kPrompts + report("1e-200", "1e-200", "1e-200", "-0", "-0", "-0.5", "0", "0")},

      // a = 0 is not refused.
      {"0\n2\n1\n", kBanner + kPrompts + report("0", "2", "1", "4", "2", "0", "-inf", "-nan")},
      {"0\n0\n0\n", kBanner + kPrompts + kAllZeroReport},

      // What a hostile or careless user sends.
      // NUL and 0xFF bytes are characters like any other: no white space, no
      // part of a number, never the end of the input.
      {"\0"s + "1 -3 2\n", kBanner + kPrompts + kAllZeroReport},
      {"1\0-3\n2\n"s, kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"1\0"s + "2\n3\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"1 -3 2\0\n"s, kBanner + kPrompts + kExampleReport},
      {"\xff"s + "1 -3 2\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n\xff-3\n2\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"1 -3 2\xff\xff\n", kBanner + kPrompts + kExampleReport},
      {"1\n-3\n\xff", kBanner + kPrompts + report("1", "-3", "0", "9", "3", "0", "0", "3")},
      {"\xef\xbb\xbf"s + "1\n-3\n2\n", kBanner + kPrompts + kAllZeroReport},
      {"1\xc2\xa0-3 2\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"\x1b[A1 -3 2\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n-3\n2\n\x1a", kBanner + kPrompts + kExampleReport},
      // Line ends of every system; other white space between the answers.
      {"1\r-3\r2\r", kBanner + kPrompts + kExampleReport},
      {"1\r\n-3\r\n2", kBanner + kPrompts + kExampleReport},
      {"\r\n\r\n1\r\n\r\n-3\r\n2\r\n", kBanner + kPrompts + kExampleReport},
      {"1\v-3\f2\t", kBanner + kPrompts + kExampleReport},
      {std::string(100000, ' ') + "1 -3 2\n", kBanner + kPrompts + kExampleReport},
      // Thousands of digits on either side of the point.
      {"0." + std::string(3000, '0') + "1e3001\n-2." + std::string(5000, '9') + "\n1." +
           std::string(4000, '9') + "\n",
       kBanner + kPrompts + kExampleReport},
      {"1" + std::string(3000, '0') + "." + std::string(3000, '0') + "e-3000\n-3\n2\n",
       kBanner + kPrompts + kExampleReport},
      {repeated("1234567890", 200) + "." + repeated("9876543210", 200) + "e-1999 0 0\n",
       kBanner + kPrompts + report("1.23457", "0", "0", "0", "0", "-0", "0", "0")},
      {"1" + std::string(2000, '0') + "\n2\n3\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n0." + std::string(2000, '0') + "1\n3\n",
       kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      // Exponents far beyond any double, and zeros however they are written.
      {"1e999999999999999999999\n2\n3\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n1e-999999999999999999999\n3\n",
       kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"0e999999999999999999999\n2\n1\n",
       kBanner + kPrompts + report("0", "2", "1", "4", "2", "0", "-inf", "-nan")},
      {"0e99999\n2\n1\n",
       kBanner + kPrompts + report("0", "2", "1", "4", "2", "0", "-inf", "-nan")},
      {"-0\n2\n1\n", kBanner + kPrompts + report("-0", "2", "1", "4", "2", "0", "inf", "-nan")},
      {"1\n-0\n0\n", kBanner + kPrompts + report("1", "-0", "0", "0", "0", "0", "0", "0")},
      {"1\n-0.0e-99999\n-0\n",
       kBanner + kPrompts + report("1", "-0", "-0", "0", "0", "0", "0", "0")},
      // Signs that make no number, a minus sign that is no ASCII one.
      {"+-1 2 3\n", kBanner + kPrompts + kAllZeroReport},
      {"1\n--3\n2\n", kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
      {"1\n\xe2\x88\x92"s + "3\n2\n",
       kBanner + kPrompts + report("1", "0", "0", "0", "0", "-0", "0", "0")},
  };
  return cases;
}

}  // namespace kwadratowa::testing
