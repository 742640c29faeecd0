/*
 * Quotes, splits and trims strings by value, leaving the caller's text unchanged.
 */
#include "Text.h"

namespace veltrane_cli {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::string Trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    // Blank text ends here; past this point a last non-blank character exists, at b or later.
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

}  // namespace veltrane_cli
