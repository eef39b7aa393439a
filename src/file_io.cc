#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error.h"

namespace portrait {
namespace {

std::string system_error(const std::string& path, const std::string& what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

std::string read_file(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    throw PortraitError(system_error(path, "cannot read") + "; check the path");
  }
  if (S_ISDIR(info.st_mode)) {
    throw PortraitError(path + ": is a directory; name a picture file");
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw PortraitError(system_error(path, "cannot open") + "; check the path");
  std::string contents;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) throw PortraitError(system_error(path, "cannot read") + "; check the file");
  return contents;
}

void write_file_atomically(const std::string& path, const std::string& contents) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                     "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    throw PortraitError(system_error(dir, "cannot create a file in") +
                        "; choose an output path in a writable directory");
  }
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string message = system_error(path, "cannot write");
      close(fd);
      unlink(temp.c_str());
      throw PortraitError(message + "; free some space and try again");
    }
    written += static_cast<std::size_t>(n);
  }
  fchmod(
      fd, 0644 & ~[] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
      }());
  if (fsync(fd) != 0 || close(fd) != 0) {
    const std::string message = system_error(path, "cannot write");
    unlink(temp.c_str());
    throw PortraitError(message + "; free some space and try again");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string message = system_error(path, "cannot replace");
    unlink(temp.c_str());
    throw PortraitError(message + "; check that it is not a directory and is writable");
  }
}

}  // namespace portrait
