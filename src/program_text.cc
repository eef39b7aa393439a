/*
 * Turns the readable logic into token lists cut at the two places where data literals go, and
 * derives size estimates from them. Reading runs in passes over the lexed tokens: the first
 * collects headers and refuses what may not stand in the logic, the next ones reserve and hand out
 * one-letter names, and the last sorts the tokens into opening, joint and tail. The size functions
 * read the logic again and add up token lengths, so they follow any change in the cutting or
 * naming. Logic that can't be cut ends in a PortraitError.
 */
#include "program_text.h"

#include <cctype>
#include <set>

#include "cpp_lexer.h"
#include "error.h"

namespace portrait {
namespace {

// Names the program text keeps as they are: the language's keywords and the
// few names of the standard library that the program calls.
const std::set<std::string> kKeptNames = {
    "alignas",   "alignof",  "auto",     "bool",   "break",  "case",   "char",    "const",
    "constexpr", "continue", "default",  "do",     "double", "else",   "enum",    "extern",
    "float",     "for",      "goto",     "if",     "inline", "int",    "long",    "return",
    "short",     "signed",   "sizeof",   "static", "struct", "switch", "typedef", "union",
    "unsigned",  "void",     "volatile", "while",  "main",   "time",   "puts",    "fflush",
    "stdout",    "FILE",     "NULL"};

// Placeholders are matched by their exact text. The SELF_ prefix keeps a name from being
// shortened, so one that is misspelled is still recognisable and can be reported.
const char kTextSize[] = "SELF_TEXT_SIZE";
const char kBufferSize[] = "SELF_BUFFER_SIZE";
// Names the builder fills in: the literals main passes to append_text, and the key.
const char kOpening[] = "opening_template";
const char kJoint[] = "joint_literal";
const char kTailKey[] = "tail_key";
const char kX[] = "SELF_X";
const char kF[] = "SELF_F";

// Picks a one-character name for `readable`, preferring its own letters and
// lower case (whose codes leave the tail key more choice).
std::string pick_short_name(const std::string& readable, std::set<char>& taken) {
  std::string candidates;
  for (char c : readable) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      candidates += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  candidates += "abcdefghijklmnopqrstuvwxyz";
  for (char c : readable) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      candidates += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  candidates += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char c : candidates) {
    if (std::isalpha(static_cast<unsigned char>(c)) && !taken.count(c)) {
      taken.insert(c);
      return std::string(1, c);
    }
  }
  throw PortraitError("the logic has more names than there are letters; merge some of them");
}

}  // namespace

ProgramPieces read_program_logic(const std::string& logic, const std::string& name,
                                 const std::string& forbidden_letters, std::size_t buffer_size) {
  ProgramPieces pieces;
  std::vector<Token> tokens;
  for (Token& token : lex_cpp(logic, name)) {
    if (token.kind == TokenKind::kWhitespace || token.kind == TokenKind::kComment) continue;
    if (token.kind == TokenKind::kDirective) {
      std::string directive;
      for (char c : token.text) {
        // Dropping blanks lets "# include <stdio.h>" pass as "#include<stdio.h>". The prefix is
        // nine characters long with its bracket, and cutting at 8 keeps that bracket in the stored
        // header.
        if (c != ' ' && c != '\t') directive += c;
      }
      if (directive.compare(0, 9, "#include<") != 0 || directive.back() != '>') {
        throw PortraitError(source_position(name, token.row, token.column) +
                            "only #include <header> lines may stand in the logic; remove it");
      }
      pieces.headers.push_back(directive.substr(8));
      continue;
    }
    if (token.kind == TokenKind::kStringLiteral || token.kind == TokenKind::kCharLiteral) {
      throw PortraitError(source_position(name, token.row, token.column) +
                          "the logic may hold no literals of its own; use character codes");
    }
    tokens.push_back(std::move(token));
  }

  // One-character names, given in order of first appearance.
  std::set<char> taken(forbidden_letters.begin(), forbidden_letters.end());
  for (const Token& token : tokens) {
    if (token.kind == TokenKind::kIdentifier && token.text.size() == 1) taken.insert(token.text[0]);
  }
  for (const Token& token : tokens) {
    // An identifier that passes all these tests is renamed, so a library function the logic newly
    // calls must be added to kKeptNames or its call would lose its name. Names already in the map
    // keep their first letter.
    if (token.kind != TokenKind::kIdentifier || token.text.size() == 1 ||
        kKeptNames.count(token.text) || token.text.compare(0, 5, "SELF_") == 0 ||
        token.text == kOpening || token.text == kJoint || token.text == kTailKey ||
        pieces.names.count(token.text)) {
      continue;
    }
    pieces.names[token.text] = pick_short_name(token.text, taken);
  }

  int piece = 0;  // 0: opening, 1: joint, 2: tail
  const Token* x_token = nullptr;
  for (Token& token : tokens) {
    ProgramToken out;
    // Dropping the size leaves x[] and f[], which the compiler sizes from their initialisers.
    if (token.text == kTextSize) continue;
    if (token.text == kBufferSize) {
      pieces.buffer_size = buffer_size;
      // The token keeps its identifier kind, but digits are neither in the name map nor start with
      // SELF_, so it falls through to the last branch and is copied as code.
      token.text = std::to_string(buffer_size);
    }
    if (token.text == kX || token.text == kF) {
      // SELF_X is accepted only while piece is 0 and SELF_F only while it is 1, so a repeated or
      // swapped marker throws. The marker itself is not stored; the cut between two lists stands
      // for it.
      if (piece != (token.text == kX ? 0 : 1)) {
        throw PortraitError(
            source_position(name, token.row, token.column) + token.text +
            " must come once, SELF_X before SELF_F; fix the declaration of x and f");
      }
      x_token = &token;
      ++piece;
      continue;
    }
    if (token.text == kOpening) {
      out.kind = ProgramToken::kOpeningLiteral;
    } else if (token.text == kJoint) {
      out.kind = ProgramToken::kJointLiteral;
    } else if (token.text == kTailKey) {
      out.kind = ProgramToken::kTailKey;
    } else if (token.kind == TokenKind::kIdentifier && pieces.names.count(token.text)) {
      out.text = pieces.names[token.text];
    } else if (token.kind == TokenKind::kIdentifier && token.text.compare(0, 5, "SELF_") == 0) {
      throw PortraitError(source_position(name, token.row, token.column) + "unknown placeholder " +
                          token.text + "; use SELF_X, SELF_F, SELF_TEXT_SIZE or SELF_BUFFER_SIZE");
    } else {
      out.text = token.text;
    }
    (piece == 0   ? pieces.opening_tokens
     : piece == 1 ? pieces.joint_tokens
                  : pieces.tail_tokens)
        .push_back(out);
  }
  // A logic with SELF_X alone stops at piece 1, and its tail would be empty.
  if (piece != 2 || !x_token) {
    throw PortraitError(name +
                        ": the logic must declare x[SELF_TEXT_SIZE] = SELF_X and "
                        "f[SELF_TEXT_SIZE] = SELF_F; add them");
  }
  if (pieces.headers.empty()) {
    throw PortraitError(name + ": the logic includes no header; the program needs <stdio.h>");
  }
  return pieces;
}

ProgramPieces read_program_logic(const ReadableLogic& logic, const std::string& forbidden_letters,
                                 std::size_t buffer_size) {
  return read_program_logic(logic.text, logic.name, forbidden_letters, buffer_size);
}

// Placeholders have empty text and add nothing, which keeps the sum a lower bound. The forbidden
// letters can be left at their default, since a short name takes one byte whichever letter it is.
std::size_t least_code_cells(const ReadableLogic& logic) {
  std::size_t tail = 0;
  for (const ProgramToken& token : read_program_logic(logic).tail_tokens) tail += token.text.size();
  return 2 * tail;
}

std::size_t least_program_text(const ReadableLogic& logic) {
  const ProgramPieces pieces = read_program_logic(logic);
  std::size_t text = 0;
  // "#include" is 8 bytes and "<stdio.h>" 9, so that header counts 17.
  for (const std::string& header : pieces.headers)
    text += std::string("#include").size() + header.size();
  for (const auto* tokens : {&pieces.opening_tokens, &pieces.joint_tokens}) {
    for (const ProgramToken& token : *tokens) text += token.text.size();
  }
  for (const ProgramToken& token : pieces.tail_tokens) text += 2 * token.text.size();
  return text;
}

// Opening and joint must be summed completely before the tail, because the tail repeats both as
// string literals. With an opening of 30, a joint of 12 and a tail of 100 code bytes, one key and
// each literal once, the tail is 1 + 100 + 1 + 32 + 14 = 148 and the result 30 + 12 + 2 * 148 =
// 338.
std::size_t least_laid_out_text(const ReadableLogic& logic) {
  const ProgramPieces pieces = read_program_logic(logic);
  std::size_t opening = 1;  // the quote that opens x
  for (const std::string& header : pieces.headers)
    opening += std::string("#include").size() + header.size();
  for (const ProgramToken& token : pieces.opening_tokens) opening += token.text.size();
  std::size_t joint = 2;  // its quotes
  for (const ProgramToken& token : pieces.joint_tokens) joint += token.text.size();
  std::size_t tail = 1;  // the quote that closes f
  for (const ProgramToken& token : pieces.tail_tokens) {
    switch (token.kind) {
      case ProgramToken::kCode:
        tail += token.text.size();
        break;
      case ProgramToken::kTailKey:
        tail += 1;
        break;
      case ProgramToken::kOpeningLiteral:
        tail += opening + 2;
        break;
      case ProgramToken::kJointLiteral:
        tail += joint + 2;
        break;
    }
  }
  return opening + joint + 2 * tail;
}

// An estimate and not a bound: a tail of 700 bytes has a least of 1400 and gives 2340.
std::size_t typical_code_cells(std::size_t least) { return least + 940; }

}  // namespace portrait
