#include "encoding.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "error.h"

namespace portrait {
namespace {

struct Piece {
  LayoutRun::Kind kind;  // kCode, kBlank, kFill, or kMarkedFill for a plus mark
  int length;
};

int max_piece(LayoutRun::Kind kind) {
  return kind == LayoutRun::kCode ? kMaxCode : kind == LayoutRun::kBlank ? kMaxBlank : kMaxFill;
}

// Splits one run into the fewest pieces the byte format allows.
void add_pieces(const LayoutRun& run, std::vector<Piece>& pieces) {
  int length = run.length;
  LayoutRun::Kind kind = run.kind;
  if (kind == LayoutRun::kMarkedFill) {
    pieces.push_back({LayoutRun::kMarkedFill, 1});
    length -= 2;
    kind = LayoutRun::kFill;
  }
  for (; length > 0; length -= max_piece(kind)) {
    pieces.push_back({kind, std::min(length, max_piece(kind))});
  }
  if (run.kind == LayoutRun::kMarkedFill) pieces.push_back({LayoutRun::kMarkedFill, 1});
}

std::vector<std::vector<Piece>> minimal_pieces(const LayoutRows& rows) {
  std::vector<std::vector<Piece>> pieces(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const LayoutRun& run : rows[r]) add_pieces(run, pieces[r]);
  }
  return pieces;
}

char piece_byte(const Piece& piece) {
  switch (piece.kind) {
    case LayoutRun::kCode:
      return static_cast<char>(kCodeBase + piece.length);
    case LayoutRun::kBlank:
      return static_cast<char>(kBlankBase + piece.length);
    case LayoutRun::kFill:
      return static_cast<char>(kFillBase + piece.length);
    case LayoutRun::kMarkedFill:
      return static_cast<char>(kPlusMarkByte);
  }
  return 0;
}

}  // namespace

bool is_storable_byte(int c) { return c > 32 && c < 127 && c != '"' && c != '\\' && c != '+'; }

std::size_t described_length(const char* bytes, std::size_t size) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const int v = static_cast<signed char>(bytes[i]);
    if (v == kLineEndByte || v == kPlusMarkByte) {
      length += 1;
    } else if (v > kCodeBase) {
      length += v - kCodeBase;
    } else if (v > kBlankBase) {
      length += v - kBlankBase;
    } else if (v > kFillBase) {
      length += v - kFillBase;
    }
  }
  return length;
}

std::size_t minimal_picture_length(const LayoutRows& rows) {
  std::size_t length = rows.empty() ? 0 : rows.size() - 1;
  // As many as add_pieces makes of each run, counted without making them.
  for (const auto& runs : rows) {
    for (const LayoutRun& run : runs) {
      const bool marked = run.kind == LayoutRun::kMarkedFill;
      const int cells = marked ? run.length - 2 : run.length;
      const int most = max_piece(marked ? LayoutRun::kFill : run.kind);
      if (marked) length += 2;
      if (cells > 0) length += static_cast<std::size_t>((cells + most - 1) / most);
    }
  }
  return length;
}

std::string encode_picture(const LayoutRows& rows, std::size_t length) {
  auto pieces = minimal_pieces(rows);
  std::size_t total = minimal_picture_length(rows);
  if (total > length) {
    throw PortraitError("the picture needs " + std::to_string(total) +
                        " description bytes but the text holds " + std::to_string(length));
  }
  // Spread the extra bytes: split the longest code piece again and again, the first of equals
  // in reading order, its shorter half first. Each piece of the fewest splits into a row of
  // halves, in the order of their paths of halvings (a 0 bit for a shorter, first half).
  struct Half {
    int length;
    std::size_t row, index;  // of the piece of the fewest it is part of
    std::uint64_t path;      // its halvings, a bit each from the highest down
    int depth;
  };
  const auto splits_later = [](const Half& a, const Half& b) {
    return std::tie(b.length, a.row, a.index, a.path) > std::tie(a.length, b.row, b.index, b.path);
  };
  std::vector<Half> longest;  // the halves that may split, as a heap, the next to split on top
  for (std::size_t r = 0; r < pieces.size(); ++r) {
    for (std::size_t i = 0; i < pieces[r].size(); ++i) {
      if (pieces[r][i].kind == LayoutRun::kCode && pieces[r][i].length > 1) {
        longest.push_back({pieces[r][i].length, r, i, 0, 0});
      }
    }
  }
  std::make_heap(longest.begin(), longest.end(), splits_later);
  std::vector<Half> split;  // the halves that split no further
  for (; total < length; ++total) {
    if (longest.empty()) {
      throw PortraitError("the picture cannot be described in " + std::to_string(length) +
                          " bytes; it has too few code cells to split");
    }
    std::pop_heap(longest.begin(), longest.end(), splits_later);
    const Half whole = longest.back();
    longest.pop_back();
    const int first = whole.length / 2;
    const std::uint64_t second_bit = std::uint64_t{1} << (63 - whole.depth);
    for (const Half half : {Half{first, whole.row, whole.index, whole.path, whole.depth + 1},
                            Half{whole.length - first, whole.row, whole.index,
                                 whole.path | second_bit, whole.depth + 1}}) {
      if (half.length > 1) {
        longest.push_back(half);
        std::push_heap(longest.begin(), longest.end(), splits_later);
      } else {
        split.push_back(half);
      }
    }
  }
  split.insert(split.end(), longest.begin(), longest.end());
  std::sort(split.begin(), split.end(), [](const Half& a, const Half& b) {
    return std::tie(a.row, a.index, a.path) < std::tie(b.row, b.index, b.path);
  });
  std::string bytes;
  bytes.reserve(length);
  std::size_t next = 0;  // the first half of the current piece, in split
  for (std::size_t r = 0; r < pieces.size(); ++r) {
    if (r > 0) bytes += static_cast<char>(kLineEndByte);
    for (std::size_t i = 0; i < pieces[r].size(); ++i) {
      const auto is_of_this_piece = [&] {
        return next < split.size() && split[next].row == r && split[next].index == i;
      };
      if (!is_of_this_piece()) bytes += piece_byte(pieces[r][i]);
      for (; is_of_this_piece(); ++next)
        bytes += piece_byte({LayoutRun::kCode, split[next].length});
    }
  }
  return bytes;
}

}  // namespace portrait
