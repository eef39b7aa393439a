// The command line, run as a user runs it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "file_io.h"
#include "image_writer_for_tests.h"
#include "painted_image_for_tests.h"
#include "printed_cells.h"
#include "process.h"
#include "render_look.h"
#include "render_svg.h"
#include "shown_program.h"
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

// A light-blue folder with a darker house on it, on transparency, as a 64x48 PNG.
std::string folder_with_house_png() {
  return rgba_png(64, 48, [](int x, int y) {
    if (x < 2 || x >= 62 || y < 4 || y >= 44) return std::array<int, 4>{0, 0, 0, 0};
    return x >= 24 && x < 40 && y >= 16 && y < 36 ? std::array<int, 4>{40, 80, 160, 255}
                                                  : std::array<int, 4>{150, 190, 230, 255};
  });
}

// Pictures a user has that the builder used to refuse, or drew past recognition: each builds
// with default options, at most 160 columns wide (less where given), and says what it did to
// make the picture hold the program when it did anything.
TEST(Command, BuildsPicturesOnceRefused) {
  sp::Scratch dir("command");
  const std::array<int, 4> white{255, 255, 255, 255};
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
      {"folder.png", folder_with_house_png(), 160, "chosen by likeness"},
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
       160, "chosen by likeness"},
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
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"huge.png", huge, {}, "the PNG claims 100000x100000 pixels"},
      {"nested.svg", nested, {}, "the SVG data cannot be read"},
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

// A 32x32 RGB picture of a dark square on white, to be written in any format.
TestPixels dark_square() {
  TestPixels square;
  square.width = square.height = 32;
  square.bands = 3;
  for (int i = 0; i < 32 * 32; ++i) {
    const bool inside = i % 32 >= 8 && i % 32 < 24 && i / 32 >= 8 && i / 32 < 24;
    square.samples.insert(square.samples.end(), 3, inside ? 20 : 250);
  }
  return square;
}

// libvips is started only for images that need it (not for a plain 8-bit PNG, colour or grey, which
// libpng reads, nor a plain JPEG, which libjpeg reads), and its HEIF/AVIF module, which brings
// libheif and its codecs, only for images that may be HEIF or AVIF.
TEST(Command, StartsLibvipsOnlyForTheImagesThatNeedIt) {
  const sp::Scratch scratch("vips");
  const std::string dir = scratch.path();
  TestPixels square = dark_square();
  TestPixels square16 = square, profiled = square, grey = square;
  square16.sixteen_bits = true;
  grey.bands = 1;
  grey.samples.clear();
  for (std::size_t i = 0; i < square.samples.size(); i += 3)
    grey.samples.push_back(square.samples[i]);
  profiled.profile = "p3";
  const struct {
    const char* name;
    std::string bytes;
    bool libvips, heif;
  } cases[] = {
      {"hourglass.txt", read_file(kPicture), false, false},
      {"square.png", encode_image(square, ".png"), false, false},
      {"square-16-bit.png", encode_image(square16, ".png"), true, false},
      {"square-grey.png", encode_image(grey, ".png"), false, false},
      {"square.jpg", encode_image(square, ".jpg"), false, false},
      {"square-with-a-profile.jpg", encode_image(profiled, ".jpg"), true, false},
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
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1),
            "portrait " + sp::tools().version + "\n");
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

// Odd pictures: the right answer, in a line that is safe to show.

// Runs portrait on `picture` in `dir` under strace, which writes every file the builder and its
// children open, and every connection they make, to `trace`.
Outcome traced_portrait(const std::string& dir, const std::string& trace,
                        const std::string& picture) {
  Command command;
  command.argv = {"sh",
                  "-c",
                  "cd \"$0\" && exec \"$@\"",
                  dir,
                  sp::tools().strace,
                  "-f",
                  "-o",
                  trace,
                  "-e",
                  "trace=open,openat,connect",
                  sp::tools().portrait,
                  picture,
                  "--time",
                  "2"};
  // The leak checker of a sanitized build cannot run under a tracer; the rest of it can.
  const char* leaks = std::getenv("LSAN_OPTIONS");
  command.env = {std::string("LSAN_OPTIONS=") + (leaks ? leaks : "") + ":detect_leaks=0",
                 "ASAN_OPTIONS=detect_leaks=0"};
  return run(command);
}

// librsvg is handed the SVG from memory with no base address, so it loads nothing the SVG
// names, however it is written: the builder opens none of the files and connects nowhere, and
// the picture is drawn without them (a circle filled from a style sheet not read is not drawn;
// an external entity, left undefined, leaves the XML broken).
TEST(Command, OpensAndFetchesNothingAnSvgRefersTo) {
  SP_NEED(sp::tools().strace, "strace");
  sp::Scratch scratch("svg-references");
  const std::string dir = scratch.path();
  Listener listener;
  ASSERT_GT(listener.port, 0);
  // What the SVGs refer to is there, so that a reader that looked would find it.
  write_file_atomically(dir + "/black.png", encode_image(disc(40, 1), ".png"));
  write_file_atomically(dir + "/style.css", "circle { fill: url(black.png) }\n");
  write_file_atomically(dir + "/part.xml",
                        "<rect xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>\n");
  write_file_atomically(dir + "/secret.txt", "secret\n");
  const std::string address = "http://127.0.0.1:" + std::to_string(listener.port);
  const auto svg = [](const std::string& inside, const std::string& prologue = "") {
    return prologue +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " width=\"40\" height=\"40\"><circle cx=\"20\" cy=\"20\" r=\"18\"/>" +
           inside + "</svg>\n";
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* refusal;  // "": it is drawn
  } cases[] = {
      {"file.svg", svg("<image href=\"file://" + dir + "/black.png\" width=\"9\" height=\"9\"/>"),
       ""},
      {"relative.svg", svg("<image xlink:href=\"black.png\" width=\"9\" height=\"9\"/>"), ""},
      {"absolute.svg", svg("<image xlink:href=\"" + dir + "/secret.txt\"/>"), ""},
      {"address.svg", svg("<image href=\"" + address + "/disc.png\" width=\"9\" height=\"9\"/>"),
       ""},
      {"use.svg", svg("<use href=\"part.xml#r\"/><use xlink:href=\"" + address + "/a.svg#r\"/>"),
       ""},
      {"import.svg", svg("<style>@import url(" + dir + "/style.css);</style>"), ""},
      {"fill.svg", svg("<style>circle { fill: url(style.css#p) }</style>"), "nothing to draw"},
      {"escaped.svg",
       svg("<style>@\\69mport url(style.css); circle { fill: \\75rl(" + address + "/p) }</style>"),
       ""},
      {"font.svg", svg("<style>@import url(" + address + "/font.css);</style>"), ""},
      {"xinclude.svg",
       svg("<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"part.xml\"/>"), ""},
      {"stylesheet.svg", svg("", "<?xml-stylesheet href=\"style.css\" type=\"text/css\"?>\n"), ""},
      {"entity.svg",
       svg("<text>&e;</text>",
           "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY e SYSTEM \"secret.txt\">]>\n"),
       "the SVG data cannot be read"},
      {"link.svg",
       svg("<a xlink:href=\"https://example.com/\"><rect width=\"9\" height=\"9\"/></a>"), ""},
      {"title.svg", svg("<title>url(secret.txt) and @import</title>"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_atomically(dir + "/" + c.name, c.bytes);
    const std::string trace = dir + "/trace";
    const Outcome result = traced_portrait(dir, trace, c.name);
    EXPECT_EQ(result.exit_status, *c.refusal ? 2 : 0) << result.err;
    EXPECT_NE(result.err.find(c.refusal), std::string::npos) << result.err;
    const std::string opened = read_file(trace);
    EXPECT_NE(opened.find(c.name), std::string::npos) << "the trace shows no reading: " << opened;
    for (const char* target : {"black.png", "style.css", "part.xml", "secret.txt"}) {
      EXPECT_EQ(opened.find(target), std::string::npos) << target << " was opened";
    }
    EXPECT_EQ(opened.find("connect("), std::string::npos) << "connected";
  }
  EXPECT_FALSE(listener.connected());
}

// What a message quotes from a name, an argument or the picture shows escaped, never as bytes a
// terminal acts on; and odd pictures get the answer that fits them.
TEST(Command, GivesOddPicturesTheirRightAnswerInASafeLine) {
  sp::Scratch scratch("odd");
  const std::string dir = scratch.path();
  const std::string retitle = "\033]0;owned\007\033[2J";
  TestPixels clear = disc(40, 4);
  for (std::size_t i = 3; i < clear.samples.size(); i += 4) clear.samples[i] = 0;
  const std::string jpeg = encode_image(disc(300, 3), ".jpg");
  const struct {
    std::string name;
    std::string bytes;
    std::vector<std::string> options;
    const char* message;  // escaped as shown
  } cases[] = {
      {"odd" + retitle + ".txt",
       "##\n#\x01",
       {},
       "odd\\x1B]0;owned\\x07\\x1B[2J.txt:2:2: byte 0x01"},
      {"odd" + retitle + ".png", "", {}, "odd\\x1B]0;owned\\x07\\x1B[2J.png: the file is empty"},
      {"levels.png",
       encode_image(disc(40, 1), ".png"),
       {"--levels", retitle},
       "--levels wants LOW,HIGH with 0 <= LOW <= HIGH <= 1, not '\\x1B]0;owned\\x07\\x1B[2J'"},
      {"width.png", encode_image(disc(40, 1), ".png"), {"--width=" + retitle}, "not '\\x1B]0;"},
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), {}, "cut.jpg: the JPEG data cannot be read"},
      {"clear.png",
       encode_image(clear, ".png"),
       {},
       "clear.png: the image is transparent everywhere, so there is nothing to draw"},
      {"wide.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000000\" height=\"20000000\">"
       "<circle cx=\"10000000\" cy=\"10000000\" r=\"9000000\"/></svg>",
       {},
       "wide.svg: the SVG is about 20000000 pixels across, more than the 10000000 libvips can "
       "read"},
      {"layout.txt", std::string(3000, '#') + "\n", {}, "layout.txt: row 1, column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    write_file_atomically(dir + "/" + c.name, c.bytes);
    std::vector<std::string> args = {dir + "/" + c.name, "--time", "2"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome result = portrait(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\033'), std::string::npos);
    EXPECT_EQ(result.err.find('\007'), std::string::npos);
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(result.out, "");
  }
  // A text picture saved with a byte order mark is the picture without it.
  write_file_atomically(dir + "/marked.txt", "\xEF\xBB\xBF" + read_file(kPicture));
  const Outcome marked = portrait({dir + "/marked.txt", "--time", "2"});
  EXPECT_EQ(marked.exit_status, 0) << marked.err;
  EXPECT_EQ(marked.out, read_file(kSource + "/selfportrait.cpp"));
}

// Pictures far taller than wide, which the width search once laid out for minutes at every
// width: each ends in a time limit, with a program or one line that fits the case.
TEST(Command, EndsSoonOnPicturesFarTallerThanWide) {
  sp::Scratch dir("command");
  auto strip = [](int width, int height, bool gradient) {
    TestPixels pixels{width, height, 1, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.samples.push_back(gradient ? static_cast<std::uint8_t>(y * 255 / (height - 1)) : 0);
      }
    }
    return encode_image(pixels, ".png");
  };
  std::string hashes;
  for (int row = 0; row < 100; ++row) hashes += "#\n";
  const struct {
    const char* name;
    std::string bytes;
    int status;
    const char* message;  // what standard error starts with after "portrait: " and the path;
                          // nullptr: nothing, the picture held as drawn
  } cases[] = {
      // A black strip is a solid block at any width, its clock in its long runs of code.
      {"t1x100.png", strip(1, 100, false), 0, nullptr},
      {"t1x90.png", strip(1, 90, false), 0, nullptr},
      {"grad1x400.png", strip(1, 400, true), 2,
       ": the picture is too tall for its width to search"},
      {"t5x5000.png", strip(5, 5000, false), 2,
       ": the picture is too tall for its width to search"},
      {"hash100.txt", hashes, 2, ": the picture is too tall for its width to search"},
  };
  // Generous for the sanitizer build; on a plain build each takes a few seconds.
  const std::string limit = "60";
  std::vector<Command> commands;
  for (const auto& c : cases) {
    write_file_atomically(dir.file(c.name), c.bytes);
    Command command;
    command.argv = {"timeout",
                    "-s",
                    "KILL",
                    limit,
                    sp::tools().portrait,
                    dir.file(c.name),
                    "-o",
                    dir.file(std::string(c.name) + ".cpp"),
                    "--time",
                    "2"};
    commands.push_back(command);
  }
  const std::vector<Outcome> outcomes = run_all(commands, 5);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const auto& c = cases[i];
    const Outcome& result = outcomes[i];
    EXPECT_EQ(result.exit_status, c.status)
        << c.name << " (137: killed after " << limit << " s): " << result.err;
    if (c.message) {
      EXPECT_EQ(result.err.rfind("portrait: " + dir.file(c.name) + c.message, 0), 0u)
          << c.name << ": " << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    } else {
      EXPECT_EQ(result.err, "") << c.name;
    }
    if (c.status == 0) {
      EXPECT_NE(read_file(dir.file(std::string(c.name) + ".cpp")).find("main"), std::string::npos)
          << c.name;
    }
  }
}

// `-` as PICTURE is standard input, read as the file it came from would be, within the same
// limits, and named "standard input" in messages; `./-` is the file named `-`.
TEST(Command, ReadsThePictureFromStandardInput) {
  sp::Scratch dir("command");
  const std::string clock = kSource + "/examples/clock.png";
  run_process({"cp", clock, dir.file("clock.png")});
  run_process({"cp", kPicture, dir.file("hourglass.txt")});
  const std::string text_program = read_file(kSource + "/selfportrait.cpp");
  const Outcome from_file = portrait_in(dir.path(), {"clock.png", "--time", "2"});
  ASSERT_EQ(from_file.exit_status, 0) << from_file.err;
  const std::string image_program = from_file.out;
  const struct {
    const char* script;
    const std::string& program;
  } reads[] = {
      {"\"$0\" --time 2 - < hourglass.txt", text_program},
      {"cat hourglass.txt | \"$0\" --time 2 -", text_program},
      {"\"$0\" --time 2 - < clock.png", image_program},
      {"cat clock.png | \"$0\" --time 2 -", image_program},
      // After --, - is still standard input; the file named - is ./-.
      {"cat clock.png | \"$0\" --time 2 -- -", image_program},
      {"cp clock.png ./- && \"$0\" --time 2 ./- < hourglass.txt", image_program},
      // With the picture on standard input there is no picture file for -o to spare.
      {"cp clock.png ./- && \"$0\" --time 2 - -o ./- < hourglass.txt && cat ./-", text_program},
  };
  for (const auto& c : reads) {
    Command command;
    command.argv = {"sh", "-c", std::string("cd \"$1\" && rm -f ./- && ") + c.script,
                    sp::tools().portrait, dir.path()};
    const Outcome result = run(command);
    EXPECT_EQ(result.exit_status, 0) << c.script << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.script;
    EXPECT_TRUE(sp::same_text(result.out, c.program)) << c.script;
  }

  write_file_atomically(dir.file("small.txt"), "....\n .. \n");
  const struct {
    const char* script;
    const char* message;
  } refusals[] = {
      // Past the limit, from a pipe, and from a file that says its size.
      {"head -c 268435457 /dev/zero | \"$0\" -",
       "standard input: larger than the 256 MB a picture may have; give a smaller file"},
      {"truncate -s 257M big && \"$0\" - < big",
       "standard input: larger than the 256 MB a picture may have; give a smaller file"},
      {"\"$0\" --max-pixels 100 - < clock.png",
       "standard input: the PNG claims 128x128 pixels, more than the 100 allowed"},
      {"\"$0\" - < small.txt", "standard input: the picture has no code cells"},
      {"\"$0\" - <&-", "standard input: cannot read: Bad file descriptor"},
  };
  for (const auto& c : refusals) {
    Command command;
    command.argv = {"sh", "-c", std::string("cd \"$1\" && ") + c.script, sp::tools().portrait,
                    dir.path()};
    const Outcome result = run(command);
    EXPECT_EQ(result.exit_status, 2) << c.script;
    EXPECT_EQ(result.out, "") << c.script;
    EXPECT_EQ(result.err.rfind(std::string("portrait: ") + c.message, 0), 0u)
        << c.script << ": " << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

// --version names the licence, and says whose the programs it writes are.
TEST(Command, VersionShowsTheLicence) {
  const Outcome version = portrait({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  for (const char* line : {"Copyright (c) 2026 the selfportrait developers\n", "MIT licence",
                           "The programs portrait writes belong to whoever made them"}) {
    EXPECT_NE(version.out.find(line), std::string::npos) << line << " in: " << version.out;
  }
}

// --verbose: one line more on standard error, with the program's width (as written), what was
// done to the picture and its likeness; without it, no such line. A text picture used as drawn
// is alike to itself; a disc is drawn alike, and a white square on black, taken in negative,
// too.
TEST(Command, VerboseTellsTheWidthTheHoldingAndTheLikeness) {
  sp::Scratch dir("command");
  TestPixels square = disc(300, 1);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      square.samples[y * 300 + x] = x > 60 && x < 240 && y > 60 && y < 240 ? 255 : 0;
    }
  }
  write_file_atomically(dir.path() + "/disc.png", encode_image(disc(300, 1), ".png"));
  write_file_atomically(dir.path() + "/square.png", encode_image(square, ".png"));
  const struct {
    std::string picture;
    std::string holding;
    double least_likeness;
  } cases[] = {
      {kPicture, "as drawn", 0.85},
      {dir.path() + "/disc.png", "as drawn", 0.8},
      {dir.path() + "/square.png", "as drawn", 0.8},
  };
  for (const auto& c : cases) {
    const std::string out = dir.path() + "/out.cpp";
    const Outcome quiet = portrait({c.picture, "-o", out, "--time", "2"});
    EXPECT_EQ(quiet.err.find("likeness"), std::string::npos) << quiet.err;
    const Outcome result = portrait({c.picture, "-o", out, "--time", "2", "--verbose"});
    ASSERT_EQ(result.exit_status, 0) << c.picture << ": " << result.err;
    const std::string program = read_file(out);
    std::size_t widest = 0, begin = 0;
    for (std::size_t end; (end = program.find('\n', begin)) != std::string::npos; begin = end + 1) {
      widest = std::max(widest, end - begin);
    }
    const std::string start = "portrait: " + c.picture + ": " + std::to_string(widest) +
                              " columns, " + c.holding + ", likeness ";
    const std::size_t at = result.err.rfind(start);
    ASSERT_NE(at, std::string::npos) << c.picture << ": " << result.err;
    const std::string rest = result.err.substr(at + start.size());
    EXPECT_EQ(rest.size(), 5u) << rest;  // 0.dd and the line's end
    const double likeness = std::stod(rest);
    EXPECT_GE(likeness, c.least_likeness) << c.picture;
    EXPECT_LE(likeness, 1.0) << c.picture;
  }
}

// --preview, --watch and --render: the program shown without a compiler, and drawn.

// The path of `name` in PATH, or "" when it is not there.
std::string tool_in_path(const std::string& name) {
  const Outcome found = run_process({"sh", "-c", "command -v \"$0\" || true", name});
  return found.out.empty() ? "" : found.out.substr(0, found.out.find('\n'));
}

// Runs portrait with `args` on a terminal (script(1)'s), `env` added; returns what the
// terminal showed, without the carriage returns the terminal adds.
Outcome portrait_on_terminal(const std::vector<std::string>& args,
                             const std::vector<std::string>& env = {}) {
  std::string command_line = "exec '" + sp::tools().portrait + "'";
  for (const std::string& arg : args) command_line += " '" + arg + "'";
  Command command;
  command.argv = {"script", "-qefc", command_line, "/dev/null"};
  command.env = env;
  command.unset = {"NO_COLOR"};
  Outcome outcome = run(command);
  outcome.out.erase(std::remove(outcome.out.begin(), outcome.out.end(), '\r'), outcome.out.end());
  return outcome;
}

TEST(Preview, PrintsWhatTheBuiltProgramPrintsAtTheSameClock) {
  SP_NEED(sp::tools().faketime, "libfaketime");
  sp::Scratch dir("preview");
  const std::string clock_png = kSource + "/examples/clock.png";
  for (const std::string& picture : {kPicture, clock_png}) {
    for (const long clock : {2L, 777L}) {
      const std::string time = std::to_string(clock);
      const Outcome preview = portrait_in(dir.path(), {picture, "--preview", "--time", time});
      ASSERT_EQ(preview.exit_status, 0) << preview.err;
      // Nothing else is written: no program beside it.
      EXPECT_EQ(run_process({"ls", "-A", dir.path()}).out, "");
      ASSERT_EQ(portrait({picture, "-o", dir.file("p.cpp"), "--time", "0"}).exit_status, 0);
      const Outcome built = run(sp::compile(sp::tools().cxx, {}, dir.file("p.cpp"), dir.file("p")));
      ASSERT_EQ(built.exit_status, 0) << built.err;
      EXPECT_TRUE(sp::same_text(preview.out, sp::printed_at(dir.file("p"), clock)))
          << picture << " at " << clock;
      run_process({"rm", dir.file("p.cpp"), dir.file("p")});
    }
  }
}

TEST(Preview, ColoursTheFillOnATerminalOnly) {
  const std::string script = tool_in_path("script");
  SP_NEED(script, "script (Debian package bsdutils)");
  const std::string plain = portrait({kPicture, "--preview", "--time", "2"}).out;
  const std::vector<std::size_t> fill =
      sp::differing_positions(portrait({kPicture, "--preview", "--time", "0"}).out,
                              portrait({kPicture, "--preview", "--time", "1023"}).out);
  ASSERT_FALSE(fill.empty());
  // On a terminal: the same text, with exactly the fill between the colour and the reset.
  const Outcome shown = portrait_on_terminal({kPicture, "--preview", "--time", "2"});
  ASSERT_EQ(shown.exit_status, 0) << shown.out;
  const std::string start = "\x1b[33m", reset = "\x1b[0m";
  std::string text;
  std::vector<std::size_t> coloured;
  bool in_colour = false;
  for (std::size_t i = 0; i < shown.out.size();) {
    if (shown.out.compare(i, start.size(), start) == 0) {
      EXPECT_FALSE(in_colour) << "colour started twice at " << i;
      in_colour = true;
      i += start.size();
    } else if (shown.out.compare(i, reset.size(), reset) == 0) {
      in_colour = false;
      i += reset.size();
    } else {
      if (in_colour) coloured.push_back(text.size());
      text += shown.out[i++];
    }
  }
  EXPECT_FALSE(in_colour) << "the colour is reset at the end";
  EXPECT_TRUE(sp::same_text(text, plain));
  EXPECT_EQ(coloured, fill);
  // No colour where NO_COLOR is set, and where the output is no terminal.
  const Outcome no_colour =
      portrait_on_terminal({kPicture, "--preview", "--time", "2"}, {"NO_COLOR=1"});
  EXPECT_TRUE(sp::same_text(no_colour.out, plain));
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
}

TEST(Preview, WatchRestoresTheScreenOnCtrlC) {
  const std::string script = tool_in_path("script");
  SP_NEED(script, "script (Debian package bsdutils)");
  SP_NEED(tool_in_path("timeout"), "timeout");
  Command command;
  command.argv = {
      "script", "-qefc",
      "timeout -s INT 6 '" + sp::tools().portrait + "' --watch '" + kPicture + "' --time 2",
      "/dev/null"};
  command.env = {"NO_COLOR=1"};
  const Outcome outcome = run(command);
  const std::string& out = outcome.out;
  const std::size_t enter = out.find("\x1b[?1049h"), leave = out.rfind("\x1b[?1049l");
  ASSERT_NE(enter, std::string::npos) << "enters the alternate screen";
  ASSERT_NE(leave, std::string::npos) << "leaves it";
  EXPECT_LT(enter, leave);
  // It showed at least two seconds, the clock's palette changing: two frames differ.
  std::vector<std::string> frames;
  for (std::size_t at = out.find("\x1b[H", enter); at < leave;) {
    const std::size_t next = std::min(out.find("\x1b[H", at + 1), leave);
    frames.push_back(out.substr(at, next - at));
    at = next;
  }
  ASSERT_GE(frames.size(), 2u);
  EXPECT_NE(std::find_if(frames.begin(), frames.end(),
                         [&](const std::string& frame) { return frame != frames[0]; }),
            frames.end())
      << "every frame the same: the clock did not tick";
  // Without a terminal it is refused.
  const Outcome refused = portrait({"--watch", kPicture});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_NE(refused.err.find("not a terminal"), std::string::npos) << refused.err;
}

// What `argv` said about a file, with its exit status: for the tools that open each format.
Outcome opened_by(const std::vector<std::string>& argv) {
  Command command;
  command.argv = argv;
  return run(command);
}

TEST(Render, EachFormatOpensInTheToolMadeForIt) {
  sp::Scratch dir("render");
  const std::string clock_png = kSource + "/examples/clock.png";
  const struct {
    std::string file;
    std::vector<std::string> more;
  } cases[] = {
      {"dark.png", {}},
      {"light.png", {"--light", "--plain"}},
      {"still.svg", {}},
      {"moving.svg", {"--frames", "32"}},
      {"page.html", {}},
      {"play.cast", {"--frames", "3"}},
      {"tall.png", {"--cell-aspect", "3"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {clock_png, "--time", "2", "--render", dir.file(c.file)};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Outcome made = portrait(args);
    ASSERT_EQ(made.exit_status, 0) << c.file << ": " << made.err;
    EXPECT_EQ(made.out, "") << "the picture instead of the program";
  }
  // The PNG decodes, one cell of DejaVu Sans Mono a character, and the cells' shape follows
  // --cell-aspect (which also draws fewer rows, so the height of a row is compared).
  for (const char* name : {"dark.png", "light.png", "tall.png"}) {
    const Outcome header = opened_by({"vipsheader", "-f", "height", dir.file(name)});
    EXPECT_EQ(header.exit_status, 0) << name << ": " << header.err;
  }
  auto row_height = [&](const char* name, std::vector<std::string> aspect) {
    std::vector<std::string> args = {clock_png, "--time", "2"};
    args.insert(args.end(), aspect.begin(), aspect.end());
    const std::string program = portrait(args).out;
    const double rows = static_cast<double>(std::count(program.begin(), program.end(), '\n'));
    return std::stoi(opened_by({"vipsheader", "-f", "height", dir.file(name)}).out) / rows;
  };
  EXPECT_GT(row_height("tall.png", {"--cell-aspect", "3"}), row_height("dark.png", {}) * 5 / 4);
  const std::string xmllint = tool_in_path("xmllint");
  SP_NEED(xmllint, "xmllint (Debian package libxml2-utils)");
  for (const char* name : {"still.svg", "moving.svg"}) {
    const Outcome parsed = opened_by({xmllint, "--noout", dir.file(name)});
    EXPECT_EQ(parsed.exit_status, 0) << name << ": " << parsed.err;
    EXPECT_EQ(read_file(dir.file(name)).find("<script"), std::string::npos);
  }
  EXPECT_LE(read_file(dir.file("moving.svg")).size(), 1000000u) << "32 frames in at most 1 MB";
  const Outcome page = opened_by({xmllint, "--html", "--noout", dir.file("page.html")});
  EXPECT_EQ(page.exit_status, 0) << page.err;
  EXPECT_EQ(page.err, "");
  // The text of the page and of the still SVG is the program's, to select and copy.
  const std::string program = portrait({clock_png, "--preview", "--time", "2"}).out;
  const Outcome page_text =
      opened_by({xmllint, "--html", "--xpath", "string(//pre)", dir.file("page.html")});
  // (xmllint ends what it prints with a line end of its own.)
  EXPECT_TRUE(sp::same_text(page_text.out, program + "\n"));
  const std::string asciinema = tool_in_path("asciinema");
  SP_NEED(asciinema, "asciinema");
  // asciinema cat wants a terminal.
  const Outcome played = opened_by(
      {"script", "-qefc", asciinema + " cat '" + dir.file("play.cast") + "'", "/dev/null"});
  EXPECT_EQ(played.exit_status, 0) << played.err;
  EXPECT_NE(played.out.find("\x1b[H"), std::string::npos);
}

// A PNG file's pixels, decoded by libvips' command line into a portable pixmap.
struct Screenshot {
  int width = 0, height = 0;
  std::string rgb;  // row by row, three bytes a pixel
};
Screenshot screenshot_pixels(const std::string& png, const std::string& ppm) {
  EXPECT_EQ(run_process({"vips", "copy", png, ppm}).exit_status, 0);
  const std::string bytes = read_file(ppm);
  Screenshot shot;
  // The header's words, past the comments libvips writes: P6, width, height, most.
  std::vector<std::string> words;
  std::size_t at = 0;
  while (words.size() < 4 && at < bytes.size()) {
    if (bytes[at] == '#') {
      at = bytes.find('\n', at);
    } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
      ++at;
    } else {
      const std::size_t end = bytes.find_first_of(" \t\r\n", at);
      words.push_back(bytes.substr(at, end - at));
      at = end;
    }
  }
  EXPECT_EQ(words.size(), 4u);
  if (words.size() < 4) return shot;
  shot.width = std::stoi(words[1]);
  shot.height = std::stoi(words[2]);
  shot.rgb = bytes.substr(at + 1);
  return shot;
}

TEST(Render, AnimatedSvgPlaysInChromiumOnlyTheFillChanging) {
  const std::string chromium = tool_in_path("chromium");
  SP_NEED(chromium, "chromium");
  sp::Scratch dir("render");
  const std::string svg = dir.file("moving.svg");
  ASSERT_EQ(portrait({kPicture, "--time", "2", "--render", svg, "--frames", "4"}).exit_status, 0);
  // Chromium draws the SVG as it is first, to show that it opens. Then, so that the frames shot
  // do not depend on how fast a loaded machine plays it, the same markup is inlined in a test
  // page whose script pauses every animation at a chosen moment: half a second into the first
  // frame and half a second into the second.
  auto shoot = [&](const std::string& name, const std::string& url) {
    const std::string png = dir.file(name + ".png");
    std::vector<std::string> argv = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + dir.file("profile-" + name),
                                     "--hide-scrollbars",
                                     "--window-size=800,1000",
                                     "--virtual-time-budget=1000",
                                     "--screenshot=" + png,
                                     url};
    if (geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    const Outcome shot = opened_by(argv);
    EXPECT_EQ(shot.exit_status, 0) << shot.err;
    return screenshot_pixels(png, png + ".ppm");
  };
  const Screenshot as_is = shoot("as-is", "file://" + svg);
  ASSERT_FALSE(as_is.rgb.empty());
  EXPECT_NE(as_is.rgb.find_first_not_of(as_is.rgb[0]), std::string::npos) << "a blank page";
  std::vector<Screenshot> shots;
  for (const char* moment : {"500", "1500"}) {
    const std::string page = dir.file(std::string("at") + moment + ".html");
    sp::write_file(page, "<!DOCTYPE html><html><body style=\"margin:0\">" + read_file(svg) +
                             "<script>for (const a of document.getAnimations()) { a.pause(); "
                             "a.currentTime = " +
                             moment + "; }</script></body></html>");
    shots.push_back(shoot(std::string("at") + moment, "file://" + page));
  }
  ASSERT_EQ(shots[0].rgb.size(), shots[1].rgb.size());
  const Screenshot* later = &shots[1];
  // Every pixel that changed lies in a fill cell, or beside one where a glyph's edge spills.
  const std::string first = portrait({kPicture, "--preview", "--time", "2"}).out;
  const std::vector<std::size_t> fill =
      sp::differing_positions(first, portrait({kPicture, "--preview", "--time", "1023"}).out);
  std::vector<std::vector<bool>> is_fill;
  for (std::size_t begin = 0, end; (end = first.find('\n', begin)) != std::string::npos;
       begin = end + 1) {
    is_fill.emplace_back(end - begin, false);
    for (std::size_t at : fill) {
      if (at >= begin && at < end) is_fill.back()[at - begin] = true;
    }
  }
  int columns = 0;
  for (const auto& row : is_fill) columns = std::max(columns, static_cast<int>(row.size()));
  RenderLook look;
  const CellGeometry cells = svg_geometry(columns, static_cast<int>(is_fill.size()), look);
  auto fill_near = [&](int x, int y) {
    const int row = static_cast<int>(std::floor((y - cells.margin) / cells.cell_height));
    const int column = static_cast<int>(std::floor((x - cells.margin) / cells.cell_width));
    if (row < 0 || row >= static_cast<int>(is_fill.size())) return false;
    for (int c = column - 1; c <= column + 1; ++c) {
      if (c >= 0 && c < static_cast<int>(is_fill[row].size()) && is_fill[row][c]) return true;
    }
    return false;
  };
  std::size_t changed = 0, astray = 0;
  for (int y = 0; y < shots[0].height; ++y) {
    for (int x = 0; x < shots[0].width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * shots[0].width + x) * 3;
      if (shots[0].rgb.compare(at, 3, later->rgb, at, 3) == 0) continue;
      ++changed;
      if (!fill_near(x, y)) ++astray;
    }
  }
  EXPECT_GT(changed, 100u) << "the fill changed from one second to the next";
  EXPECT_EQ(astray, 0u) << "pixels that changed outside the fill";
}

TEST(Render, RefusesWhatItCannotDraw) {
  sp::Scratch dir("render");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{kPicture, "--render", dir.file("out.txt")}, "--render wants a file ending in"},
      {{kPicture, "--frames", "4"}, "--frames wants --render with a .svg or .cast"},
      {{kPicture, "--render", dir.file("a.png"), "--frames", "4"}, "--frames wants"},
      {{kPicture, "--preview", "--cell-aspect", "9"}, "--cell-aspect wants a number from 0.5"},
      {{kPicture, "--render", dir.path()}, "--render wants"},
  };
  for (const auto& c : cases) {
    const Outcome result = portrait(c.args);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
  EXPECT_EQ(run_process({"ls", "-A", dir.path()}).out, "");
}

// --render beside -o writes both; alone, only the picture.
TEST(Render, WritesTheProgramTooWithO) {
  sp::Scratch dir("render");
  ASSERT_EQ(
      portrait({kPicture, "--time", "2", "--render", dir.file("p.html"), "-o", dir.file("p.cpp")})
          .exit_status,
      0);
  EXPECT_EQ(read_file(dir.file("p.cpp")), read_file(kSource + "/selfportrait.cpp"));
  EXPECT_NE(read_file(dir.file("p.html")).find("<pre>"), std::string::npos);
}

// The options a line of text names: its words that begin with a dash.
std::vector<std::string> options_named(const std::string& line) {
  std::vector<std::string> named;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" ,\"=", at)) != std::string::npos) {
    const std::size_t end = std::min(line.find_first_of(" ,\"", at), line.size());
    const std::string word = line.substr(at, end - at);
    if (word[0] == '-') named.push_back(word);
    at = end;
  }
  std::sort(named.begin(), named.end());
  return named;
}

TEST(Completion, CompletesTheOptionsOfHelp) {
  const std::string help = portrait({"--help"}).out;
  std::string listed;
  bool listing = false;
  for (std::size_t begin = 0, end; (end = help.find('\n', begin)) != std::string::npos;
       begin = end + 1) {
    const std::string line = help.substr(begin, end - begin);
    if (line == "options:") {
      listing = true;
    } else if (listing && line.empty()) {
      break;
    } else if (listing && line.rfind("  -", 0) == 0) {
      listed += " " + line.substr(2, line.find("  ", 2) - 2);
    }
  }
  const std::string completion = read_file(kSource + "/packaging/portrait.bash-completion");
  const std::size_t options = completion.find("local options=");
  ASSERT_NE(options, std::string::npos);
  const std::string line =
      completion.substr(options + 14, completion.find('\n', options) - options - 14);
  EXPECT_EQ(options_named(line), options_named(listed));
}

// Photos as cameras and editors write them: turned by an orientation tag, the program is the
// upright picture's; of several frames or pages the first is drawn, and the note says so.
TEST(Command, DrawsAPictureAsItsOrientationTagShowsIt) {
  sp::Scratch dir("command");
  // A dark L on white, 240x120: no turn or mirror leaves it the same.
  TestPixels upright;
  upright.width = 240;
  upright.height = 120;
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      upright.samples.push_back(x < 60 || y >= 80 ? 20 : 255);
    }
  }
  auto program_of = [&dir](const std::string& name, const std::string& bytes) {
    write_file_atomically(dir.file(name), bytes);
    const Outcome result = portrait({dir.file(name), "--time", "2"});
    EXPECT_EQ(result.exit_status, 0) << name << ": " << result.err;
    return result;
  };
  const std::string expected = program_of("upright.png", encode_image(upright, ".png")).out;
  const struct {
    const char* name;
    const char* suffix;
    int orientation;
  } cases[] = {{"turned.png", ".png", 6}, {"turned.tif", ".tif", 8}, {"turned.jpg", ".jpg", 3}};
  for (const auto& c : cases) {
    TestPixels turned = upright;
    turned.orientation = c.orientation;
    const Outcome result = program_of(c.name, encode_image(turned, c.suffix));
    if (c.suffix == std::string(".jpg")) {  // lossy: about the same shape
      EXPECT_NEAR(std::count(result.out.begin(), result.out.end(), '\n'),
                  std::count(expected.begin(), expected.end(), '\n'), 2)
          << c.name;
    } else {
      EXPECT_EQ(result.out, expected) << c.name;
    }
  }
  TestPixels pages = upright;
  pages.height = 240;
  pages.samples.resize(240 * 240, 0);
  pages.page_height = 120;
  const Outcome paged = program_of("pages.tif", encode_image(pages, ".tif"));
  EXPECT_EQ(paged.out, expected);
  EXPECT_NE(paged.err.find("pages.tif: drew the first of its 2 frames or pages"), std::string::npos)
      << paged.err;
}

// --cell-aspect draws the picture for cells of that shape: at 1 (square cells) a disc takes
// about twice the rows for its columns that it takes at the default, a terminal's 2.
TEST(CellAspect, SquareCellsDrawAboutTwiceTheRowsForTheColumns) {
  sp::Scratch dir("cell-aspect");
  const int side = 240;
  std::string disc = "P5\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      disc += std::hypot(x - side / 2 + 0.5, y - side / 2 + 0.5) < 0.45 * side ? '\0' : '\xff';
    }
  }
  write_file_atomically(dir.file("disc.pgm"), disc);
  // Rows over columns of the program built with these options.
  auto shape = [&](const std::vector<std::string>& more) {
    std::vector<std::string> args = {dir.file("disc.pgm")};
    args.insert(args.end(), more.begin(), more.end());
    const Outcome made = portrait(args);
    EXPECT_EQ(made.exit_status, 0) << made.err;
    std::size_t rows = 0, columns = 0, start = 0;
    for (std::size_t end; (end = made.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      ++rows;
      columns = std::max(columns, end - start);
    }
    return columns == 0 ? 0.0 : static_cast<double>(rows) / columns;
  };
  const struct {
    std::vector<std::string> more;
    double times;
  } cases[] = {
      {{"--cell-aspect", "1"}, 2.0},
      {{"--cell-aspect", "1.0", "--width", "70"}, 2.0},
      {{"--cell-aspect=4"}, 0.5},
  };
  const double at_default = shape({});
  ASSERT_GT(at_default, 0);
  for (const auto& c : cases) {
    EXPECT_NEAR(shape(c.more) / at_default, c.times, 0.15 * c.times) << c.more[1];
  }
}

// A photo is drawn by its tones: blank where it is light, code where it is dark and fill
// between. The photo here is a thin dark post at the left, then a lit wall, a dark door and a
// mid-grey wall, each a third across with a camera's grain, so it has no one ground at its border
// and many colours.
TEST(Photos, AreDrawnBlankWhereLightCodeWhereDarkAndFillBetween) {
  sp::Scratch dir("photos");
  const int width = 400, height = 300;
  auto grain = [](int x, int y) { return camera_grain(x, y, 10); };
  // The part of the photo a column is in: 0 light, 1 middle, 2 dark; -1 the post.
  auto part = [&](int x) { return x < 2 ? -1 : x < width / 3 ? 0 : x < 2 * width / 3 ? 2 : 1; };
  write_file_atomically(
      dir.file("photo.png"), rgba_png(width, height, [&](int x, int y) {
        const int base[] = {35, 235, 135, 35};
        const int level = base[part(x) + 1] - 10 * y / height + grain(x, y);
        const int v = std::max(0, std::min(255, level));
        return std::array<int, 4>{v, std::max(0, std::min(255, v + grain(y, x) / 2)), v, 255};
      }));
  const Outcome built = portrait({dir.file("photo.png"), "-o", dir.file("photo.cpp")});
  ASSERT_EQ(built.exit_status, 0) << built.err;
  const std::string at_0 = portrait({dir.file("photo.png"), "--preview", "--time", "0"}).out;
  const std::string at_1023 = portrait({dir.file("photo.png"), "--preview", "--time", "1023"}).out;
  ASSERT_EQ(at_0.size(), at_1023.size());
  // Each cell of the preview by the part of the photo under it: blank, fill (it changes with
  // the clock) and code counted.
  std::size_t counts[4][3] = {};  // [part + 1][0 blank, 1 fill, 2 code]
  std::size_t columns = 0;
  for (std::size_t start = 0, end; (end = at_0.find('\n', start)) != std::string::npos;
       start = end + 1) {
    columns = std::max(columns, end - start);
  }
  ASSERT_GT(columns, 0u);
  std::size_t column = 0;
  for (std::size_t i = 0; i < at_0.size(); ++i) {
    if (at_0[i] == '\n') {
      for (; column < columns; ++column)
        ++counts[part(static_cast<int>(column * width / columns))][0];
      column = 0;
      continue;
    }
    const int kind = at_0[i] == ' ' ? 0 : at_0[i] != at_1023[i] ? 1 : 2;
    ++counts[part(static_cast<int>(column * width / columns)) + 1][kind];
    ++column;
  }
  auto share = [&](int where, int kind) {
    const std::size_t* of = counts[where + 1];
    const std::size_t all = of[0] + of[1] + of[2];
    return all == 0 ? 0.0 : static_cast<double>(of[kind]) / all;
  };
  EXPECT_GT(share(0, 0), 0.85) << "the lit wall is blank";
  EXPECT_LT(share(1, 0), 0.1) << "the mid-grey wall is ink";
  EXPECT_GT(share(1, 1), 0.3) << "and much of it fill";
  EXPECT_GT(share(2, 2), 0.85) << "the dark door is code";
}

// --render .png: the picture's cells, ink where the program prints and paper where it is blank.

// The colour #rrggbb as red, green and blue.
std::array<int, 3> rgb_of(const std::string& colour) {
  const long value = std::stol(colour.substr(1), nullptr, 16);
  return {static_cast<int>(value >> 16 & 255), static_cast<int>(value >> 8 & 255),
          static_cast<int>(value & 255)};
}

// How far apart two colours are: the largest difference of a band.
int colour_distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST(RenderPng, InkWhereTheProgramPrintsPaperWhereItIsBlankInCellsOfTheAskedShape) {
  SP_NEED(tool_in_path("vips"), "vips (Debian package libvips-tools)");
  sp::Scratch dir("render-png");
  const struct {
    std::vector<std::string> look;
    bool dark, highlight;
    double aspect;
    int cell_height;
  } cases[] = {
      {{}, true, true, 2.0, 16},
      {{"--light"}, false, true, 2.0, 16},
      {{"--light", "--plain"}, false, false, 2.0, 16},
      {{"--cell-aspect", "3"}, true, true, 3.0, 24},
      {{"--plain", "--cell-aspect", "2.5"}, true, false, 2.5, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.look.empty() ? "the default look" : c.look[0]);
    auto run_with = [&](std::vector<std::string> args) {
      args.insert(args.end(), c.look.begin(), c.look.end());
      const Outcome outcome = portrait(args);
      EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
      return outcome.out;
    };
    run_with({kPicture, "--time", "2", "--render", dir.file("p.png")});
    const std::string shown = run_with({kPicture, "--time", "2", "--preview"});
    const std::vector<std::size_t> fill =
        sp::differing_positions(run_with({kPicture, "--time", "0", "--preview"}),
                                run_with({kPicture, "--time", "1023", "--preview"}));
    std::vector<bool> is_fill(shown.size(), false);
    for (std::size_t at : fill) is_fill[at] = true;
    const std::vector<std::string> lines = frame_lines(shown);
    std::size_t columns = 0;
    for (const std::string& line : lines) columns = std::max(columns, line.size());

    const Screenshot png = screenshot_pixels(dir.file("p.png"), dir.file("p.ppm"));
    // Cells 8 pixels wide (DejaVu Sans Mono's advance at 14 pixels) and as tall as the shape
    // says, in a margin of two cells.
    const int cell_width = 8, margin = 16;
    ASSERT_EQ(png.width, static_cast<int>(columns) * cell_width + 2 * margin);
    ASSERT_EQ(png.height, static_cast<int>(lines.size()) * c.cell_height + 2 * margin);
    RenderLook look;
    look.dark = c.dark;
    look.highlight_fill = c.highlight;
    look.cell_aspect = c.aspect;
    const RenderColours colours = colours_of(look);
    const std::array<int, 3> paper = rgb_of(colours.background), text = rgb_of(colours.text),
                             fill_ink = rgb_of(colours.fill);
    auto pixel = [&](int x, int y) {
      const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * 3;
      return std::array<int, 3>{static_cast<unsigned char>(png.rgb[at]),
                                static_cast<unsigned char>(png.rgb[at + 1]),
                                static_cast<unsigned char>(png.rgb[at + 2])};
    };
    int blank_inked = 0, printed_bare = 0, wrong_ink = 0;
    std::size_t offset = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
      for (std::size_t column = 0; column < columns; ++column) {
        const bool printed = column < lines[row].size() && lines[row][column] != ' ';
        // The cell's inkiest pixel; its first column is left out for a blank, as the widest
        // glyphs spill a pixel into the cell to their right.
        std::array<int, 3> inkiest = paper;
        for (int y = 0; y < c.cell_height; ++y) {
          for (int x = printed ? 0 : 1; x < cell_width; ++x) {
            const std::array<int, 3> here =
                pixel(margin + static_cast<int>(column) * cell_width + x,
                      margin + static_cast<int>(row) * c.cell_height + y);
            if (colour_distance(here, paper) > colour_distance(inkiest, paper)) inkiest = here;
          }
        }
        if (!printed) {
          blank_inked += inkiest != paper;
          continue;
        }
        // Ink at least half way from the paper to its colour, and nearer it than the other ink.
        const bool in_fill = is_fill[offset + column];
        const std::array<int, 3>& ink = in_fill ? fill_ink : text;
        const std::array<int, 3>& other = in_fill ? text : fill_ink;
        printed_bare += colour_distance(inkiest, paper) * 2 < colour_distance(ink, paper);
        wrong_ink +=
            ink != other && colour_distance(inkiest, ink) >= colour_distance(inkiest, other);
      }
      offset += lines[row].size() + 1;
    }
    EXPECT_EQ(blank_inked, 0) << "blank cells with ink";
    EXPECT_EQ(printed_bare, 0) << "printed cells with too little ink";
    EXPECT_EQ(wrong_ink, 0) << "cells in the other ink";
  }
}

// The shared objects the builder's processes load when run with `args`, as the dynamic loader
// reports them: for each process, its lines ("file=NAME [0];  needed by ..." or "dynamically
// loaded by ...").
std::map<std::string, std::string> objects_loaded_by_each_process(
    const std::string& scratch, const std::vector<std::string>& args) {
  Command command;
  // A child writes into its parent's file, each line behind its own process number.
  command.argv = {"sh",
                  "-c",
                  "out=$1; shift; LD_DEBUG=files LD_DEBUG_OUTPUT=\"$out\" \"$@\" >/dev/null 2>&1; "
                  "cat \"$out\".* | grep 'file='; rm -f \"$out\".*",
                  "sh",
                  scratch + "/loaded",
                  sp::tools().portrait};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> processes;
  const std::string out = run(command).out;
  for (std::size_t begin = 0, end; (end = out.find('\n', begin)) != std::string::npos;
       begin = end + 1) {
    const std::string line = out.substr(begin, end - begin);
    const std::size_t number = line.find_first_not_of(' '), colon = line.find(':');
    if (number == std::string::npos || colon == std::string::npos || colon < number) continue;
    processes[line.substr(number, colon - number)] += line.substr(colon + 1) + "\n";
  }
  return processes;
}

// The PNG is drawn by FreeType in a process that never loads libvips: a text picture loads no
// libvips at all, and an image libvips reads (a 16-bit PNG; a plain PNG or JPEG is read
// without it) only in the child that decodes it.
TEST(RenderPng, DrawsWithFreetypeInAProcessWithoutLibvips) {
  sp::Scratch dir("render-png-loads");
  TestPixels square = dark_square();
  square.sixteen_bits = true;
  write_file_atomically(dir.file("square.png"), encode_image(square, ".png"));
  const struct {
    std::string picture;
    bool libvips;
  } cases[] = {{kPicture, false}, {dir.file("square.png"), true}};
  for (const auto& c : cases) {
    const std::map<std::string, std::string> processes =
        objects_loaded_by_each_process(dir.path(), {c.picture, "--render", dir.file("p.png")});
    // The drawing process loads FreeType itself; libvips' libraries need it too.
    int drawing = 0, with_libvips = 0;
    for (const auto& process : processes) {
      const std::string& loaded = process.second;
      const bool draws =
          loaded.find("file=libfreetype.so.6 [0];  dynamically loaded by") != std::string::npos;
      const bool libvips = loaded.find("file=libvips.so") != std::string::npos;
      drawing += draws;
      with_libvips += libvips;
      EXPECT_FALSE(draws && libvips) << c.picture << ": " << loaded;
    }
    EXPECT_EQ(drawing, 1) << c.picture;
    EXPECT_EQ(with_libvips > 0, c.libvips) << c.picture;
  }
}

// The width chosen by likeness: a ring drawn in a line of a pixel is widened, and the one line
// the builder prints says to which width and why (its likeness, and the narrowest width's);
// --verbose says it too, before the likeness. A plain disc keeps the narrowest width and
// prints nothing; --max-width caps the width chosen; --width fixes it, without a word on it.
TEST(WidthByLikeness, SaysWhichWidthWasChosenAndWhy) {
  sp::Scratch dir("likeness-width");
  const std::array<int, 4> white{255, 255, 255, 255}, black{0, 0, 0, 255};
  write_file_atomically(dir.file("ring.png"), rgba_png(400, 400, [&](int x, int y) {
                          const double r = std::hypot(x - 199.5, y - 199.5);
                          return std::abs(r - 180) < 0.6 ? black : white;
                        }));
  write_file_atomically(dir.file("disc.png"), rgba_png(400, 400, [&](int x, int y) {
                          return std::hypot(x - 199.5, y - 199.5) < 196 ? black : white;
                        }));
  const struct {
    const char* picture;
    std::vector<std::string> more;
    bool widened;
    int widest;
  } cases[] = {
      {"ring.png", {}, true, 160},
      {"ring.png", {"--max-width", "90"}, true, 90},
      {"ring.png", {"--width", "100"}, false, 100},
      {"disc.png", {}, false, 160},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.picture);
    for (const bool verbose : {false, true}) {
      std::vector<std::string> args = {path, "--time", "2"};
      args.insert(args.end(), c.more.begin(), c.more.end());
      if (verbose) args.push_back("--verbose");
      const Outcome made = portrait(args);
      ASSERT_EQ(made.exit_status, 0) << c.picture << ": " << made.err;
      int columns = 0, narrowest = 0, lines = 0;
      double alike = 0, narrowest_alike = 0;
      for (std::size_t start = 0, end; (end = made.err.find('\n', start)) != std::string::npos;
           start = end + 1) {
        const std::string line = made.err.substr(start, end - start);
        ++lines;
        const std::string prefix = "portrait: " + path + ": ";
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        const char* words = line.c_str() + prefix.size();
        if (c.widened) {
          ASSERT_EQ(
              std::sscanf(words, "%d columns, chosen by likeness (%lf, the narrowest %d gave %lf)",
                          &columns, &alike, &narrowest, &narrowest_alike),
              4)
              << line;
          EXPECT_GT(columns, narrowest) << line;
          EXPECT_GT(alike, narrowest_alike) << line;
        } else {
          ASSERT_TRUE(verbose) << "a line where the width was not chosen by likeness: " << line;
          EXPECT_EQ(line.find("chosen by likeness"), std::string::npos) << line;
          ASSERT_EQ(std::sscanf(words, "%d columns, as drawn, likeness %lf", &columns, &alike), 2)
              << line;
        }
        EXPECT_LE(columns, c.widest) << line;
        if (!c.more.empty() && c.more[0] == "--width") {
          EXPECT_EQ(columns, 100) << line;
        }
      }
      // The note, and with --verbose one more line, which ends with the likeness.
      EXPECT_EQ(lines, (c.widened ? 1 : 0) + (verbose ? 1 : 0)) << c.picture << ": " << made.err;
      if (verbose) {
        EXPECT_NE(made.err.find(", as drawn, likeness "), std::string::npos) << made.err;
      }
      std::size_t widest = 0;
      for (std::size_t start = 0, end; (end = made.out.find('\n', start)) != std::string::npos;
           start = end + 1) {
        widest = std::max(widest, end - start);
      }
      if (lines > 0) {
        EXPECT_EQ(static_cast<int>(widest), columns) << c.picture << ": the program's width";
      }
    }
  }
}

}  // namespace
}  // namespace portrait

// Words stay words.
namespace portrait {
namespace {

// The program's text seen from a step away, one pixel a cell: code and fill black, blank white,
// each cell 1 pixel wide and 2 tall, all `scale` times larger, on a white margin; as a PGM.
std::string ink_of_program(const std::string& program, int scale) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < program.size(); start = end + 1) {
    end = program.find('\n', start);
    if (end == std::string::npos) end = program.size();
    lines.push_back(program.substr(start, end - start));
  }
  std::size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  const int margin = 8 * scale;
  const int width = static_cast<int>(columns) * scale + 2 * margin;
  const int height = static_cast<int>(lines.size()) * 2 * scale + 2 * margin;
  std::string pixels(static_cast<std::size_t>(width) * height, '\xff');
  for (std::size_t r = 0; r < lines.size(); ++r) {
    for (std::size_t c = 0; c < lines[r].size(); ++c) {
      if (lines[r][c] == ' ') continue;
      for (int y = 0; y < 2 * scale; ++y) {
        const std::size_t row = margin + r * 2 * scale + y;
        pixels.replace(row * width + margin + c * scale, scale, scale, '\0');
      }
    }
  }
  return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + pixels;
}

// A wordmark's program, rendered at one pixel a cell with its ink black, gives its word back to
// OCR: its letters are drawn as letters, code on blank or blank in code, whatever their colours.
TEST(Command, AWordmarksProgramReadsAsItsWord) {
  SP_NEED(sp::tools().tesseract, "tesseract");
  const sp::Scratch dir("words");
  const struct {
    const char* word;
    const char* ink;
    const char* ground;
  } cases[] = {
      {"HOUSE", "black", "white"},
      {"HOUSE", "white", "#102060"},
      {"HOUSE", "#cc2222", "none"},
      {"PORTRAIT", "#204080", "white"},
  };
  for (const auto& c : cases) {
    const std::string picture = dir.file(std::string("word.svg"));
    const int width = 80 * static_cast<int>(std::string(c.word).size());
    write_file_atomically(
        picture, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                     "\" height=\"100\"><rect width=\"100%\" height=\"100%\" fill=\"" + c.ground +
                     "\"/><text x=\"" + std::to_string(width / 2) +
                     "\" y=\"78\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
                     "font-size=\"80\" text-anchor=\"middle\" fill=\"" +
                     c.ink + "\">" + c.word + "</text></svg>\n");
    const Outcome built = portrait({picture, "--time", "2"});
    ASSERT_EQ(built.exit_status, 0) << c.word << " in " << c.ink << ": " << built.err;
    for (const int scale : {1, 2}) {
      write_file_atomically(dir.file("ink.pgm"), ink_of_program(built.out, scale));
      Command ocr;
      ocr.argv = {sp::tools().tesseract, dir.file("ink.pgm"), "stdout", "--psm", "8"};
      const Outcome read = run(ocr);
      ASSERT_EQ(read.exit_status, 0) << read.err;
      EXPECT_NE(read.out.find(c.word), std::string::npos)
          << c.word << " in " << c.ink << " on " << c.ground << " at " << scale
          << " pixels a cell read as: " << read.out << "\n"
          << built.out;
    }
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A photo's local contrast is libvips', found outside the builder with libvips started once: a
// plain PNG photo, which libpng decodes without libvips, gets it from a child of its own, and a
// 16-bit one, which libvips decodes, from the child that decoded it, where libvips is started
// already. Either way the builder itself (the process that loaded the C library at its start; a
// forked child inherits it unlogged) never loads libvips, and the two, of the same pixels, make
// the same program.
TEST(Photos, GetTheirLocalContrastFromLibvipsStartedOnceOutsideTheBuilder) {
  sp::Scratch dir("photo-contrast-loads");
  const int width = 240, height = 180;
  auto grain = [](int x, int y) { return camera_grain(x, y, 10); };
  // A lit wall darkening to the right, a dark door in its middle, with a camera's grain.
  TestPixels photo;
  photo.width = width;
  photo.height = height;
  photo.bands = 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool door = x > 90 && x < 150 && y > 40;
      const int level = (door ? 40 : 230 - 80 * x / width) + grain(x, y);
      const int v = std::max(0, std::min(255, level));
      const int green = std::max(0, std::min(255, v + grain(y, x) / 2));
      photo.samples.insert(photo.samples.end(),
                           {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(green),
                            static_cast<std::uint8_t>(v)});
    }
  }
  TestPixels photo16 = photo;
  photo16.sixteen_bits = true;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"photo.png", encode_image(photo, ".png")},
               {"photo-16-bit.png", encode_image(photo16, ".png")}};
  std::string first_program;
  for (const auto& c : cases) {
    write_file_atomically(dir.file(c.name), c.bytes);
    const std::map<std::string, std::string> processes =
        objects_loaded_by_each_process(dir.path(), {dir.file(c.name), "-o", dir.file("p.cpp")});
    int builders = 0, with_libvips = 0;
    for (const auto& process : processes) {
      const std::string& loaded = process.second;
      const bool builder = loaded.find("file=libc.so.6") != std::string::npos;
      const bool libvips = loaded.find("file=libvips.so") != std::string::npos;
      builders += builder;
      with_libvips += libvips;
      EXPECT_FALSE(builder && libvips) << c.name << ": the builder loaded libvips: " << loaded;
    }
    EXPECT_EQ(builders, 1) << c.name;
    EXPECT_EQ(with_libvips, 1) << c.name << ": libvips was not started once for the photo";
    const Outcome verbose =
        portrait({dir.file(c.name), "--verbose", "--time", "2", "-o", dir.file("p.cpp")});
    ASSERT_EQ(verbose.exit_status, 0) << c.name << ": " << verbose.err;
    const std::string program = read_file(dir.file("p.cpp"));
    if (first_program.empty()) first_program = program;
    EXPECT_EQ(program, first_program) << c.name << " drew the photo otherwise";
  }
}

// The likeness sees a light shape a figure encloses as a viewer does.

// A tan folder with a white house inside it, on nothing, is drawn with the house blank and
// --verbose calls that alike (a light folder is faint on white, as it is scored, so less alike
// than a dark one would be); a white disc on nothing, a figure light all over, seen by its
// silhouette and drawn in code, is alike too.
TEST(LikenessOfDetails, ALightHouseDrawnBlankInItsFolderIsAlike) {
  const sp::Scratch dir("likeness-details");
  const std::array<int, 4> none{0, 0, 0, 0}, tan{210, 180, 140, 255}, white{250, 248, 240, 255};
  write_file_atomically(dir.file("folder.png"), rgba_png(320, 256, [&](int x, int y) {
                          if (x < 32 || x >= 288 || y < 32 || y >= 224) return none;
                          const bool body = x >= 104 && x < 216 && y >= 120 && y < 200;
                          const bool roof =
                              y >= 60 && y < 120 && std::abs(x - 160) < (y - 60) * 4 / 3;
                          return body || roof ? white : tan;
                        }));
  write_file_atomically(dir.file("disc.png"), rgba_png(320, 256, [&](int x, int y) {
                          return std::hypot((x - 160) / 120.0, (y - 128) / 108.0) < 1 ? white
                                                                                      : none;
                        }));
  for (const char* name : {"folder.png", "disc.png"}) {
    const Outcome made = portrait({dir.file(name), "--time", "2", "--verbose", "--preview"});
    ASSERT_EQ(made.exit_status, 0) << name << ": " << made.err;
    const std::size_t at = made.err.rfind("likeness ");
    ASSERT_NE(at, std::string::npos) << made.err;
    EXPECT_GE(std::stod(made.err.substr(at + 9)), std::string(name) == "folder.png" ? 0.6 : 0.78)
        << name << ": " << made.err;
    if (std::string(name) == "folder.png") {
      // The house is blank: a row through its body has a run of blank cells in the code.
      std::size_t widest_gap = 0;
      for (std::size_t begin = 0, end; (end = made.out.find('\n', begin)) != std::string::npos;
           begin = end + 1) {
        const std::string row = made.out.substr(begin, end - begin);
        const std::size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
        if (first == std::string::npos) continue;
        std::size_t gap = 0;
        for (std::size_t c = first; c <= last; ++c) {
          gap = row[c] == ' ' ? gap + 1 : 0;
          widest_gap = std::max(widest_gap, gap);
        }
      }
      EXPECT_GE(widest_gap, 20u) << made.out;
    }
  }
}

// likeness_of, the bench tool that scores a printed program as the builder scores its own
// (bench/corpus.py --baseline), beside the builder.
Outcome likeness_of(const std::vector<std::string>& args) {
  const std::string& builder = sp::tools().portrait;
  Command command;
  command.argv = {builder.substr(0, builder.rfind('/') + 1) + "likeness_of"};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  return run(command);
}

// The likeness --verbose printed at the end of its line.
std::string verbose_likeness(const Outcome& made) {
  const std::size_t at = made.err.rfind("likeness ");
  return at == std::string::npos ? "" : made.err.substr(at + 9, made.err.find('\n', at) - at - 9);
}

// likeness_of scores a program from its prints as the builder scored it: a text picture used as
// drawn, printed with its fill in the two palettes, gets --verbose's number; an image's program,
// built and run at clock values 0 and 1023 as bench/corpus.py runs an earlier builder's, gets
// the number its builder's texts at those values get, in 0..1, and a figure scores above the
// same program scored against a picture of something else.
TEST(LikenessOfTool, ScoresAPrintedProgramAsTheBuilderScoresItsOwn) {
  SP_NEED(sp::tools().faketime, "libfaketime");
  sp::Scratch dir("likeness-of");
  const Outcome drawn = portrait({kPicture, "--time", "2", "--verbose", "-o", dir.file("h.cpp")});
  ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
  ASSERT_NE(drawn.err.find(", as drawn, likeness "), std::string::npos) << drawn.err;
  const std::string cells = sp::read_file(kPicture);
  for (const char palette : {'<', ']'}) {
    std::string print = cells;
    std::replace(print.begin(), print.end(), '.', palette);
    write_file_atomically(dir.file(std::string("cells") + palette), print);
  }
  const Outcome as_drawn = likeness_of({kPicture, dir.file("cells<"), dir.file("cells]")});
  ASSERT_EQ(as_drawn.exit_status, 0) << as_drawn.err;
  EXPECT_EQ(as_drawn.out, verbose_likeness(drawn) + "\n");

  const std::array<int, 4> navy{40, 40, 160, 255}, pale{230, 230, 250, 255}, none{0, 0, 0, 0},
      black{0, 0, 0, 255}, white{255, 255, 255, 255};
  write_file_atomically(dir.file("badge.png"), rgba_png(300, 220, [&](int x, int y) {
                          if (std::hypot((x - 150) / 60.0, (y - 110) / 50.0) < 1) return pale;
                          return x >= 12 && x < 288 && y >= 12 && y < 208 ? navy : none;
                        }));
  write_file_atomically(dir.file("stripes.png"),
                        rgba_png(300, 220, [&](int x, int) { return x / 30 % 2 ? black : white; }));
  ASSERT_EQ(portrait({dir.file("badge.png"), "--time", "0", "-o", dir.file("b.cpp")}).exit_status,
            0);
  ASSERT_EQ(
      portrait({dir.file("badge.png"), "--time", "1023", "-o", dir.file("b1023.txt")}).exit_status,
      0);
  const Outcome built = run(sp::compile(sp::tools().cxx, {}, dir.file("b.cpp"), dir.file("b")));
  ASSERT_EQ(built.exit_status, 0) << built.err;
  for (const long long clock : {0LL, 1023LL}) {
    write_file_atomically(dir.file("run" + std::to_string(clock)),
                          sp::printed_at(dir.file("b"), clock));
  }
  const Outcome from_builder =
      likeness_of({dir.file("badge.png"), dir.file("b.cpp"), dir.file("b1023.txt")});
  const Outcome from_program =
      likeness_of({dir.file("badge.png"), dir.file("run0"), dir.file("run1023")});
  const Outcome elsewhere =
      likeness_of({dir.file("stripes.png"), dir.file("run0"), dir.file("run1023")});
  for (const Outcome* scored : {&from_builder, &from_program, &elsewhere}) {
    ASSERT_EQ(scored->exit_status, 0) << scored->err;
    EXPECT_EQ(scored->err, "");
  }
  EXPECT_EQ(from_program.out, from_builder.out);
  const double alike = std::stod(from_program.out);
  EXPECT_GT(alike, std::stod(elsewhere.out) + 0.2) << elsewhere.out;
  EXPECT_LE(alike, 1.0);
}

// likeness_of refuses what it cannot score in one line naming what was wrong, exit status 2.
TEST(LikenessOfTool, RefusesWhatItCannotScoreInOneLine) {
  sp::Scratch dir("likeness-of-refuses");
  write_file_atomically(dir.file("a.txt"), "ab<<c\nd\n");
  write_file_atomically(dir.file("b.txt"), "ab]]c\nd\n");
  write_file_atomically(dir.file("longer.txt"), "ab]]c\nde\n");
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{}, "give the picture and the program's prints"},
      {{kPicture, dir.file("a.txt")}, "give the picture and the program's prints"},
      {{kPicture, dir.file("a.txt"), dir.file("missing.txt")}, "missing.txt"},
      {{dir.file("missing.png"), dir.file("a.txt"), dir.file("b.txt")}, "missing.png"},
      {{kPicture, dir.file("a.txt"), dir.file("longer.txt")}, "longer.txt:2: the line has 2"},
  };
  for (const auto& c : cases) {
    const Outcome refused = likeness_of(c.args);
    EXPECT_EQ(refused.exit_status, 2) << c.says;
    EXPECT_EQ(refused.out, "") << c.says;
    EXPECT_EQ(refused.err.rfind("likeness_of: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// An SVG whose every shape a clip path cuts away draws nothing, in librsvg as in a browser, and
// is refused in one line as having nothing to draw: a clip path may hold shapes and uses but not
// groups, which both ignore (as in desktop-base's logo-text.svg). The same clip holding its
// rectangle itself, or a use of it, lets the shape be drawn.
TEST(ClippedSvg, NothingDrawnIsRefusedAndWhatABrowserDrawsIsDrawn) {
  const sp::Scratch dir("clipped-svg");
  const auto svg = [](const std::string& clip) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " width=\"60\" height=\"40\" viewBox=\"0 0 60 40\"><defs><rect id=\"r\" width=\"60\""
           " height=\"40\"/></defs><clipPath id=\"c\">" +
           clip +
           "</clipPath><g clip-path=\"url(#c)\"><circle cx=\"30\" cy=\"20\" r=\"18\"/></g></svg>\n";
  };
  const struct {
    const char* name;
    std::string clip;
    bool drawn;
  } cases[] = {
      {"group.svg", "<g><use xlink:href=\"#r\"/></g>", false},
      {"use.svg", "<use xlink:href=\"#r\"/>", true},
      {"rect.svg", "<rect width=\"60\" height=\"40\"/>", true},
  };
  for (const auto& c : cases) {
    write_file_atomically(dir.file(c.name), svg(c.clip));
    const Outcome made = portrait({dir.file(c.name), "--time", "2", "--preview"});
    if (c.drawn) {
      EXPECT_EQ(made.exit_status, 0) << c.name << ": " << made.err;
      continue;
    }
    EXPECT_EQ(made.exit_status, 2) << c.name;
    EXPECT_NE(made.err.find("nothing to draw"), std::string::npos) << c.name << ": " << made.err;
    EXPECT_EQ(made.err.find('\n'), made.err.size() - 1) << "one line: " << made.err;
  }
}

// A photo's subject is set apart from what surrounds it: a face on a textured surround of
// leaves, lit from above, that reaches every edge of the photo. An orange face, lighter than
// the leaves, is drawn blank with its dark eyes in code on leaves of code (not as fill, which
// from a step away looks as grey as code); a dark brown face is code with its light eyes blank,
// on leaves drawn lighter.
TEST(PhotoSubjects, StandApartFromWhatSurroundsThem) {
  sp::Scratch dir("photo-subjects");
  const int width = 400, height = 300;
  const auto sample = [](int value) { return std::max(0, std::min(255, value)); };
  const auto inside_face = [](double x, double y, double rx, double ry) {
    return in_ellipse(static_cast<int>(x), static_cast<int>(y), 200, 150, rx, ry);
  };
  const auto inside_eye = [](double x, double y) {
    return in_ellipse(static_cast<int>(x), static_cast<int>(y), 165, 130, 14, 10) ||
           in_ellipse(static_cast<int>(x), static_cast<int>(y), 235, 130, 14, 10);
  };
  const struct {
    const char* name;
    bool dark_face;
    int face_kind, eye_kind;  // 0 blank, 2 code
  } cases[] = {
      {"an orange face with dark eyes", false, 0, 2},
      {"a dark brown face with light eyes", true, 2, 0},
  };
  for (const auto& c : cases) {
    write_file_atomically(dir.file("face.png"), rgba_png(width, height, [&](int x, int y) {
                            const int grain = camera_grain(x, y, 12);
                            if (inside_eye(x, y)) {
                              return c.dark_face ? std::array<int, 4>{230, 225, 200, 255}
                                                 : std::array<int, 4>{30, 25, 20, 255};
                            }
                            if (inside_face(x, y, 95, 80)) {
                              return c.dark_face
                                         ? std::array<int, 4>{sample(55 + grain), 35, 25, 255}
                                         : std::array<int, 4>{sample(200 + grain), 110, 40, 255};
                            }
                            const double blotch = std::sin(x / 9.0) * std::cos(y / 8.0) +
                                                  0.5 * std::sin((x + y) / 13.0);
                            const int v = 190 - 150 * y / height + static_cast<int>(30 * blotch) +
                                          camera_grain(x + 3, y, 14);
                            return std::array<int, 4>{sample(v - 10), sample(v + 15),
                                                      sample(v - 30 + 40 * x / width), 255};
                          }));
    const Outcome at_0 = portrait({dir.file("face.png"), "--preview", "--time", "0"});
    const Outcome at_1023 = portrait({dir.file("face.png"), "--preview", "--time", "1023"});
    ASSERT_EQ(at_0.exit_status, 0) << c.name << ": " << at_0.err;
    ASSERT_EQ(at_0.out.size(), at_1023.out.size()) << c.name;
    std::vector<std::string> rows;
    for (std::size_t begin = 0, end; (end = at_0.out.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
      rows.push_back(at_0.out.substr(begin, end - begin));
    }
    std::size_t columns = 0;
    for (const std::string& row : rows) columns = std::max(columns, row.size());
    ASSERT_GT(columns, 0u) << c.name;
    // Each cell by where it is (the face well inside its outline, an eye, the leaves well
    // outside the face), counted as blank, fill (it changes with the clock) or code.
    std::map<std::string, std::array<double, 3>> counts;
    for (std::size_t r = 0, at = 0; r < rows.size(); at += rows[r].size() + 1, ++r) {
      for (std::size_t column = 0; column < columns; ++column) {
        const double x = (column + 0.5) * width / columns, y = (r + 0.5) * height / rows.size();
        const bool printed = column < rows[r].size() && rows[r][column] != ' ';
        const int kind = !printed ? 0 : at_0.out[at + column] != at_1023.out[at + column] ? 1 : 2;
        const char* where = inside_eye(x, y)               ? "eyes"
                            : inside_face(x, y, 80, 65)    ? "face"
                            : !inside_face(x, y, 115, 100) ? "leaves"
                                                           : "";
        if (*where) ++counts[where][kind];
      }
    }
    const auto share = [&](const std::string& where, int kind) {
      const auto& of = counts[where];
      return of[kind] / std::max(1.0, of[0] + of[1] + of[2]);
    };
    const std::string drawn = "\n" + at_0.out;
    EXPECT_GT(share("face", c.face_kind), 0.8) << c.name << drawn;
    EXPECT_GT(share("eyes", c.eye_kind), 0.5) << c.name << drawn;
    EXPECT_LT(share("leaves", c.face_kind), 0.6) << c.name << drawn;
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A literal kept within what a C compiler must accept: the hourglass drawn 160 columns wide
// holds when the fill before its rows' first code inside x's literal, kept as ink, would make
// that literal too long (that fill then prints blank, as it did before it was kept), and the
// program it writes builds and prints itself.
TEST(Command, KeepsEveryLiteralWithinWhatACompilerAccepts) {
  const Outcome made = portrait({kPicture, "--width", "160", "--time", "2", "--check"});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  EXPECT_EQ(made.err, "");
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A figure that as drawn needs more than the preferred 80 columns is weighed against its plate
// within them, and cut out of it only when that prints more alike: stripes a few pixels apart
// with no ground read as a block, not as rows of code and blank at 120 columns; a folder with
// a house on it keeps its drawing.
TEST(Command, CutsOutOfAPlateWhatPrintsMoreAlikeThanDrawnWide) {
  sp::Scratch dir("command");
  const struct {
    const char* name;
    std::string png;
    bool plate;
  } cases[] = {
      {"stripes.png",
       rgba_png(128, 128,
                [&](int, int y) {
                  return y % 3 == 0 ? std::array<int, 4>{0, 255, 255, 255}
                                    : std::array<int, 4>{255, 0, 0, 255};
                }),
       true},
      {"folder.png", folder_with_house_png(), false},
  };
  for (const auto& c : cases) {
    const std::string picture = dir.path() + "/" + c.name, out = picture + ".cpp";
    write_file_atomically(picture, c.png);
    const Outcome result = portrait({picture, "-o", out, "--time", "2", "--verbose"});
    ASSERT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
    const bool plate =
        result.err.find("cut out of a plate, more alike than as drawn (") != std::string::npos;
    EXPECT_EQ(plate, c.plate) << c.name << ": " << result.err;
    const std::string program = read_file(out);
    std::size_t widest = 0, begin = 0;
    for (std::size_t end; (end = program.find('\n', begin)) != std::string::npos; begin = end + 1) {
      widest = std::max(widest, end - begin);
    }
    if (c.plate)
      EXPECT_LE(widest, 80u) << c.name;
    else
      EXPECT_GT(widest, 80u) << c.name;
  }
}

// A word of thin letters, too little figure to hold the program, is set as drawn between bands
// of code above and below, which keep apart from its letters: the letters stay code on blank
// (a plate made them holes in code) and its program, at one pixel a cell, reads as the word; so
// at a width the user gives. The width is the narrowest about as alike as the most alike, as
// for a picture as drawn.
TEST(Command, AThinWordIsSetBetweenBandsOfCodeAndStillReads) {
  SP_NEED(sp::tools().tesseract, "tesseract");
  const sp::Scratch dir("banded-words");
  const struct {
    const char* word;
    const char* paint;  // how its letters are painted
    bool widened;       // printed more alike wider than at the narrowest width it holds at
  } cases[] = {
      {"HOUSE", "fill=\"black\"", true},
      {"HOUSE", "fill=\"none\" stroke=\"black\" stroke-width=\"3\"", false},
      {"PORTRAIT", "fill=\"#204080\"", false},
  };
  for (const auto& c : cases) {
    const std::string picture = dir.file("word.svg");
    const int width = 80 * static_cast<int>(std::string(c.word).size());
    write_file_atomically(picture, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                       std::to_string(width) + "\" height=\"100\"><text x=\"" +
                                       std::to_string(width / 2) +
                                       "\" y=\"78\" font-family=\"DejaVu Sans\" font-size=\"80\" "
                                       "text-anchor=\"middle\" " +
                                       c.paint + ">" + c.word + "</text></svg>\n");
    const Outcome built = portrait({picture, "--time", "2"});
    ASSERT_EQ(built.exit_status, 0) << c.word << " " << c.paint << ": " << built.err;
    EXPECT_NE(built.err.find("set it between bands of code"), std::string::npos)
        << c.word << " " << c.paint << ": " << built.err;
    // Between bands, as drawn, the width is weighed by its likeness.
    EXPECT_EQ(built.err.find("chosen by likeness") != std::string::npos, c.widened)
        << c.word << " " << c.paint << ": " << built.err;
    // The bands are whole rows of code: the first and the last line are as wide as the widest,
    // with no more blanks than the program's text has between two words ("return puts").
    const std::string& out = built.out;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    for (const std::string& band : {lines.front(), lines.back()}) {
      EXPECT_EQ(band.size(), widest) << band;
      EXPECT_LE(std::count(band.begin(), band.end(), ' '), 2) << band;
    }
    for (const int scale : {1, 2}) {
      write_file_atomically(dir.file("ink.pgm"), ink_of_program(out, scale));
      Command ocr;
      ocr.argv = {sp::tools().tesseract, dir.file("ink.pgm"), "stdout", "--psm", "8"};
      const Outcome read = run(ocr);
      ASSERT_EQ(read.exit_status, 0) << read.err;
      EXPECT_NE(read.out.find(c.word), std::string::npos)
          << c.word << " " << c.paint << " at " << scale << " pixels a cell read as: " << read.out
          << "\n"
          << out;
    }
    // At a width the user gives, the word is set between bands too, not cut out of a plate.
    const std::string given = std::to_string(widest + 6);
    const Outcome at_width = portrait({picture, "--time", "2", "--width", given});
    ASSERT_EQ(at_width.exit_status, 0) << c.word << " at " << given << ": " << at_width.err;
    EXPECT_NE(at_width.err.find("set it between bands of code"), std::string::npos)
        << c.word << " " << c.paint << " at " << given << ": " << at_width.err;
  }
}

}  // namespace
}  // namespace portrait
