// The built kwadratowa.exe read back as Explorer reads it for Properties >
// Details: its version information through GetFileVersionInfoW and
// VerQueryValueW, and its application manifest as a resource. What is
// expected comes from the project's version and LICENSE, never from the
// resource script.

#include <gtest/gtest.h>
#include <windows.h>

#include <charconv>
#include <cstddef>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kwadratowa::testing {
namespace {

// The program under test, as a wide path.
std::wstring program_path() {
  const std::string path = KWADRATOWA_PROGRAM_PATH;
  return std::wstring(path.begin(), path.end());
}

// The whole version-information block of a file; empty when it has none.
std::vector<unsigned char> version_block(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
  return block;
}

// The 16-bit language and code page of a translation the block lists.
struct Translation {
  WORD language;   // 0x0409: U.S. English
  WORD code_page;  // 1200: UTF-16
};

// The project's version, "major.minor.patch", as four numbers (the fourth 0).
struct Version {
  unsigned major = 0, minor = 0, patch = 0;
};

// Read with from_chars: MSVC deprecates sscanf (C4996).
Version project_version() {
  const std::string_view text = KWADRATOWA_VERSION;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  Version version;
  bool well_formed = true;
  for (unsigned* part : {&version.major, &version.minor, &version.patch}) {
    if (part != &version.major) {
      well_formed = well_formed && at != end && *at == '.';
      at += at != end ? 1 : 0;
    }
    const std::from_chars_result read = std::from_chars(at, end, *part);
    well_formed = well_formed && read.ec == std::errc{};
    at = read.ptr;
  }
  EXPECT_TRUE(well_formed && at == end)
      << "the project's version " << KWADRATOWA_VERSION << " is not major.minor.patch";
  return version;
}

// The copyright line of LICENSE, the one that names the holder.
std::string licence_copyright() {
  std::ifstream licence(KWADRATOWA_LICENSE_PATH);
  std::string line;
  while (std::getline(licence, line)) {
    if (line.rfind("Copyright", 0) == 0) return line;
  }
  ADD_FAILURE() << KWADRATOWA_LICENSE_PATH << " has no Copyright line";
  return {};
}

// A string value of the block, read as UTF-16 and narrowed (all are ASCII);
// `found` says whether the block has it at all.
std::string string_value(const std::vector<unsigned char>& block, const Translation& translation,
                         const char* name, bool& found) {
  wchar_t query[128];
  std::swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%hs", translation.language,
                translation.code_page, name);
  void* value = nullptr;
  UINT length = 0;
  found = VerQueryValueW(block.data(), query, &value, &length) != 0 && value != nullptr;
  if (!found) return {};
  std::wstring wide(static_cast<const wchar_t*>(value));
  std::string narrow;
  for (const wchar_t ch : wide) narrow += ch < 0x80 ? static_cast<char>(ch) : '?';
  return narrow;
}

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = version_block(program_path());
    ASSERT_FALSE(block_.empty()) << KWADRATOWA_PROGRAM_PATH << " has no version information ("
                                 << "GetFileVersionInfoW fails, error " << GetLastError() << ")";
  }
  std::vector<unsigned char> block_;
};

TEST_F(VersionResource, FixedFileInfoCarriesTheProjectVersion) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
      << KWADRATOWA_PROGRAM_PATH << ": no VS_FIXEDFILEINFO";
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const Version version = project_version();
  const DWORD most = MAKELONG(version.minor, version.major);
  const DWORD least = MAKELONG(0, version.patch);
  // Field, what it holds, what the project's version makes of it.
  const struct {
    const char* field;
    DWORD actual;
    DWORD expected;
  } cases[] = {
      {"dwFileVersionMS", fixed->dwFileVersionMS, most},
      {"dwFileVersionLS", fixed->dwFileVersionLS, least},
      {"dwProductVersionMS", fixed->dwProductVersionMS, most},
      {"dwProductVersionLS", fixed->dwProductVersionLS, least},
      {"dwFileType", fixed->dwFileType, static_cast<DWORD>(VFT_APP)},
      {"dwFileFlags", fixed->dwFileFlags & fixed->dwFileFlagsMask, 0},
      {"dwFileDateMS", fixed->dwFileDateMS, 0},
      {"dwFileDateLS", fixed->dwFileDateLS, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.field << " of " << KWADRATOWA_PROGRAM_PATH
                                    << " (project version " << KWADRATOWA_VERSION << ")";
  }
}

TEST_F(VersionResource, StringsInEnglishAndPolishNameTheProgramAndItsVersion) {
  Translation* translations = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &length) &&
              length >= sizeof(Translation))
      << KWADRATOWA_PROGRAM_PATH << " lists no translation";
  // Each language the block must list, in this order (English first, what
  // Explorer shows on a system of neither language), all in UTF-16.
  const struct {
    Translation translation;
    const char* language;
    std::string description;
  } languages[] = {
      {{0x0409, 1200}, "U.S. English", KWADRATOWA_DESCRIPTION},
      {{0x0415, 1200}, "Polish", KWADRATOWA_DESCRIPTION_PL},
  };
  const std::size_t listed = length / sizeof(Translation);
  ASSERT_EQ(listed, std::size(languages)) << KWADRATOWA_PROGRAM_PATH << ": translations listed";

  for (std::size_t i = 0; i < listed; ++i) {
    const auto& expected = languages[i];
    const Translation translation = translations[i];
    EXPECT_EQ(translation.language, expected.translation.language)
        << "translation " << i << ": the language of the " << expected.language << " strings";
    EXPECT_EQ(translation.code_page, expected.translation.code_page)
        << "translation " << i << ": the code page of the " << expected.language << " strings";

    // What Explorer's Details tab shows, and what it must say.
    const struct {
      const char* name;
      std::string expected;
    } cases[] = {
        {"ProductName", "kwadratowa"},           {"FileDescription", expected.description},
        {"FileVersion", KWADRATOWA_VERSION},     {"ProductVersion", KWADRATOWA_VERSION},
        {"LegalCopyright", licence_copyright()}, {"OriginalFilename", "kwadratowa.exe"},
        {"InternalName", "kwadratowa"},          {"CompanyName", "kwadratowa"},
    };
    for (const auto& c : cases) {
      bool found = false;
      const std::string actual = string_value(block_, expected.translation, c.name, found);
      EXPECT_TRUE(found) << KWADRATOWA_PROGRAM_PATH << " has no " << expected.language << " "
                         << c.name;
      EXPECT_EQ(actual, c.expected)
          << expected.language << " " << c.name << " of " << KWADRATOWA_PROGRAM_PATH;
    }
  }
}

// The manifest that CreateProcess reads: resource 1 of type RT_MANIFEST.
TEST(ApplicationManifest, RunsAsInvokerOnEveryWindowsFromSevenOn) {
  HMODULE module = LoadLibraryExW(program_path().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "cannot open " << KWADRATOWA_PROGRAM_PATH << " for its resources";
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << KWADRATOWA_PROGRAM_PATH << " has no manifest (RT_MANIFEST 1)";
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(data, nullptr);
  const std::string manifest(data, SizeofResource(module, found));
  FreeLibrary(module);

  // Each text the manifest must hold, and what it means.
  const struct {
    const char* text;
    const char* meaning;
  } cases[] = {
      {"<?xml version=\"1.0\"", "an XML declaration"},
      {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
       "the invoker's rights, no elevation"},
      {"<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>", "Windows 7"},
      {"<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>", "Windows 8"},
      {"<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>", "Windows 8.1"},
      {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", "Windows 10 and 11"},
      {"</assembly>", "the end of the assembly"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(manifest.find(c.text), std::string::npos)
        << "the manifest lacks " << c.text << " (" << c.meaning << "):\n"
        << manifest;
  }
  const std::string identity = std::string("version=\"") + KWADRATOWA_VERSION + ".0\"";
  EXPECT_NE(manifest.find(identity), std::string::npos)
      << "the manifest's assemblyIdentity lacks " << identity << ":\n"
      << manifest;
}

}  // namespace
}  // namespace kwadratowa::testing
