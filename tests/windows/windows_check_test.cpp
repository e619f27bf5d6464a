// kestrel --check on Windows speaks Windows: drive letters and network
// shares are the paths of a Windows board, no note; what it looks at is
// whether the drive exists, the share answers and a bulletin can be
// replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "proof/board.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

class WindowsCheckTest : public test::BoardTest {
 protected:
  void SetUp() override {
    test::BoardTest::SetUp();
    test::WriteFile(dir_ / "EXITINFO.BBS", std::string(2407, '\0'));
  }
  // The lines of the check with `tail` on a kestrel.cfg with `lines`
  // changed ("{dir}" is the board's directory).
  std::vector<std::string> Check(
      const std::map<std::string, std::string>& lines, const char* tail,
      int exit_code) {
    test::WriteFile(dir_ / "kestrel.cfg",
                    test::BoardConfigurationWith(dir_.path(), lines, ""));
    EXPECT_EQ(RunWith(std::string("--check ") + tail), exit_code)
        << console_.text;
    std::vector<std::string> out;
    for (size_t pos = 0; pos < console_.text.size();) {
      size_t end = console_.text.find('\n', pos);
      out.push_back(console_.text.substr(pos, end - pos));
      pos = end + 1;
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& lines,
                  const std::string& line) {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  static int Count(const std::vector<std::string>& lines,
                   const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// The board's paths begin with the drive of the temporary directory: no
// note of drive letters or relative paths, no error.
TEST_F(WindowsCheckTest, DriveLetterPathsAreNoNote) {
  ASSERT_EQ(dir_.path().substr(1, 2), ":\\") << dir_.path();
  std::vector<std::string> lines = Check({}, "/L /F /CT /CY", 0);
  EXPECT_EQ(Count(lines, "drive letter"), 0) << console_.text;
  EXPECT_EQ(Count(lines, "relative path"), 0) << console_.text;
  EXPECT_EQ(Count(lines, "  error  "), 0) << console_.text;
  // The resolved directory is shown with "/" between names.
  std::string resolved = dir_.path();
  for (char& c : resolved) {
    if (c == '\\') c = '/';
  }
  EXPECT_TRUE(Has(lines, "  ok     RAPATH      \"" + dir_.path() +
                             "\" (line 3); " + resolved + " is a directory"))
      << console_.text;
}

// A drive that does not exist, a share that does not answer and a path
// without a drive are notes; the run would then fail where a step needs
// them.
TEST_F(WindowsCheckTest, MissingDriveShareAndRelativePathsAreNoted) {
  std::vector<std::string> lines =
      Check({{"RAPATH", "RAPATH Q:\\RA\\"},
             {"TEXTFILES", "TEXTFILES \\\\NOSUCHSERVER\\BBS\\TEXT\\"},
             {"FRODOPATH", "FRODOPATH FD\\"}},
            "/B /NOBULL", 0);
  EXPECT_EQ(Count(lines,
                  "  note   RAPATH      \"Q:\\RA\\\" (line 3): the "
                  "drive Q: does not exist"),
            1)
      << console_.text;
  EXPECT_EQ(Count(lines,
                  "  note   TEXTFILES   \"\\\\NOSUCHSERVER\\BBS\\TEXT\\\" "
                  "(line 12): the network share \\\\NOSUCHSERVER\\BBS "
                  "does not answer"),
            1)
      << console_.text;
  EXPECT_EQ(Count(lines,
                  "  note   FRODOPATH   \"FD\\\" (line 11): a relative "
                  "path, which depends on the current directory of the run"),
            1)
      << console_.text;
}

// A read-only bulletin is not replaced on Windows: an error of the check,
// as it is of the run.
TEST_F(WindowsCheckTest, ReadOnlyBulletinIsAnError) {
  test::WriteFile(dir_ / "calls.asc", "old");
  std::u16string units = Cp437ToUtf16(dir_ / "calls.asc");
  std::wstring path(units.begin(), units.end());
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  std::vector<std::string> lines = Check({}, "/B", 1);
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Count(lines,
                  "calls.asc: a read-only file, which is not replaced; "
                  "a run ends with \"Path/File access error (" +
                      dir_.path() + "calls.asc)\""),
            1)
      << console_.text;
}

}  // namespace
}  // namespace kestrel
