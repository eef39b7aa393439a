// What nothing handed to portrait may do: hang it, crash it, exhaust the machine, or change a
// file other than the program's. Each case runs under a time limit and, but in sanitizer
// builds (which cannot run under one), a limit on its address space.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "decode_process.h"
#include "file_io.h"
#include "image_writer_for_tests.h"
#include "process.h"
#include "support/selfportrait.h"

extern char** environ;

namespace portrait {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The limits each run of portrait gets: killed after this many seconds, and refused memory
// past this many kilobytes of address space.
constexpr int kSecondsAllowed = 120;
constexpr long kKilobytesAllowed = 2L << 20;

const std::string kPicture = sp::tools().source_dir + "/pictures/hourglass.txt";

// Runs portrait with `args` in `dir`, under the limits.
Outcome limited_portrait(const std::string& dir, const std::vector<std::string>& args,
                         long kilobytes = kKilobytesAllowed) {
  Command command;
  const std::string memory = kSanitized ? "" : "ulimit -v " + std::to_string(kilobytes) + " && ";
  command.argv = {"sh", "-c",
                  "cd \"$0\" && " + memory + "exec timeout -s KILL " +
                      std::to_string(kSecondsAllowed) + " \"$@\"",
                  dir, sp::tools().portrait};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  return run(command);
}

// Every entry under `dir` with its kind, mode, size, time of change and link target, one a
// line, but for those named in `changing`.
std::string snapshot(const std::string& dir, const std::vector<std::string>& changing) {
  const Outcome found = run_process(
      {"sh", "-c", "cd \"$0\" && find . -mindepth 1 -printf '%p %y %m %s %T@ %l\\n' | sort", dir});
  std::istringstream lines(found.out);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    bool skip = false;
    for (const std::string& name : changing) skip |= line.rfind("./" + name + " ", 0) == 0;
    if (!skip) kept += line + "\n";
  }
  return kept;
}

mode_t mode_of(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Builds `file` in `dir` under the limits and expects it refused: status 2, one line that
// begins with what it says of the file, and no program written.
void expect_refused_in_one_line(const std::string& dir, const std::string& file,
                                const std::string& message) {
  const Outcome result = limited_portrait(dir, {file, "-o", "out.cpp"});
  EXPECT_EQ(result.exit_status, 2) << file << ": " << result.err;
  EXPECT_EQ(result.err.rfind("portrait: " + file + ": " + message, 0), 0u)
      << file << ": " << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << file << ": " << result.err;
  EXPECT_NE(access((dir + "/out.cpp").c_str(), F_OK), 0) << file;
}

TEST(HostileInput, EndsInTimeWithOneLineAndChangesNothingButTheOutput) {
  sp::Scratch scratch("hostile");
  const std::string dir = scratch.path();
  const std::string program = read_file(sp::tools().source_dir + "/selfportrait.cpp");
  // The files the cases are given.
  std::string wide;
  for (int row = 0; row < 1000; ++row) wide += std::string(2000, '#') + "\n";
  write_file_atomically(dir + "/wide.txt", wide);
  write_file_atomically(dir + "/picture.txt", read_file(kPicture));
  write_file_atomically(dir + "/logic.inc",
                        read_file(sp::tools().source_dir + "/program/selfportrait_logic.inc"));
  write_file_atomically(dir + "/precious.cpp", "precious");
  write_file_atomically(dir + "/private.cpp", "private");
  chmod((dir + "/private.cpp").c_str(), 0600);
  { std::ofstream(dir + "/sparse.bin"); }
  ASSERT_EQ(truncate((dir + "/sparse.bin").c_str(), 1L << 30), 0);  // 1 GB, none of it on disk
  ASSERT_EQ(link((dir + "/picture.txt").c_str(), (dir + "/hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("picture.txt", (dir + "/soft.txt").c_str()), 0);
  ASSERT_EQ(symlink("precious.cpp", (dir + "/link.cpp").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  mkdir((dir + "/sub").c_str(), 0755);
  const std::string longest(254, 'n');

  const struct {
    std::vector<std::string> args;
    int exit_status;
    std::string message;            // on standard error; "" for none
    std::vector<std::string> made;  // what the run may make or change
  } cases[] = {
      {{"/dev/zero", "-o", "out.cpp"},
       2,
       "/dev/zero: larger than the 256 MB a picture may have",
       {}},
      {{"picture.txt", "--logic", "/dev/zero", "-o", "out.cpp"},
       2,
       "/dev/zero: larger than the 1 MB the logic may have",
       {}},
      {{"sparse.bin", "-o", "out.cpp"}, 2, "sparse.bin: larger than the 256 MB", {}},
      {{"wide.txt", "--width", "80", "-o", "out.cpp"},
       2,
       "wide.txt:525:1: the picture is larger than",
       {}},
      {{"fifo", "-o", "out.cpp"}, 2, "fifo: the file is empty", {}},
      {{"picture.txt", "-o", "picture.txt"},
       2,
       "picture.txt: is the picture picture.txt itself",
       {}},
      {{"picture.txt", "-o", "hard.txt"}, 2, "hard.txt: is the picture picture.txt itself", {}},
      {{"soft.txt", "-o", "picture.txt"}, 2, "picture.txt: is the picture soft.txt itself", {}},
      {{"picture.txt", "--logic", "logic.inc", "-o", "logic.inc"},
       2,
       "logic.inc: is the logic logic.inc itself",
       {}},
      {{"picture.txt", "-o", "fifo"}, 2, "fifo: is a named pipe, not a file the program can", {}},
      {{"picture.txt", "-o", "sub"}, 2, "sub: is a directory", {}},
      {{"picture.txt", "-o", longest, "--time", "2"}, 0, "", {longest}},
      {{"picture.txt", "-o", "private.cpp", "--time", "2"}, 0, "", {"private.cpp"}},
      {{"picture.txt", "-o", "link.cpp", "--time", "2"}, 0, "", {"precious.cpp"}},
  };
  for (const auto& c : cases) {
    const std::string name = c.args[0] + " " + c.args[1] + " " + c.args[2];
    const std::string before = snapshot(dir, c.made);
    const Outcome result = limited_portrait(dir, c.args);
    EXPECT_EQ(result.exit_status, c.exit_status) << name << ": " << result.err;
    if (c.message.empty()) {
      EXPECT_EQ(result.err, "") << name;
    } else {
      EXPECT_EQ(result.err.rfind("portrait: " + c.message, 0), 0u) << name << ": " << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << name << ": " << result.err;
    }
    EXPECT_EQ(snapshot(dir, c.made), before) << name;
    for (const std::string& made : c.made) {
      EXPECT_EQ(read_file(dir + "/" + made), program) << name;
    }
  }
  // What was replaced kept its mode; the link is still a link.
  EXPECT_EQ(mode_of(dir + "/private.cpp"), 0600u);
  struct stat info;
  ASSERT_EQ(lstat((dir + "/link.cpp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // A device is refused too; tried only where a fault could not replace it.
  if (geteuid() != 0) {
    const Outcome device = limited_portrait(dir, {"picture.txt", "-o", "/dev/null"});
    EXPECT_EQ(device.exit_status, 2);
    EXPECT_EQ(device.err,
              "portrait: /dev/null: is a device, not a file the program can replace; name a "
              "file, or - for standard output\n");
  }
}

// Pictures a few hundred bytes or KB long that would take minutes, crash the image library or
// take gigabytes to decode: each is decoded in a child that is stopped, and reported in one line.
TEST(HostileInput, ImagesThatWouldHangCrashOrExhaustItEndInOneLine) {
  sp::Scratch scratch("hostile");
  const std::string dir = scratch.path();
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  write_file_atomically(dir + "/turbulence.svg",
                        svg +
                            "width=\"1000\" height=\"1000\"><filter id=\"f\"><feTurbulence "
                            "baseFrequency=\"0.01\" numOctaves=\"10000\"/></filter><rect "
                            "width=\"1000\" height=\"1000\" filter=\"url(#f)\"/></svg>");
  std::string kernel;
  for (int i = 0; i < 30 * 30; ++i) kernel += "1 ";
  write_file_atomically(dir + "/convolve.svg",
                        svg +
                            "width=\"100\" height=\"100\"><filter id=\"f\"><feConvolveMatrix "
                            "order=\"30\" kernelMatrix=\"" +
                            kernel +
                            "\"/></filter><rect width=\"100\" height=\"100\" "
                            "filter=\"url(#f)\"/></svg>");
  write_file_atomically(dir + "/vast.svg",
                        svg +
                            "width=\"10000000\" height=\"10000000\"><rect width=\"10000000\" "
                            "height=\"10000000\" fill=\"#888\"/></svg>");
  write_file_atomically(dir + "/interlaced.png", blank_interlaced_png(10000, 10000));
  const std::string seconds = std::to_string(kDecodeSeconds) + " s";
  const std::string megabytes = std::to_string(kDecodeMegabytes) + " MB";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"turbulence.svg", "the SVG took more than " + seconds + " to decode; "},
      {"convolve.svg", "the SVG made the image library crash (SIGABRT); "},
      {"vast.svg", "the SVG needs more memory to decode than the " + megabytes + " allowed; "},
      {"interlaced.png",
       "the image needs more memory to decode than the " + megabytes + " allowed; "},
  };
  for (const auto& c : cases) {
    expect_refused_in_one_line(dir, c.file, c.message);
  }
  // Our netpbm reader shrinks a row at a time: a 8192x8192 bitmap, 720 MB decoded whole, is
  // built within a tenth of that.
  write_file_atomically(dir + "/vast.pbm", "P4 8192 8192\n" + std::string(8192 / 8 * 8192, '\0'));
  const Outcome bitmap =
      limited_portrait(dir, {"vast.pbm", "-o", "out.cpp", "--time", "2"}, kKilobytesAllowed / 8);
  EXPECT_EQ(bitmap.exit_status, 0) << bitmap.err;
}

// A JPEG cut short, garbled or claiming more pixels than allowed ends in the one line libvips'
// reading gives, whether it is baseline or progressive: libjpeg's own reading of a plain JPEG
// leaves every such file to it.
TEST(HostileInput, DamagedJpegsEndInOneLine) {
  sp::Scratch scratch("hostile-jpeg");
  const std::string dir = scratch.path();
  TestPixels texture;
  texture.width = 64;
  texture.height = 48;
  texture.bands = 3;
  for (int i = 0; i < 64 * 48 * 3; ++i)
    texture.samples.push_back(static_cast<std::uint8_t>(i * 37));
  const std::string baseline = encode_image(texture, ".jpg[Q=90]");
  const std::string progressive = encode_image(texture, ".jpg[Q=90,interlace]");
  // The frame's height and width set to 60000, past any limit on its pixels.
  std::string vast = progressive;
  const std::size_t frame = vast.find("\xff\xc2");
  ASSERT_NE(frame, std::string::npos);
  for (std::size_t at : {frame + 5, frame + 7}) {
    vast[at] = static_cast<char>(60000 >> 8);
    vast[at + 1] = static_cast<char>(60000 & 0xff);
  }
  // Every seventh byte of the first scan's data made a marker's first byte.
  std::string garbled = progressive;
  for (std::size_t at = garbled.find("\xff\xda") + 20; at + 2 < garbled.size(); at += 7) {
    garbled[at] = static_cast<char>(0xff);
  }
  const std::string unreadable = "the JPEG data cannot be read (";
  const struct {
    std::string file, bytes, message;
  } cases[] = {
      {"cut-baseline.jpg", baseline.substr(0, baseline.size() / 2), unreadable},
      {"cut-progressive.jpg", progressive.substr(0, progressive.size() / 2), unreadable},
      {"garbled-progressive.jpg", garbled, unreadable},
      {"vast-progressive.jpg", vast, "the JPEG claims 60000x60000 pixels, more than the "},
  };
  for (const auto& c : cases) {
    write_file_atomically(dir + "/" + c.file, c.bytes);
    expect_refused_in_one_line(dir, c.file, c.message);
  }
}

// Whether the process `pid` has ended (gone, or only waiting to be collected).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return !(stat >> pid_field >> name >> state) || state == "Z" || state == "X";
}

// Starts portrait with `args` and `env` added to this process's environment; its output goes
// to /dev/null.
pid_t start_portrait(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {sp::tools().portrait}, envp = env;
  argv.insert(argv.end(), args.begin(), args.end());
  for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
  std::vector<char*> argv_pointers, envp_pointers;
  for (std::string& arg : argv) argv_pointers.push_back(&arg[0]);
  for (std::string& entry : envp) envp_pointers.push_back(&entry[0]);
  argv_pointers.push_back(nullptr);
  envp_pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argv_pointers.data(), envp_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A signal that ends portrait during --check takes the check's directory, and the compiler
// with all its children, with it.
TEST(HostileInput, ASignalDuringCheckLeavesNoDirectoryAndNoCompiler) {
  sp::Scratch scratch("hostile");
  const std::string dir = scratch.path(), tmp = dir + "/tmp", pids = dir + "/pids";
  mkdir(tmp.c_str(), 0755);
  // A compiler that never finishes, and tells the numbers of itself and of its child.
  const std::string compiler = dir + "/slow-cc";
  write_file_atomically(compiler,
                        "#!/bin/sh\n"
                        "sleep 300 &\n"
                        "echo $$ $! > \"$0.pids\"\n"
                        "mv \"$0.pids\" \"" +
                            pids +
                            "\"\n"
                            "wait\n");
  chmod(compiler.c_str(), 0755);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    unlink(pids.c_str());
    // CXX in words, as a user with a wrapper gives it.
    const pid_t pid = start_portrait({kPicture, "--check", "-o", dir + "/out.cpp"},
                                     {"CXX=env " + compiler, "TMPDIR=" + tmp});
    ASSERT_GT(pid, 0);
    // A limit against a hang, not a measure.
    for (int tries = 0; tries < 6000 && access(pids.c_str(), F_OK) != 0; ++tries) usleep(10000);
    pid_t shell = 0, sleeper = 0;
    std::ifstream(pids) >> shell >> sleeper;
    ASSERT_GT(sleeper, 0) << "the compiler did not start";
    EXPECT_EQ(run_process({"sh", "-c", "ls \"$0\" | grep -c '^portrait_check_'", tmp}).out, "1\n")
        << "the check's directory is in TMPDIR";
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << signal_number << ": " << status;
    EXPECT_EQ(run_process({"ls", "-A", tmp}).out, "") << signal_number;
    for (int tries = 0; tries < 1000 && !(ended(shell) && ended(sleeper)); ++tries) usleep(10000);
    EXPECT_TRUE(ended(shell)) << signal_number;
    EXPECT_TRUE(ended(sleeper)) << signal_number;
    if (!ended(sleeper)) kill(sleeper, SIGKILL);
    if (!ended(shell)) kill(shell, SIGKILL);
  }
  EXPECT_EQ(access((dir + "/out.cpp").c_str(), F_OK), -1) << "nothing was written";
}

}  // namespace
}  // namespace portrait
