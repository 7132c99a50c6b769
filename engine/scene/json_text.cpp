#include "engine/scene/json_text.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace engine::scene {

using json = nlohmann::json;

namespace {

// What the library's values cost on the heap (glibc, 64-bit), reckoned on the high side
// (measured peaks of long lists, many objects and deep nesting stay below it):
// a value in a list takes its 16 bytes up to three times while the list grows (the old and
// the new block at once); a member of an object is a tree node with its key; an object, a
// list or a string value owns a block of its own.
constexpr std::size_t kListElement = 64;
constexpr std::size_t kMember = 112;
constexpr std::size_t kObjectBlock = 80;
constexpr std::size_t kListBlock = 48;
constexpr std::size_t kStringBlock = 64;
// A string longer than the library keeps inline needs its characters, a terminator and a
// block header of its own.
constexpr std::size_t textCost(std::size_t length) { return length > 15 ? length + 17 : 0; }

// The library's own DOM builder, wrapped to stop at a nesting depth and at a memory budget:
// the parser itself is iterative, but a deep tree would still cost the recursive walks that
// come after it, and a file of small values would cost many times its size.
class CappedDom {
 public:
  CappedDom(json& root, int maxDepth, std::size_t budget) : dom_(root, false), maxDepth_(maxDepth), budget_(budget) {}

  bool null() { return charge(0) && dom_.null(); }
  bool boolean(bool v) { return charge(0) && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return charge(0) && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return charge(0) && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return charge(0) && dom_.number_float(v, s); }
  bool string(json::string_t& v) { return charge(kStringBlock + textCost(v.size())) && dom_.string(v); }
  bool binary(json::binary_t& v) { return charge(kStringBlock + v.size()) && dom_.binary(v); }
  bool start_object(std::size_t n) { return deeper() && charge(kObjectBlock) && enter(false) && dom_.start_object(n); }
  bool key(json::string_t& k) { return charge(kMember + textCost(k.size())) && dom_.key(k); }
  bool end_object() {
    leave();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && charge(kListBlock) && enter(true) && dom_.start_array(n); }
  bool end_array() {
    leave();
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    message_ = ex.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool overBudget() const { return overBudget_; }
  std::size_t spent() const { return spent_; }
  const std::string& message() const { return message_; }

 private:
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }
  // Every value is charged as it comes; a value in a list also pays for its slot there (a
  // member's slot is in its tree node, paid with the key).
  bool charge(std::size_t bytes) {
    if (!inList_.empty() && inList_.back()) bytes += kListElement;
    spent_ += bytes;
    if (spent_ <= budget_) return true;
    overBudget_ = true;
    return false;
  }
  bool enter(bool list) {
    inList_.push_back(list);
    return true;
  }
  void leave() {
    --depth_;
    if (!inList_.empty()) inList_.pop_back();
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::size_t budget_;
  std::size_t spent_ = 0;
  bool overBudget_ = false;
  std::vector<bool> inList_;  // per open container: is it a list
  std::string message_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
// becomes "<label>:3:5: syntax error ...".
std::string describeParseError(const std::string& label, const std::string& what) {
  int line = 0, column = 0;
  std::string reason = what;
  if (auto at = what.find("at line "); at != std::string::npos) {
    std::istringstream in(what.substr(at + 8));
    char comma = 0;
    std::string word;
    in >> line >> comma >> word >> column;
    if (auto colon = what.find(": ", at); colon != std::string::npos) reason = what.substr(colon + 2);
  } else if (auto bracket = what.find("] "); bracket != std::string::npos) {
    reason = what.substr(bracket + 2);
  }
  if (line > 0)
    return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + reason;
  return label + ": malformed JSON: " + reason;
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f)
      out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

Result<json> parseJsonText(std::string_view text, const std::string& label, int maxDepth, std::size_t* spent) {
  json root;
  const std::size_t budget = memoryBudget(text.size());
  CappedDom dom(root, maxDepth, budget);
  const bool ok = json::sax_parse(text.begin(), text.end(), &dom, json::input_format_t::json, true, false);
  if (dom.tooDeep()) return Error{label + ": nested deeper than " + std::to_string(maxDepth) + " levels"};
  if (dom.overBudget())
    return Error{label + ": its values would take more than " + std::to_string((budget + (1 << 20) - 1) >> 20) +
                 " MiB to read (" + std::to_string(kMemoryPerByte) + " times its size plus " +
                 std::to_string(kMemoryOverhead >> 20) + " MiB); too many small values"};
  if (spent) *spent = dom.spent();
  if (!ok || root.is_discarded()) {
    return Error{dom.message().empty() ? label + ": malformed JSON" : describeParseError(label, dom.message())};
  }
  return root;
}

Result<json> readJsonFile(const std::filesystem::path& path, const std::string& label, std::size_t* spent,
                          std::size_t* textBytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Error{label + ": no such file"};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Error{label + ": cannot read: " + ec.message()};
  if (size > kMaxJsonBytes)
    return Error{label + ": " + std::to_string(size) + " bytes is larger than the " + std::to_string(kMaxJsonBytes) +
                 " a scene file may have"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{label + ": cannot open"};
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return Error{label + ": cannot read the whole file"};
  if (textBytes) *textBytes = text.size();
  return parseJsonText(text, label, kMaxJsonDepth, spent);
}

}  // namespace engine::scene
