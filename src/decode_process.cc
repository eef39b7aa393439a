#include "decode_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <utility>

#include "error.h"

namespace portrait {

namespace {

constexpr char kMagic[4] = {'P', 'D', 'E', 'C'};
constexpr char kResult = 'R', kFailure = 'F';
constexpr std::size_t kHeaderBytes = sizeof kMagic + 1 + 8;
// The longest failure message a child may send: one line.
constexpr std::size_t kMaxMessageBytes = 4096;
// How often the parent looks at the child's memory and the clock, in milliseconds.
constexpr int kWatchMilliseconds = 50;
// The bytes the pipe from the child holds, asked for (Linux gives 64 KB unless asked): a large
// image passes in a few reads, not a parent and a child woken by turns for each 64 KB.
constexpr int kPipeBytes = 1 << 20;

// The header of an answer of this kind whose payload is `length` bytes.
std::string frame_header(char kind, std::uint64_t length) {
  std::string header(kMagic, sizeof kMagic);
  header += kind;
  for (int i = 0; i < 8; ++i) header += static_cast<char>((length >> (8 * i)) & 0xff);
  return header;
}

// The payload's length a framed answer's header gives; the header must be whole.
std::uint64_t answer_length(const std::string& answer) {
  std::uint64_t length = 0;
  for (int i = 0; i < 8; ++i) {
    length |= std::uint64_t{static_cast<unsigned char>(answer[sizeof kMagic + 1 + i])} << (8 * i);
  }
  return length;
}

// The header and payload of one answer.
std::string frame(char kind, const std::string& payload) {
  return frame_header(kind, payload.size()) + payload;
}

// The payload of a failure: the message's first line, cut to the longest a child may send.
std::string failure_payload(const std::string& message) {
  std::string line = message.substr(0, std::min(message.find('\n'), kMaxMessageBytes));
  if (line.empty()) line = "the decoding failed, and gave no reason";
  return line;
}

// Throws the error for a child whose answer cannot be trusted.
[[noreturn]] void fail_answer(const std::string& path, const std::string& what) {
  throw PortraitError(path + ": the decoding process sent back " + what +
                      "; this is a fault in the builder: report it, with the file");
}

// Resident bytes of the process pid, from /proc, or 0 when it cannot be read.
std::int64_t resident_bytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::int64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

// Writes all of the size bytes at data to fd, giving up on an error.
void write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// The child's side: quiet, tied to its parent, runs the work and sends its answer.
[[noreturn]] void be_child(int fd, pid_t parent, const std::function<PiecedAnswer()>& work) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
  }
  // The header and the payload are written apart, so that a large result is never copied.
  PiecedAnswer answer;
  std::string failure;
  char kind = kResult;
  try {
    answer = work();
  } catch (const PortraitError& error) {
    kind = kFailure;
    failure = failure_payload(error.what());
  } catch (const std::bad_alloc&) {
    _exit(3);  // read by the parent as out of memory
  } catch (const std::exception& error) {
    kind = kFailure;
    failure = failure_payload(std::string("the image library failed (") + error.what() + ")");
  }
  const std::string header = frame_header(kind, kind == kResult ? answer.size : failure.size());
  write_all(fd, header.data(), header.size());
  if (kind == kResult && answer.write) {
    answer.write([fd](const char* data, std::size_t size) { write_all(fd, data, size); });
  } else {
    write_all(fd, failure.data(), failure.size());
  }
  _exit(0);
}

// Name of a signal for messages, e.g. "SIGSEGV".
std::string signal_name(int signal_number) {
  switch (signal_number) {
    case SIGABRT:
      return "SIGABRT";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGKILL:
      return "SIGKILL";
    default:
      return "signal " + std::to_string(signal_number);
  }
}

// Owns the child until it is collected: killed and waited for when the parent gives up on it.
struct ChildProcess {
  pid_t pid = -1;
  int fd = -1;
  bool collected = false;
  int status = 0;
  ~ChildProcess() {
    if (fd >= 0) close(fd);
    if (pid > 0 && !collected) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  // Collects the child if it has ended; true once it has.
  bool reap() {
    if (!collected) collected = waitpid(pid, &status, WNOHANG) == pid;
    return collected;
  }
};

}  // namespace

bool can_decode_in_child() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count == 1;
}

std::string frame_result(const std::string& result) { return frame(kResult, result); }

std::string frame_failure(const std::string& message) {
  return frame(kFailure, failure_payload(message));
}

std::string unframe_answer(std::string answer, const std::string& path) {
  if (answer.empty()) fail_answer(path, "nothing");
  if (answer.size() < kHeaderBytes) fail_answer(path, "an answer cut short");
  if (answer.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    fail_answer(path, "a damaged answer");
  }
  const char kind = answer[sizeof kMagic];
  const std::uint64_t length = answer_length(answer);
  if (length > answer.size() - kHeaderBytes) fail_answer(path, "an answer cut short");
  if (length < answer.size() - kHeaderBytes) fail_answer(path, "more than its answer");
  // Moved down in place: a large image is not copied to new memory.
  std::string payload = std::move(answer);
  payload.erase(0, kHeaderBytes);
  if (kind == kResult) return payload;
  if (kind != kFailure || payload.empty() || payload.size() > kMaxMessageBytes ||
      payload.find('\n') != std::string::npos) {
    fail_answer(path, "a damaged answer");
  }
  throw PortraitError(payload);
}

std::string run_decode_process(const std::function<std::string()>& work, const std::string& path,
                               const std::string& what, const DecodeLimits& limits) {
  return run_decode_process(
      [&work] {
        auto bytes = std::make_shared<const std::string>(work());
        return PiecedAnswer{bytes->size(),
                            [bytes](const AnswerSink& put) { put(bytes->data(), bytes->size()); }};
      },
      path, what, limits);
}

std::string run_decode_process(const std::function<PiecedAnswer()>& work, const std::string& path,
                               const std::string& what, const DecodeLimits& limits) {
  const std::string advice = "; it may be made to do harm: convert it to PNG at the size you need";
  const std::int64_t shared_at_start = resident_bytes(getpid());
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw PortraitError(path + ": cannot make a pipe for decoding (" + std::strerror(errno) +
                        "); free some file descriptors and try again");
  }
  fcntl(pipe_fds[1], F_SETPIPE_SZ, kPipeBytes);  // where it cannot, the pipe as it is
  ChildProcess child;
  const pid_t parent = getpid();
  child.pid = fork();
  if (child.pid == 0) {
    close(pipe_fds[0]);
    be_child(pipe_fds[1], parent, work);
  }
  close(pipe_fds[1]);
  child.fd = pipe_fds[0];
  if (child.pid < 0) {
    throw PortraitError(path + ": cannot start a process to decode it (" + std::strerror(errno) +
                        "); free some memory or processes and try again");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  const std::int64_t allowed = std::int64_t{limits.megabytes} << 20;
  const std::string too_much_memory = path + ": " + what +
                                      " needs more memory to decode than the " +
                                      std::to_string(limits.megabytes) + " MB allowed" + advice;
  std::string answer;
  bool open = true;
  // Left unset, so that only the pages a read fills are touched.
  const std::size_t buffer_bytes =
      std::min<std::size_t>(kPipeBytes, limits.max_answer_bytes + kHeaderBytes + kMaxMessageBytes);
  const std::unique_ptr<char[]> buffer(new char[buffer_bytes]);
  auto next_watch = std::chrono::steady_clock::now();
  while (open || !child.reap()) {
    if (open) {
      pollfd ready = {child.fd, POLLIN, 0};
      if (poll(&ready, 1, kWatchMilliseconds) > 0) {
        const ssize_t got = read(child.fd, buffer.get(), buffer_bytes);
        if (got > 0) {
          const bool had_header = answer.size() >= kHeaderBytes;
          answer.append(buffer.get(), static_cast<std::size_t>(got));
          if (answer.size() > limits.max_answer_bytes + kHeaderBytes) {
            fail_answer(path, "more than the " + std::to_string(limits.max_answer_bytes) +
                                  " bytes an image may take");
          }
          // Room for the whole answer its header announces, within what it may take, made once.
          if (!had_header && answer.size() >= kHeaderBytes) {
            answer.reserve(kHeaderBytes + static_cast<std::size_t>(std::min<std::uint64_t>(
                                              answer_length(answer), limits.max_answer_bytes)));
          }
        } else if (got == 0 || errno != EINTR) {
          open = false;
        }
      }
    } else {
      usleep(100);  // the child ends as it closes its end, soon after: looked for often
    }
    // The child's memory is looked at once a watch, not at every read of its answer.
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_watch) {
      next_watch = now + std::chrono::milliseconds(kWatchMilliseconds);
      if (!child.collected && resident_bytes(child.pid) - shared_at_start > allowed) {
        throw PortraitError(too_much_memory);
      }
    }
    if (now > deadline && !child.reap()) {
      throw PortraitError(path + ": " + what + " took more than " + std::to_string(limits.seconds) +
                          " s to decode" + advice);
    }
  }
  if (WIFSIGNALED(child.status)) {
    throw PortraitError(path + ": " + what + " made the image library crash (" +
                        signal_name(WTERMSIG(child.status)) +
                        "); the file may be damaged or made to do harm: re-save it, or convert "
                        "it to PNG");
  }
  if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == 3) {
    throw PortraitError(too_much_memory);
  }
  return unframe_answer(std::move(answer), path);
}

}  // namespace portrait
