#include "engine/scene/json_text.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::scene {

using json = nlohmann::json;

namespace {

// The library's own DOM builder, wrapped to stop at a nesting depth: the parser itself is
// iterative, but a deep tree would still cost the recursive walks that come after it.
class CappedDom {
 public:
  CappedDom(json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  bool key(json::string_t& k) { return dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    message_ = ex.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& message() const { return message_; }

 private:
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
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
  if (line > 0) return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + reason;
  return label + ": malformed JSON: " + reason;
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

Result<json> parseJsonText(std::string_view text, const std::string& label, int maxDepth) {
  json root;
  CappedDom dom(root, maxDepth);
  const bool ok = json::sax_parse(text.begin(), text.end(), &dom, json::input_format_t::json, true, false);
  if (dom.tooDeep()) return Error{label + ": nested deeper than " + std::to_string(maxDepth) + " levels"};
  if (!ok || root.is_discarded()) {
    return Error{dom.message().empty() ? label + ": malformed JSON" : describeParseError(label, dom.message())};
  }
  return root;
}

Result<json> readJsonFile(const std::filesystem::path& path, const std::string& label) {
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
  return parseJsonText(text, label);
}

}  // namespace engine::scene
