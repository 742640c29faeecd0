/*
 * Parses a line-based text file of quadrature rules into memory. The loader alternates between two
 * states: outside a rule it accepts just a 'rule' header, inside one it takes an optional 'fixed'
 * line, node lines and a closing 'end'. Each line is split into fields, converted by a Reader that
 * knows the current position, and checked before it is stored. The first violation throws, so a
 * caller never receives a partial list.
 */
#include "reference_rules.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace veltrane_test {
namespace {

// Runs of blanks count as one separator and blanks at either end add no field: " 3  0.5 " gives
// {"3", "0.5"}, and a blank line gives an empty list.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) {}

  [[noreturn]] void Fail(const std::string& what) const {
    const std::string where = line_ > 0 ? ":" + std::to_string(line_) : std::string();
    throw std::runtime_error(path_ + where + ": " + what);
  }

  void SetLine(long line) { line_ = line; }

  // A whole field as a double. Out-of-range values are kept as strtod returns
  // them (0 or a subnormal on underflow, inf on overflow).
  double Number(const std::string& field) const {
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0') Fail("bad number '" + field + "'");
    return value;
  }

  int Integer(const std::string& field) const {
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Both range checks are needed: where long has 64 bits, 3000000000 converts without ERANGE and
    // only the INT_MAX comparison rejects it.
    if (end == begin || *end != '\0' || errno == ERANGE || value < 0 || value > INT_MAX) {
      Fail("bad count or index '" + field + "'");
    }
    return static_cast<int>(value);
  }

 private:
  std::string path_;
  long line_ = 0;
};

// Number of values the 'fixed' line must hold. An unknown kind gives 0 and is not rejected, so a
// new kind with fixed nodes has to be added here.
std::size_t FixedCount(const std::string& kind) {
  if (kind == "radau_jacobi" || kind == "radau_laguerre") return 1;
  if (kind == "lobatto_jacobi") return 2;
  return 0;
}

}  // namespace

std::vector<ReferenceRule> LoadReferenceRules(const std::string& path) {
  Reader reader(path);
  std::ifstream in(path);
  if (!in) reader.Fail("cannot open file");

  std::vector<ReferenceRule> rules;
  bool in_rule = false;
  bool header = true;
  long line_no = 0;
  std::string line;
  while (std::getline(in, line)) {
    reader.SetLine(++line_no);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comments are skipped only at the top; after the first other line, a '#' line is parsed as
    // data.
    if (header && !line.empty() && line[0] == '#') continue;
    header = false;
    const std::vector<std::string> f = SplitFields(line);
    if (f.empty()) reader.Fail("blank line");

    if (!in_rule) {
      if (f.size() != 8 || f[0] != "rule" || f[2] != "n" || f[4] != "alpha" || f[6] != "beta") {
        reader.Fail("expected 'rule <kind> n <n> alpha <a> beta <b>'");
      }
      ReferenceRule rule;
      rule.kind = f[1];
      rule.n = reader.Integer(f[3]);
      rule.alpha = reader.Number(f[5]);
      rule.beta = reader.Number(f[7]);
      rules.push_back(rule);
      in_rule = true;
      continue;
    }

    ReferenceRule& rule = rules.back();
    const std::size_t want_fixed = FixedCount(rule.kind);
    if (f[0] == "end") {
      if (f.size() != 1) reader.Fail("junk after 'end'");
      if (rule.fixed.size() != want_fixed) reader.Fail("missing 'fixed' line");
      in_rule = false;
    } else if (f[0] == "fixed") {
      // Accepted once and only before the nodes. A lobatto_jacobi line has three fields, the
      // keyword and two weights.
      if (want_fixed == 0 || !rule.fixed.empty() || !rule.nodes.empty() ||
          f.size() != want_fixed + 1) {
        reader.Fail("misplaced or malformed 'fixed' line");
      }
      for (std::size_t i = 1; i < f.size(); ++i) rule.fixed.push_back(reader.Number(f[i]));
    } else {
      const bool jacobi = rule.kind == "jacobi";
      // Node lines read index, node, x, weight for jacobi, and index, node, weight for the other
      // kinds.
      if (f.size() != (jacobi ? 4u : 3u)) reader.Fail("wrong number of fields in node line");
      if (rule.fixed.size() != want_fixed) reader.Fail("missing 'fixed' line");
      ReferenceNode node{};
      node.index = reader.Integer(f[0]);
      node.node = reader.Number(f[1]);
      node.x = jacobi ? reader.Number(f[2]) : node.node;
      node.weight = reader.Number(f[jacobi ? 3 : 2]);
      if (node.index >= rule.n) reader.Fail("node index out of range");
      // Strictly ascending, but gaps are allowed: with n = 10, the indices 0, 5, 9 pass and 5, 5
      // fails.
      if (!rule.nodes.empty() && node.index <= rule.nodes.back().index) {
        reader.Fail("node indices not ascending");
      }
      rule.nodes.push_back(node);
    }
  }
  // getline ends the loop at end of file and on a read error alike; bad() tells them apart.
  if (in.bad()) reader.Fail("read error");
  if (in_rule) reader.Fail("file ends inside a rule (no 'end')");
  return rules;
}

}  // namespace veltrane_test
