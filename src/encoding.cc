#include "encoding.h"

#include <algorithm>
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
  for (const auto& row : minimal_pieces(rows)) length += row.size();
  return length;
}

std::string encode_picture(const LayoutRows& rows, std::size_t length) {
  auto pieces = minimal_pieces(rows);
  std::size_t total = minimal_picture_length(rows);
  if (total > length) {
    throw PortraitError("the picture needs " + std::to_string(total) +
                        " description bytes but the text holds " + std::to_string(length));
  }
  // Spread the extra bytes: split the longest code piece again and again.
  while (total < length) {
    std::size_t best_row = 0, best = 0;
    int best_length = 1;
    for (std::size_t r = 0; r < pieces.size(); ++r) {
      for (std::size_t i = 0; i < pieces[r].size(); ++i) {
        if (pieces[r][i].kind == LayoutRun::kCode && pieces[r][i].length > best_length) {
          best_row = r;
          best = i;
          best_length = pieces[r][i].length;
        }
      }
    }
    if (best_length < 2) {
      throw PortraitError("the picture cannot be described in " + std::to_string(length) +
                          " bytes; it has too few code cells to split");
    }
    auto& row = pieces[best_row];
    const int first = best_length / 2;
    row[best].length = best_length - first;
    row.insert(row.begin() + static_cast<long>(best), Piece{LayoutRun::kCode, first});
    ++total;
  }
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t r = 0; r < pieces.size(); ++r) {
    if (r > 0) bytes += static_cast<char>(kLineEndByte);
    for (const Piece& piece : pieces[r]) bytes += piece_byte(piece);
  }
  return bytes;
}

}  // namespace portrait
