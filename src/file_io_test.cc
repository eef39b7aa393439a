#include "file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "error.h"

namespace portrait {
namespace {

// A fresh directory under /tmp, removed with what is left in it.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/portrait_io_XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  // The names in the directory, hidden ones too, one a line.
  std::string listing() const {
    std::string names;
    FILE* ls = popen(("ls -A '" + path + "'").c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, ls)) > 0;) names.append(buffer, n);
    pclose(ls);
    return names;
  }
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The message of the PortraitError that `body` throws, or "" when it throws none.
template <typename Body>
std::string error_of(Body body) {
  try {
    body();
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

TEST(FileIo, ReplacesTheWholeFileAndLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.path + "/out.cpp";
  write_file_atomically(path, "old");
  write_file_atomically(path, std::string(100000, 'n'));
  EXPECT_EQ(read_file(path), std::string(100000, 'n'));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u & ~current_umask());
  // A path that is a directory cannot be replaced: the error says so, nothing is left.
  mkdir((dir.path + "/sub").c_str(), 0755);
  EXPECT_THROW(write_file_atomically(dir.path + "/sub", "x"), PortraitError);
  EXPECT_THROW(write_file_atomically(dir.path + "/missing/out.cpp", "x"), PortraitError);
  EXPECT_THROW(read_file(dir.path + "/sub"), PortraitError);
  EXPECT_EQ(dir.listing(), "out.cpp\nsub\n") << "a temporary file was left behind";
}

TEST(FileIo, AReplacedFileKeepsItsModeAndALinkItsTarget) {
  TempDir dir;
  const std::string path = dir.path + "/out.cpp";
  write_file_atomically(path, "old");
  for (mode_t mode : {0600, 0640, 0755, 0444}) {
    chmod(path.c_str(), mode);
    write_file_atomically(path, "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  // Its owner too, where this process may give a file away.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 12345, 54321), 0);
    write_file_atomically(path, "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 54321u);
  }
  // Through a relative symbolic link, and a link to that link: the target is replaced, the
  // links stay links.
  mkdir((dir.path + "/real").c_str(), 0755);
  write_file_atomically(dir.path + "/real/target.cpp", "old");
  symlink("real/target.cpp", (dir.path + "/link.cpp").c_str());
  symlink(("link.cpp"), (dir.path + "/link2.cpp").c_str());
  write_file_atomically(dir.path + "/link2.cpp", "through the links");
  EXPECT_EQ(read_file(dir.path + "/real/target.cpp"), "through the links");
  struct stat info;
  ASSERT_EQ(lstat((dir.path + "/link.cpp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat((dir.path + "/link2.cpp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // A link to nothing yet: the file is made where it points.
  symlink("real/new.cpp", (dir.path + "/dangling.cpp").c_str());
  write_file_atomically(dir.path + "/dangling.cpp", "made");
  EXPECT_EQ(read_file(dir.path + "/real/new.cpp"), "made");
  // A name as long as a name may be: the temporary name is shorter.
  const std::string longest = dir.path + "/" + std::string(255, 'n');
  write_file_atomically(longest, "long");
  EXPECT_EQ(read_file(longest), "long");
  EXPECT_EQ(dir.listing(),
            "dangling.cpp\nlink.cpp\nlink2.cpp\n" + std::string(255, 'n') + "\nout.cpp\nreal\n");
}

TEST(FileIo, RefusesToReplaceWhatIsNotTheProgramsFile) {
  TempDir dir;
  const std::string picture = dir.path + "/logo.png", logic = dir.path + "/logic.inc";
  write_file_atomically(picture, "picture");
  write_file_atomically(logic, "logic");
  link(picture.c_str(), (dir.path + "/hard.png").c_str());
  symlink("logo.png", (dir.path + "/soft.png").c_str());
  mkfifo((dir.path + "/fifo").c_str(), 0644);
  mkdir((dir.path + "/sub").c_str(), 0755);
  symlink("loop", (dir.path + "/loop").c_str());
  const std::vector<InputFile> inputs = {{picture, "the picture"}, {logic, "the logic"}};
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {picture, "logo.png: is the picture " + picture + " itself"},
      {dir.path + "/hard.png", "hard.png: is the picture"},
      {dir.path + "/soft.png", "soft.png: is the picture"},
      {logic, "logic.inc: is the logic"},
      {dir.path + "/fifo", "fifo: is a named pipe, not a file the program can replace"},
      {dir.path + "/sub", "sub: is a directory"},
      {dir.path + "/loop", "loop: too many symbolic links"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(error_of([&] { check_output(c.path, inputs); }).find(c.message), std::string::npos)
        << c.path;
    EXPECT_NE(error_of([&] { write_file_atomically(c.path, "program", inputs); }).find(c.message),
              std::string::npos)
        << c.path;
  }
  EXPECT_EQ(read_file(picture), "picture");
  EXPECT_EQ(read_file(logic), "logic");
  struct stat info;
  ASSERT_EQ(stat((dir.path + "/fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(dir.listing(), "fifo\nhard.png\nlogic.inc\nlogo.png\nloop\nsoft.png\nsub\n");
  // A device too; tried only where a fault could not replace it.
  if (geteuid() != 0) {
    EXPECT_NE(error_of([] { write_file_atomically("/dev/null", "x"); }).find("is a device"),
              std::string::npos);
  }
}

TEST(FileIo, ReadsNoMoreThanItsLimit) {
  TempDir dir;
  const std::string path = dir.path + "/picture.txt";
  write_file_atomically(path, std::string(1000, '#'));
  EXPECT_EQ(read_file(path, 1000).size(), 1000u);
  EXPECT_EQ(error_of([&] { read_file(path, 999, "a picture"); }),
            path + ": larger than the 999 bytes a picture may have; give a smaller file");
  // Endless input is cut at its limit, not read to the end.
  EXPECT_EQ(error_of([] { read_file("/dev/zero", std::size_t{2} << 20, "the logic"); }),
            "/dev/zero: larger than the 2 MB the logic may have; give a smaller file");
  // A named pipe nobody writes to reads as empty instead of waiting.
  mkfifo((dir.path + "/fifo").c_str(), 0644);
  EXPECT_EQ(read_file(dir.path + "/fifo"), "");
}

// Standard input replaced by `fd` for the life of this object.
struct StandardInputFrom {
  int saved;
  explicit StandardInputFrom(int fd) : saved(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StandardInputFrom() {
    dup2(saved, STDIN_FILENO);
    close(saved);
  }
};

// What read_standard_input(limit) gives, or its error, with `contents` on standard input from a
// pipe, or from a file read up to `offset` already.
std::string standard_input_read(const std::string& contents, bool pipe_it, long offset,
                                std::size_t limit) {
  TempDir dir;
  int fd;
  if (pipe_it) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    // Small enough for the pipe's buffer, so no writer has to wait for the reader.
    if (write(ends[1], contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
      return "pipe full";
    }
    close(ends[1]);
    fd = ends[0];
  } else {
    write_file_atomically(dir.path + "/input", contents);
    fd = open((dir.path + "/input").c_str(), O_RDONLY);
    lseek(fd, offset, SEEK_SET);
  }
  std::string result;
  {
    StandardInputFrom input(fd);
    try {
      result = "read " + std::to_string(read_standard_input(limit).size());
    } catch (const PortraitError& error) {
      result = error.what();
    }
  }
  close(fd);
  return result;
}

TEST(FileIo, ReadsStandardInputWithinTheSameLimit) {
  const std::string refused =
      "standard input: larger than the 1000 bytes a picture may have; give a smaller file";
  const struct {
    std::size_t size;
    bool pipe;
    long offset;
    std::string expected;
  } cases[] = {
      {1000, true, 0, "read 1000"},
      {1001, true, 0, refused},
      {0, true, 0, "read 0"},
      {1000, false, 0, "read 1000"},
      {1001, false, 0, refused},
      // What was read of it before does not count.
      {1100, false, 100, "read 1000"},
      {1101, false, 100, refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standard_input_read(std::string(c.size, '#'), c.pipe, c.offset, 1000), c.expected)
        << c.size << (c.pipe ? " bytes from a pipe" : " bytes from a file at ") << c.offset;
  }
}

}  // namespace
}  // namespace portrait
