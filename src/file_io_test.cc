#include "file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "error.h"

namespace portrait {
namespace {

TEST(FileIo, ReplacesTheWholeFileAndLeavesNothingBehind) {
  char name[] = "/tmp/portrait_io_XXXXXX";
  const std::string dir = mkdtemp(name);
  const std::string path = dir + "/out.cpp";
  write_file_atomically(path, "old");
  write_file_atomically(path, std::string(100000, 'n'));
  EXPECT_EQ(read_file(path), std::string(100000, 'n'));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(
      info.st_mode & 0777, 0644u & ~[] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
      }());
  // A path that is a directory cannot be replaced: the error says so, nothing is left.
  mkdir((dir + "/sub").c_str(), 0755);
  EXPECT_THROW(write_file_atomically(dir + "/sub", "x"), PortraitError);
  EXPECT_THROW(write_file_atomically(dir + "/missing/out.cpp", "x"), PortraitError);
  EXPECT_THROW(read_file(dir + "/sub"), PortraitError);
  unlink(path.c_str());
  rmdir((dir + "/sub").c_str());
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "a temporary file was left behind";
}

}  // namespace
}  // namespace portrait
