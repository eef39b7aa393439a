#include "svg_references.h"

#include <cctype>
#include <cstring>

namespace portrait {

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Whether text at `at` starts with `word`, ignoring ASCII case.
bool starts_with_word(const std::string& text, std::size_t at, const char* word) {
  for (; *word; ++word, ++at) {
    if (at >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[at])) != static_cast<unsigned char>(*word)) {
      return false;
    }
  }
  return true;
}

std::size_t skip_spaces(const std::string& text, std::size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// Whether a reference's target, starting at `at`, stays inside the document.
bool stays_inside(const std::string& text, std::size_t at) {
  return at < text.size() && (text[at] == '#' || starts_with_word(text, at, "data:"));
}

// The reference starting at `at` as written, up to its closing quote or bracket, shortened.
std::string shown(const std::string& text, std::size_t at, const char* ends) {
  std::string value;
  while (at < text.size() && !std::strchr(ends, text[at]) && text[at] != '\n' &&
         value.size() < 60) {
    value += text[at++];
  }
  return value;
}

// After the name of an attribute at `at`: where its value starts, past '=' and the opening
// quote, or npos when no value follows.
std::size_t attribute_value(const std::string& text, std::size_t at) {
  at = skip_spaces(text, at);
  if (at >= text.size() || text[at] != '=') return std::string::npos;
  at = skip_spaces(text, at + 1);
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::string::npos;
  return skip_spaces(text, at + 1);
}

}  // namespace

std::string outside_svg_reference(const std::string& svg) {
  for (std::size_t at = 0; at < svg.size(); ++at) {
    const char c = std::tolower(static_cast<unsigned char>(svg[at]));
    const bool boundary = at == 0 || is_space(svg[at - 1]) || svg[at - 1] == ':';
    if (c == 'h' && boundary && starts_with_word(svg, at, "href")) {
      const std::size_t value = attribute_value(svg, at + 4);
      if (value != std::string::npos && !stays_inside(svg, value)) {
        return shown(svg, value, "\"'");
      }
    } else if (c == 'u' && starts_with_word(svg, at, "url(")) {
      std::size_t value = skip_spaces(svg, at + 4);
      if (value < svg.size() && (svg[value] == '"' || svg[value] == '\'')) ++value;
      value = skip_spaces(svg, value);
      if (!stays_inside(svg, value)) return "url(" + shown(svg, value, "\"')");
    } else if (c == '@' && starts_with_word(svg, at, "@import")) {
      return shown(svg, at, ";");
    } else if (c == '<' && starts_with_word(svg, at, "<!entity")) {
      // <!ENTITY [%] name SYSTEM "..."> or PUBLIC "..." "..."
      std::size_t word = skip_spaces(svg, at + 8);
      if (word < svg.size() && svg[word] == '%') word = skip_spaces(svg, word + 1);
      while (word < svg.size() && !is_space(svg[word]) && svg[word] != '>') ++word;
      word = skip_spaces(svg, word);
      if (starts_with_word(svg, word, "system") || starts_with_word(svg, word, "public")) {
        return shown(svg, at, ">");
      }
    }
  }
  return "";
}

}  // namespace portrait
