// Small text helpers of the command's reading and messages.
#ifndef VELTRANE_CLI_TEXT_H
#define VELTRANE_CLI_TEXT_H

#include <string>
#include <vector>

namespace veltrane_cli {

// 'text', as messages name what the user wrote.
std::string Quoted(const std::string& text);

// The pieces between separators: "a,,b" is "a", "", "b"; "" is one piece.
std::vector<std::string> Split(const std::string& text, char separator);

// Without the spaces and tabs at either end.
std::string Trimmed(const std::string& text);

}  // namespace veltrane_cli

#endif
