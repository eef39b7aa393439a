#include "selfportrait.h"

#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sp {
namespace {

// Line and column (both from 1) of byte `position` of `text`.
std::string where(const std::string& text, size_t position) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "byte " + std::to_string(position) + " (line " + std::to_string(line) + ", column " +
         std::to_string(column) + ")";
}

std::string shown(char c) {
  std::ostringstream text;
  if (c >= 32 && c < 127) {
    text << '\'' << c << '\'';
  } else {
    text << "byte " << (static_cast<unsigned>(c) & 255);
  }
  return text.str();
}

}  // namespace

const std::vector<std::string> kStrictFlags = {"-Wall", "-Wextra", "-pedantic-errors", "-Werror"};

const Tools& tools() {
  static const Tools found = [] {
    Tools t;
    t.source_dir = SP_SOURCE_DIR;
    t.version = SP_VERSION;
    t.source = SP_SOURCE_FILE;
    t.program = SP_PROGRAM;
    t.cxx = SP_CXX;
    t.gxx = SP_GXX;
    t.clangxx = SP_CLANGXX;
    t.valgrind = SP_VALGRIND;
    t.strace = SP_STRACE;
    t.faketime = SP_FAKETIME;
    t.portrait = SP_PORTRAIT;
    t.default_cxx = SP_DEFAULT_CXX;
    t.default_cc = SP_DEFAULT_CC;
    t.gcc = SP_GCC;
    t.clang = SP_CLANG;
    t.tcc = SP_TCC;
    t.musl_gcc = SP_MUSL_GCC;
    t.gcc_m32 = SP_GCC_M32;
    t.gxx_m32 = SP_GXX_M32;
    t.s390x_gcc = SP_S390X_GCC;
    t.s390x_gxx = SP_S390X_GXX;
    t.qemu_s390x = SP_QEMU_S390X;
    t.tesseract = SP_TESSERACT;
    t.test_data = SP_TEST_DATA;
    const char* ci = getenv("CI");
    t.required = SP_REQUIRE_TOOLS || (ci && *ci);
    t.committed_clock = SP_COMMITTED_CLOCK;
    return t;
  }();
  return found;
}

Palette palette_at(long long clock) {
  long long t = clock & 1023;
  return {static_cast<char>(((t & 31) + 61) ^ 1), static_cast<char>(((t >> 5) + 61) ^ 1)};
}

std::vector<std::string> clock_env(long long clock) {
  if (tools().faketime.empty()) {
    throw std::runtime_error("libfaketime was not found; cannot set the clock");
  }
  std::vector<std::string> env = {"LD_PRELOAD=" + tools().faketime};
  if (clock >= 0) {
    // A plain number of seconds: an absolute, stopped clock.
    env.push_back("FAKETIME_FMT=%s");
    env.push_back("FAKETIME=" + std::to_string(clock));
  } else {
    // libfaketime reads "-1" as an offset, so give the date in UTC instead.
    time_t seconds = static_cast<time_t>(clock);
    struct tm date;
    gmtime_r(&seconds, &date);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &date);
    env.push_back("TZ=UTC0");
    env.push_back(std::string("FAKETIME=") + text);
  }
  return env;
}

Command at_clock(const std::string& binary, long long clock, const std::vector<std::string>& args) {
  Command command;
  command.argv.push_back(binary);
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.env = clock_env(clock);
  command.unset = {"FAKETIME_FMT", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_START_AFTER_SECONDS",
                   "FAKETIME_START_AFTER_NUMCALLS"};
  return command;
}

std::string printed_at(const std::string& binary, long long clock) {
  Command command = at_clock(binary, clock);
  Outcome outcome = run(command);
  if (outcome.exit_status != 0 || !outcome.err.empty()) {
    throw std::runtime_error("at clock " + std::to_string(clock) + ": " +
                             describe(command, outcome));
  }
  return outcome.out;
}

const std::string& program_prints(long long clock) {
  static std::map<long long, std::string> printed;
  auto found = printed.find(clock);
  if (found == printed.end()) {
    found = printed.emplace(clock, printed_at(tools().program, clock)).first;
  }
  return found->second;
}

std::vector<size_t> differing_positions(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    throw std::runtime_error("two printings of one program differ in length");
  }
  std::vector<size_t> positions;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      positions.push_back(i);
    }
  }
  return positions;
}

const std::vector<size_t>& fill_positions() {
  static const std::vector<size_t> fill =
      differing_positions(program_prints(0), program_prints(1023));
  return fill;
}

testing::AssertionResult has_fill(const std::string& text, const std::string& reference,
                                  Palette palette) {
  return has_fill(text, reference, palette, fill_positions());
}

testing::AssertionResult has_fill(const std::string& text, const std::string& reference,
                                  Palette palette, const std::vector<size_t>& fill) {
  if (text.size() != reference.size()) {
    return testing::AssertionFailure()
           << "it is " << text.size() << " bytes long, not " << reference.size();
  }
  size_t next_fill = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (next_fill < fill.size() && fill[next_fill] == i) {
      char expected = next_fill % 2 == 0 ? palette.byte1 : palette.byte0;
      if (text[i] != expected) {
        return testing::AssertionFailure()
               << "fill cell " << next_fill << " at " << where(text, i) << " is " << shown(text[i])
               << ", not " << shown(expected);
      }
      ++next_fill;
    } else if (text[i] != reference[i]) {
      return testing::AssertionFailure() << where(text, i) << ", outside the fill, is "
                                         << shown(text[i]) << ", not " << shown(reference[i]);
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult same_text(const std::string& actual, const std::string& expected) {
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
    ++i;
  }
  if (i == actual.size() && i == expected.size()) {
    return testing::AssertionSuccess();
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the texts (" << actual.size() << " and " << expected.size()
          << " bytes) first differ at " << where(expected, i);
  if (i < actual.size() && i < expected.size()) {
    failure << ": " << shown(actual[i]) << " where " << shown(expected[i]) << " was expected";
  } else {
    failure << ", where " << (i < actual.size() ? "the expected" : "the actual") << " text ends";
  }
  return failure;
}

Command compile(const std::string& compiler, const std::vector<std::string>& flags,
                const std::string& source, const std::string& output) {
  Command command;
  command.argv.push_back(compiler);
  command.argv.insert(command.argv.end(), flags.begin(), flags.end());
  command.argv.push_back(source);
  if (output.empty()) {
    command.argv.push_back("-fsyntax-only");
  } else {
    command.argv.push_back("-o");
    command.argv.push_back(output);
  }
  return command;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

Scratch::Scratch(const std::string& name) {
  std::filesystem::create_directories(SP_SCRATCH_DIR);
  std::string pattern = std::string(SP_SCRATCH_DIR) + "/" + name + ".XXXXXX";
  if (!mkdtemp(&pattern[0])) {
    throw std::runtime_error("cannot make a directory like " + pattern);
  }
  path_ = pattern;
}

Scratch::~Scratch() {
  if (testing::Test::HasFailure()) {
    std::cerr << "kept the files of the failed test in " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sp
