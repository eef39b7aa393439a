#include "file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "signal_cleanup.h"

namespace portrait {
namespace {

std::string system_error(const std::string& path, const std::string& what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

// A size for messages: "256 MB" when it is a whole number of them, else in bytes.
std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void too_large(const std::string& path, std::size_t max_bytes,
                            const std::string& what) {
  throw PortraitError(path + ": larger than the " + size_text(max_bytes) + " " + what +
                      " may have; give a smaller file");
}

// What a file that is not a regular one is, for messages.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The directory part of `path` with its slash ("" for none), and the name in it.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string name_in_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's file mode creation mask, left as it was.
mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file `fd` the mode and, where allowed, the owner of the file it replaces.
void keep_mode_and_owner(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed to give the file away: its group at least, and no set-id bits for us.
      if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~S_ISGID;
      mode &= ~S_ISUID;
    }
  }
  fchmod(fd, mode);
}

// The file named `temp`'s name: `.NAME.XXXXXX` beside the target, or `.p.XXXXXX` where that
// would be longer than a name may be.
std::string temporary_name(const std::string& target) {
  const std::string name = name_in_directory(target);
  const std::string suffix = ".XXXXXX";
  const std::string temp_name =
      1 + name.size() + suffix.size() <= NAME_MAX ? "." + name + suffix : ".p" + suffix;
  return directory_of(target) + temp_name;
}

// Reads what is left of `fd` up to its end, refusing more than `max_bytes`; `name` names it in
// messages, and `advice` says what to do when it cannot be read.
std::string read_descriptor(int fd, const std::string& name, std::size_t max_bytes,
                            const std::string& what, const std::string& advice) {
  std::string contents;
  struct stat info;
  if (fstat(fd, &info) != 0) throw PortraitError(system_error(name, "cannot read") + "; " + advice);
  if (S_ISDIR(info.st_mode)) throw PortraitError(name + ": is a directory; name a picture file");
  if (S_ISREG(info.st_mode)) {
    // What is left of it: standard input may have been read from before.
    const off_t at = lseek(fd, 0, SEEK_CUR);
    const off_t left = info.st_size - (at > 0 ? at : 0);
    if (left > 0 && static_cast<std::size_t>(left) > max_bytes) too_large(name, max_bytes, what);
    if (left > 0) contents.reserve(static_cast<std::size_t>(left) + 1);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever passed it: wait until it can be read.
      struct pollfd ready = {fd, POLLIN, 0};
      if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (n < 0) throw PortraitError(system_error(name, "cannot read") + "; " + advice);
    if (n == 0) break;
    const std::size_t size = contents.size() + static_cast<std::size_t>(n);
    if (size > max_bytes) too_large(name, max_bytes, what);
    // Growing by doubling, but never past the limit: a stream of zeros costs no more than it.
    if (size > contents.capacity()) {
      contents.reserve(std::min(std::max(2 * contents.capacity(), size), max_bytes));
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return contents;
}

}  // namespace

std::string read_file(const std::string& path, std::size_t max_bytes, const std::string& what) {
  // Not blocking on open: a named pipe without a writer reads as empty instead of waiting.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw PortraitError(system_error(path, "cannot read") + "; check the path");
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return read_descriptor(fd, path, max_bytes, what, "check the file");
}

std::string read_standard_input(std::size_t max_bytes, const std::string& what) {
  return read_descriptor(STDIN_FILENO, kStandardInputName, max_bytes, what,
                         "give the picture on standard input, or name its file");
}

std::string output_target(const std::string& path) {
  std::string target = path;
  for (int links = 0;; ++links) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    if (links == 40) {
      throw PortraitError(path + ": too many symbolic links to follow; name the file itself");
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) {
      throw PortraitError(system_error(path, "cannot follow the symbolic link") +
                          "; name the file itself");
    }
    const std::string to(link, static_cast<std::size_t>(n));
    target = to[0] == '/' ? to : directory_of(target) + to;
  }
}

void check_output(const std::string& path, const std::vector<InputFile>& inputs) {
  const std::string target = output_target(path);
  struct stat info;
  if (stat(target.c_str(), &info) != 0) return;
  if (!S_ISREG(info.st_mode)) {
    throw PortraitError(path + ": is " + kind_of(info.st_mode) +
                        ", not a file the program can replace; name a file, or - for standard "
                        "output");
  }
  for (const InputFile& input : inputs) {
    struct stat read;
    if (stat(input.path.c_str(), &read) == 0 && read.st_dev == info.st_dev &&
        read.st_ino == info.st_ino) {
      throw PortraitError(path + ": is " + input.what + " " + input.path +
                          " itself, which writing would destroy; name another output file");
    }
  }
}

void write_file_atomically(const std::string& path, const std::string& contents,
                           const std::vector<InputFile>& inputs) {
  check_output(path, inputs);
  const std::string target = output_target(path);
  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  std::string temp = temporary_name(target);
  RemovedOnSignal removed;
  int fd;
  {
    SignalsHeld held;
    fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd >= 0) removed.set(temp);
  }
  if (fd < 0) {
    const std::string dir = directory_of(target).empty() ? "." : directory_of(target);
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
  if (replacing) {
    keep_mode_and_owner(fd, old);
  } else {
    fchmod(fd, 0644 & ~current_umask());
  }
  if (fsync(fd) != 0 || close(fd) != 0) {
    const std::string message = system_error(path, "cannot write");
    unlink(temp.c_str());
    throw PortraitError(message + "; free some space and try again");
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string message = system_error(path, "cannot replace");
    unlink(temp.c_str());
    throw PortraitError(message + "; check that it is writable");
  }
}

}  // namespace portrait
