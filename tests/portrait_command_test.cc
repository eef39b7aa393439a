// The command line, run as a user runs it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "file_io.h"
#include "image_writer_for_tests.h"
#include "process.h"
#include "support/selfportrait.h"

namespace portrait {
namespace {

// Runs portrait with `args` and `env`, its output and errors kept apart.
Outcome portrait(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  Command command;
  command.argv = {sp::tools().portrait};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.env = env;
  return run(command);
}

// Runs portrait in `dir`, with `env` added, its output and errors kept apart.
Outcome portrait_in(const std::string& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}, Stream out = Stream::kCapture) {
  Command command;
  command.argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir, sp::tools().portrait};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.env = env;
  command.out = out;
  return run(command);
}

const std::string kSource = sp::tools().source_dir;
const std::string kPicture = kSource + "/pictures/hourglass.txt";

TEST(Command, WritesTheProgramAndIsReproducible) {
  sp::Scratch dir("command");
  const std::string out = dir.path() + "/out.cpp";
  ASSERT_EQ(portrait({kPicture, "-o", out, "--time", "2"}).exit_status, 0);
  EXPECT_EQ(read_file(out), read_file(kSource + "/selfportrait.cpp"));
}

TEST(Command, RefusesBadInputWithOneLineAndWritesNothing) {
  sp::Scratch dir("command");
  const std::string out = dir.path() + "/out.cpp";
  write_file_atomically(dir.path() + "/small.txt", "....\n .. \n");
  const std::string moon = kSource + "/examples/moon.pgm";
  write_file_atomically(dir.path() + "/control.txt", "##\n#\x01#\n");
  write_file_atomically(out, "precious");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{dir.path() + "/missing.txt", "-o", out}, "missing.txt: cannot read"},
      {{dir.path(), "-o", out}, "is a directory"},
      {{dir.path() + "/small.txt", "-o", out}, "code cells"},
      {{moon, "-o", out, "--max-width", "16"}, "within 16 columns"},
      {{moon, "-o", out, "--max-width", "wide"}, "--max-width wants"},
      {{dir.path() + "/control.txt", "-o", out}, "control.txt:2:2: byte 0x01"},
      {{kPicture, "-o", out, "--time", "soon"}, "--time wants"},
      {{"-o", out}, "name a PICTURE"},
      {{kPicture, kPicture, "-o", out}, "only one PICTURE"},
      {{"--", kPicture, "-o", out}, "'-o' is a second one"},
      {{kPicture, "-o", out, "--width"}, "--width needs a value"},
      {{kPicture, "-o", out, "--invert=yes"}, "--invert takes no value"},
      {{kPicture, "-o", out, "--logic", dir.path() + "/none.inc"}, "none.inc: cannot read"},
      {{kPicture, "-o", out, "--frobnicate"}, "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    const Outcome result = portrait(c.args);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(read_file(out), "precious") << c.message;
  }
  // Nothing half-written is left beside the output.
  EXPECT_EQ(run_process({"ls", "-A", dir.path()}).out, "control.txt\nout.cpp\nsmall.txt\n");
}

TEST(Command, ScalesATextPictureTooSmallAsDrawn) {
  sp::Scratch dir("command");
  std::string small;
  for (int row = 0; row < 8; ++row) {
    small +=
        std::string(8, '#') + (row > 2 && row < 6 ? "...." : "####") + std::string(8, '#') + "\n";
  }
  write_file_atomically(dir.path() + "/small.txt", small);
  const Outcome result =
      portrait({dir.path() + "/small.txt", "-o", dir.path() + "/out.cpp", "--time", "2"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("too few code cells as drawn; scaled to"), std::string::npos);
  const std::string program = read_file(dir.path() + "/out.cpp");
  std::size_t widest = 0, begin = 0;
  for (std::size_t end; (end = program.find('\n', begin)) != std::string::npos; begin = end + 1) {
    widest = std::max(widest, end - begin);
  }
  EXPECT_LE(widest, 80u);
  EXPECT_GT(widest, 40u);
}

// An RGBA PNG file whose pixel (x, y) is paint(x, y), as {red, green, blue, alpha}.
std::string rgba_png(int width, int height,
                     const std::function<std::array<int, 4>(int x, int y)>& paint) {
  TestPixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.bands = 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int sample : paint(x, y)) pixels.samples.push_back(static_cast<std::uint8_t>(sample));
    }
  }
  return encode_image(pixels, ".png");
}

bool in_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

// Pictures a user has that the builder used to refuse, or drew past recognition: each builds
// with default options, at most 160 columns wide (less where given), and says what it did to
// make the picture hold the program when it did anything.
TEST(Command, BuildsPicturesOnceRefused) {
  sp::Scratch dir("command");
  const std::array<int, 4> white{255, 255, 255, 255}, clear{0, 0, 0, 0};
  const struct {
    const char* name;
    std::string png;
    std::size_t widest;
    const char* note;  // on standard error, or "" for none
  } cases[] = {
      // An orange crab on white: all of it a middle tone by lightness, once fill. As code, an
      // ellipse holds the program at about 94 columns.
      {"crab.png",
       rgba_png(300, 200,
                [&](int x, int y) {
                  return in_ellipse(x, y, 150, 100, 120, 70) ? std::array<int, 4>{235, 120, 40, 255}
                                                             : white;
                }),
       100, ""},
      // A light-blue folder with a darker house on it, on transparency.
      {"folder.png",
       rgba_png(64, 48,
                [&](int x, int y) {
                  if (x < 2 || x >= 62 || y < 4 || y >= 44) return clear;
                  return x >= 24 && x < 40 && y >= 16 && y < 36
                             ? std::array<int, 4>{40, 80, 160, 255}
                             : std::array<int, 4>{150, 190, 230, 255};
                }),
       160, ""},
      // A logo 2.7 times as wide as tall, in thin dark letters.
      {"logo.png",
       rgba_png(540, 200,
                [&](int x, int y) {
                  const bool letter = y > 40 && y < 160 && x > 20 && x < 520 && x % 60 < 8;
                  const bool bar = (y > 40 && y < 48) && x > 20 && x < 520;
                  return letter || bar ? std::array<int, 4>{20, 20, 60, 255} : white;
                }),
       160, "a plate of code"},
      // A circle drawn in a line of one pixel.
      {"ring.png",
       rgba_png(400, 400,
                [&](int x, int y) {
                  const bool line = std::abs(std::hypot(x - 199.5, y - 199.5) - 180) < 0.6;
                  return line ? std::array<int, 4>{0, 0, 0, 255} : white;
                }),
       160, ""},
  };
  for (const auto& c : cases) {
    const std::string picture = dir.path() + "/" + c.name, out = picture + ".cpp";
    write_file_atomically(picture, c.png);
    const Outcome result = portrait({picture, "-o", out, "--time", "2"});
    ASSERT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
    if (*c.note) {
      EXPECT_NE(result.err.find(c.note), std::string::npos) << c.name << ": " << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << c.name << ": one line";
    } else {
      EXPECT_EQ(result.err, "") << c.name;
    }
    const std::string program = read_file(out);
    std::size_t widest = 0, begin = 0;
    for (std::size_t end; (end = program.find('\n', begin)) != std::string::npos; begin = end + 1) {
      widest = std::max(widest, end - begin);
    }
    EXPECT_LE(widest, c.widest) << c.name;
  }
}

// --check builds the program as C++ with $CXX and as C with $CC; a compiler
// that fails is reported by name and language.
TEST(Command, CheckBuildsTheProgramAsCxxAndAsC) {
  const sp::Tools& tools = sp::tools();
  SP_NEED(tools.gxx, "g++");
  SP_NEED(tools.gcc, "gcc");
  SP_NEED(tools.clangxx, "clang++");
  SP_NEED(tools.clang, "clang");
  sp::Scratch dir("command");
  const std::string out = dir.path() + "/out.cpp";
  const struct {
    std::string cxx, cc;
    int exit_status;
    const char* message;
  } cases[] = {
      {tools.gxx, tools.gcc, 0, ""},
      {tools.clangxx, tools.clang, 0, ""},
      // Split into words, as a wrapper (ccache g++) is given.
      {"env " + tools.gxx, " env\t" + tools.gcc + " ", 0, ""},
      {"env false", tools.gcc, 1, "env false could not build the program"},
      {tools.gxx, "false", 1, "false (as C) could not build the program"},
      {"false", tools.gcc, 1, "false could not build the program"},
  };
  for (const auto& c : cases) {
    const Outcome result =
        portrait({kPicture, "-o", out, "--time", "2", "--check"}, {"CXX=" + c.cxx, "CC=" + c.cc});
    EXPECT_EQ(result.exit_status, c.exit_status) << c.cxx << " " << c.cc << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// A dark disc on a white ground, side x side pixels, with `bands` channels (1 grey, 3 RGB).
TestPixels disc(int side, int bands) {
  TestPixels pixels;
  pixels.width = pixels.height = side;
  pixels.bands = bands;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double r = std::hypot(x - side / 2.0, y - side / 2.0) / (side / 2.0);
      const std::uint8_t grey = r < 0.9 ? 20 : 255;
      for (int band = 0; band < bands; ++band) pixels.samples.push_back(grey);
    }
  }
  return pixels;
}

const char kDiscSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\" width=\"20\" height=\"20\">"
    "<circle cx=\"10\" cy=\"10\" r=\"9\" fill=\"#141414\"/></svg>\n";

TEST(Command, ReadsEveryFormatByContentWhateverItsName) {
  sp::Scratch dir("command");
  const struct {
    std::string bytes;
    const char* name;
  } cases[] = {
      {encode_image(disc(300, 1), ".png"), "disc.txt"},
      {encode_image(disc(300, 3), ".jpg"), "disc.png"},
      {encode_image(disc(300, 3), ".gif"), "disc"},
      {encode_image(disc(300, 3), ".webp"), "disc.jpg"},
      {encode_image(disc(300, 1), ".tif"), "disc.tif"},
      {encode_image(disc(300, 3), ".avif"), "disc.heic"},
      {kDiscSvg, "disc.svg.png"},
  };
  std::string first;
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/" + c.name;
    write_file_atomically(path, c.bytes);
    const Outcome result = portrait({path, "-o", dir.path() + "/out.cpp", "--time", "2"});
    EXPECT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
    // The same disc in every format: about the same program, in about the same shape.
    const std::string program = read_file(dir.path() + "/out.cpp");
    if (first.empty()) first = program;
    EXPECT_NEAR(std::count(program.begin(), program.end(), '\n'),
                std::count(first.begin(), first.end(), '\n'), 3)
        << c.name;
  }
}

// A TCP port on the loopback that counts whether anyone connected to it.
struct Listener {
  int socket_fd = -1;
  int port = 0;
  Listener() {
    socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size);
    listen(socket_fd, 4);
    getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(socket_fd); }
  bool connected() const {
    const int peer = accept(socket_fd, nullptr, nullptr);
    if (peer >= 0) close(peer);
    return peer >= 0;
  }
};

TEST(Command, RefusesHostilePicturesWithOneLineAndWritesNothing) {
  sp::Scratch dir("command");
  Listener listener;
  ASSERT_GT(listener.port, 0);
  const std::string out = dir.path() + "/out.cpp";
  write_file_atomically(out, "precious");
  write_file_atomically(dir.path() + "/black.png", encode_image(disc(300, 1), ".png"));

  std::string huge = encode_image(disc(8, 1), ".png").substr(0, 33);
  const std::string big_side = std::string("\x00\x01\x86\xa0", 4);  // 100000
  huge.replace(16, 4, big_side);
  huge.replace(20, 4, big_side);
  // The header chunk's checksum, recomputed over its type and data.
  std::uint32_t crc = 0xffffffff;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(huge[i]);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  crc ^= 0xffffffff;
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  huge += std::string("\x00\x00\x00\x10IDAT\x78\x9c", 10);

  std::string nested = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  for (char name = 'b'; name <= 'k'; ++name) {
    nested += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) nested += std::string("&") + static_cast<char>(name - 1) + ";";
    nested += "\">\n";
  }
  nested +=
      "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
      "<circle cx=\"10\" cy=\"10\" r=\"9\"/><text>&k;</text></svg>\n";
  const std::string address = "http://127.0.0.1:" + std::to_string(listener.port) + "/disc.png";
  auto outside_svg = [](const std::string& href) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " width=\"20\" height=\"20\"><circle cx=\"10\" cy=\"10\" r=\"9\"/>"
           "<image xlink:href=\"" +
           href + "\" width=\"20\" height=\"20\"/></svg>\n";
  };
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"huge.png", huge, {}, "the PNG claims 100000x100000 pixels"},
      {"nested.svg", nested, {}, "the SVG data cannot be read"},
      {"local.svg", outside_svg("black.png"), {}, "refers to something outside it (black.png)"},
      {"file.svg", outside_svg("file://" + dir.path() + "/black.png"), {}, "outside it (file://"},
      {"address.svg", outside_svg(address), {}, "outside it (http://127.0.0.1:"},
      {"junk.gif",
       std::string("GIF89a\x10\x00\x10\x00\xf0junkjunkjunk", 19),
       {},
       "the GIF data cannot be read"},
      {"empty.jpg", "", {}, "the file is empty"},
      {"nothing.jpg", "\xff\xd8\xff\xd9", {}, "the JPEG data cannot be read"},
      {"limited.png",
       encode_image(disc(300, 1), ".png"),
       {"--max-pixels", "80000"},
       "the PNG claims 300x300 pixels, more than the 80000 allowed; scale it down first, or "
       "raise --max-pixels"},
      {"disc.png",
       encode_image(disc(300, 1), ".png"),
       {"--max-pixels", "lots"},
       "--max-pixels wants a whole number"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/" + c.name;
    write_file_atomically(path, c.bytes);
    std::vector<std::string> args = {path, "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome result = portrait(args);
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    if (c.options.empty()) {
      EXPECT_EQ(result.err.rfind("portrait: " + path + ": ", 0), 0u) << result.err;
    }
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(read_file(out), "precious") << c.name;
  }
  EXPECT_FALSE(listener.connected());
  // Nothing half-written is left beside the output.
  EXPECT_EQ(run_process({"sh", "-c", "ls -A \"$0\" | grep -c out", dir.path()}).out, "1\n");
}

// The shared objects the builder loads as it builds the program of the picture at `path`, as
// the dynamic loader reports them in it and in its children, one "file=NAME" a line.
std::string objects_loaded_for(const std::string& path) {
  Command command;
  // Into files, one per process: images are decoded in a child whose standard error is dropped.
  command.argv = {"sh", "-c",
                  "LD_DEBUG=files LD_DEBUG_OUTPUT=\"$1.ld\" \"$0\" \"$1\" --time 2 >/dev/null "
                  "2>&1; cat \"$1.ld\".* | grep -o 'file=[^ ]*' | sort -u; rm -f \"$1.ld\".*",
                  sp::tools().portrait, path};
  return run(command).out;
}

// libvips is started only for images, and its HEIF/AVIF module, which brings libheif and its
// codecs, only for images that may be HEIF or AVIF.
TEST(Command, StartsLibvipsOnlyForTheImagesThatNeedIt) {
  const sp::Scratch scratch("vips");
  const std::string dir = scratch.path();
  TestPixels square;
  square.width = square.height = 32;
  square.bands = 3;
  for (int i = 0; i < 32 * 32; ++i) {
    const bool inside = i % 32 >= 8 && i % 32 < 24 && i / 32 >= 8 && i / 32 < 24;
    square.samples.insert(square.samples.end(), 3, inside ? 20 : 250);
  }
  const struct {
    const char* name;
    std::string bytes;
    bool libvips, heif;
  } cases[] = {
      {"hourglass.txt", read_file(kPicture), false, false},
      {"square.png", encode_image(square, ".png"), true, false},
      {"square.jpg", encode_image(square, ".jpg"), true, false},
      {"square.avif", encode_image(square, ".avif"), true, true},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name;
    write_file_atomically(path, c.bytes);
    const std::string loaded = objects_loaded_for(path);
    EXPECT_NE(loaded.find("file="), std::string::npos) << c.name << ": the loader said nothing";
    EXPECT_EQ(loaded.find("libvips.so") != std::string::npos, c.libvips) << c.name << loaded;
    EXPECT_EQ(loaded.find("vips-heif") != std::string::npos, c.heif) << c.name << loaded;
  }
}

TEST(Command, HelpDescribesTheCommand) {
  const Outcome help = portrait({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("usage: portrait [options] PICTURE [-o OUT.cpp]\n", 0), 0u);
  const Outcome version = portrait({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "portrait " + sp::tools().version + "\n");
}

TEST(Command, WritesToStandardOutputWithoutOOrWithODash) {
  sp::Scratch dir("command");
  const std::string program = read_file(kSource + "/selfportrait.cpp");
  const std::vector<std::string> cases[] = {
      {kPicture, "--time", "2"},
      {"-o", "-", kPicture, "--time", "2"},
      {"--time=2", "--output=-", "--", kPicture},
      // The logic built in is the tree's.
      {kPicture, "--time", "2", "--logic", kSource + "/program/selfportrait_logic.inc"},
  };
  for (const auto& args : cases) {
    const Outcome result = portrait_in(dir.path(), args);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, program) << args[0];
  }
  // `--` lets a picture's name begin with a dash.
  run_process({"cp", kPicture, dir.path() + "/-hourglass.txt"});
  EXPECT_EQ(portrait_in(dir.path(), {"--time", "2", "--", "-hourglass.txt"}).out, program);
  EXPECT_EQ(run_process({"ls", "-A", dir.path()}).out, "-hourglass.txt\n");
}

TEST(Command, PrintsNothingWhenItFails) {
  sp::Scratch dir("command");
  write_file_atomically(dir.path() + "/small.txt", "....\n .. \n");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit_status;
    const char* message;
  } cases[] = {
      {{"small.txt"}, {}, 2, "code cells"},
      {{"missing.png"}, {}, 2, "missing.png: cannot read"},
      {{kPicture, "--levels", "1,0"}, {}, 2, "--levels wants"},
      // A compiler that fails: --check fails, and the checked program is not written.
      {{kPicture, "--check"}, {"CXX=false"}, 1, "--check: false could not build the program"},
  };
  for (const auto& c : cases) {
    const Outcome result = portrait_in(dir.path(), c.args, c.env);
    EXPECT_EQ(result.exit_status, c.exit_status) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
  // A failed --check leaves an existing output as it was.
  write_file_atomically(dir.path() + "/out.cpp", "precious");
  EXPECT_EQ(
      portrait_in(dir.path(), {kPicture, "--check", "-o", "out.cpp"}, {"CXX=false"}).exit_status,
      1);
  EXPECT_EQ(read_file(dir.path() + "/out.cpp"), "precious");
  // Output that cannot be written is a failure too.
  const Outcome full = portrait_in(dir.path(), {kPicture}, {}, Stream::kDevFull);
  EXPECT_EQ(full.exit_status, 2);
  EXPECT_EQ(full.err, "portrait: standard output: cannot write: No space left on device\n");
}

// With CXX and CC empty, --check uses the compilers c++ and cc.
TEST(Command, CheckBuildsAndRunsTheProgramFirst) {
  SP_NEED(sp::tools().default_cxx, "c++");
  SP_NEED(sp::tools().default_cc, "cc");
  sp::Scratch dir("command");
  const std::vector<std::string> defaults = {"CXX=", "CC="};
  const Outcome result = portrait_in(dir.path(), {kPicture, "--check", "-o", "out.cpp"}, defaults);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(dir.path() + "/out.cpp").size(),
            read_file(kSource + "/selfportrait.cpp").size());
  const Outcome to_stdout = portrait_in(dir.path(), {kPicture, "--check", "--time", "2"}, defaults);
  EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, read_file(kSource + "/selfportrait.cpp"));
}

}  // namespace
}  // namespace portrait
