/*
 * Writes a ReplayData as lines of text, reads such text back, and moves it to and from disk. Each
 * line is a keyword and its words, with free text in hex so that spaces and newlines cannot break
 * the layout. The encoder closes the text with a checksum line; the decoder tests the first line,
 * the version and that checksum before it reads the lines between. Some order matters there: the
 * random generators' states are taken only after the start line they belong to.
 */
#include "app/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/small_file.h"

namespace kerbside {

namespace {
constexpr std::string_view kMagic = "kerbside replay ";
// 64 MiB, the limit that loadReplay hands to readSmallFile.
constexpr uintmax_t kMaxBytes = uintmax_t{64} << 20;

// Sixteen digits and the closing zero fill the 17 bytes. Leading zeros are kept because
// decodeReplay compares the checksum as text.
std::string hex64(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

std::optional<std::string> fromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string out(hex.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, v, 16);
    // Both digits must be used: "4g" would otherwise pass as 4, since from_chars stops at the g
    // without an error.
    if (ec != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
    out[i] = static_cast<char>(v);
  }
  return out;
}

// The words are views into `line`, so they live only as long as the text being decoded. Two spaces
// in a row give an empty word between them, which changes the count that decodeReplay tests.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const size_t sp = line.find(' ');
    out.push_back(line.substr(0, sp));
    if (sp == std::string_view::npos) break;
    line.remove_prefix(sp + 1);
  }
  return out;
}

// True only when the whole word is a number that fits T. `out` may already be changed when this
// returns false, as with "12x", so callers give up at once.
template <class T>
bool number(std::string_view w, T& out) {
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return !w.empty() && ec == std::errc() && end == w.data() + w.size();
}

bool real(std::string_view w, float& out) {
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // from_chars reads "nan" and "inf" as numbers, hence the test for a finite value.
  if (w.empty() || ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// A double as written with 17 digits: read back to the same bits.
bool exact(std::string_view w, double& out) {
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return !w.empty() && ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// The index is Arrival::kind. decodeReplay spells out the same two names and numbers, so a new
// kind has to be added in both places.
const char* kArrivalNames[] = {"scene", "download"};
}  // namespace

std::string toHex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so that a byte of 0x80 or more does not become a negative index: 0xc3 gives
  // digits[12] and digits[3], "c3".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, which wraps around by
// design.
uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

void ReplayData::addStep(double seconds) {
  // Rounded, not cut, because a product such as 0.016667 * 1e6 can land just under the whole
  // number and would lose a microsecond.
  const auto micros = static_cast<int64_t>(std::llround(quantizeStep(seconds) * 1e6));
  // Equal steps in a row share one pair: three of 16667 microseconds are kept as {16667, 3}. Only
  // the last pair is compared, so the order of the steps is preserved.
  if (!steps.empty() && steps.back().first == micros)
    ++steps.back().second;
  else
    steps.emplace_back(micros, 1);
}

std::vector<double> ReplayData::stepSeconds() const {
  std::vector<double> out;
  // Undoes the pairing of addStep: {16667, 3} gives 0.016667 three times.
  for (const auto& [micros, count] : steps) out.insert(out.end(), count, static_cast<double>(micros) / 1e6);
  return out;
}

std::string encodeReplay(const ReplayData& d) {
  std::ostringstream o;
  o << kMagic << kReplayVersion << "\n";
  o << "game " << d.game << "\n";
  o << "seed " << d.seed << "\n";
  // An empty value is left out together with its space, and the decoder takes an option line of
  // two words as one with an empty value.
  for (const auto& [name, value] : d.options)
    o << "option " << name << (value.empty() ? "" : " " + toHex(value)) << "\n";
  // "none" cannot be mistaken for a save, as n and o are not hex digits.
  o << "save " << (d.save ? toHex(*d.save) : "none") << "\n";
  // The name is written as it is, so it must hold no space or newline; the same goes for option
  // names, `game` and `endDigest`.
  for (const auto& [name, text] : d.files) o << "file " << name << " " << toHex(text) << "\n";
  o << "loop " << (d.windowLoop ? "window" : "headless") << "\n";
  for (const auto& [micros, count] : d.steps) o << "step " << micros << " " << count << "\n";
  for (const auto& [poll, size] : d.screens) o << "screen " << poll << " " << size.first << " " << size.second << "\n";
  char line[160];
  for (const ReplayInput& e : d.inputs) {
    // Nine significant digits are enough to bring a float back to the same value. The longest such
    // line is 98 characters, well inside the buffer.
    std::snprintf(line, sizeof line, "poll %llu %d %d %.9g %.9g %.9g\n", static_cast<unsigned long long>(e.poll),
                  e.kind, e.code, e.x, e.y, e.amount);
    o << line;
  }
  for (const auto& a : d.arrivals)
    o << "arrival " << kArrivalNames[a.kind] << " " << a.serial << " " << a.frame << "\n";
  for (uint64_t step : d.adCloses) o << "adclose " << step << "\n";
  if (d.start) {
    const engine::Runtime::StartPoint& p = *d.start;
    char at[256];
    std::snprintf(at, sizeof at, "start %.17g %.17g %.17g %.17g %llu %llu %llu\n", p.time, p.realTime,
                  p.fixedAccumulator, p.timeScale, static_cast<unsigned long long>(p.frame),
                  static_cast<unsigned long long>(p.arrivalSerials[0]),
                  static_cast<unsigned long long>(p.arrivalSerials[1]));
    o << at;
    for (const auto& [purpose, state] : p.randoms) o << "random " << toHex(purpose) << " " << toHex(state) << "\n";
  }
  o << "end " << d.endSteps << " " << d.endCode << " " << d.endDigest << "\n";
  std::string text = o.str();
  // The sum covers every byte so far, the newline of the end line included; decodeReplay has to
  // cut its `body` at the same place.
  text += "sum " + hex64(fnv1a64(text)) + "\n";
  return text;
}

engine::Result<ReplayData> decodeReplay(std::string_view text) {
  if (text.substr(0, kMagic.size()) != kMagic) return engine::Error{"not a kerbside replay"};
  {
    // The version is tested before the checksum, so a replay of another version is reported as
    // that and not as damaged.
    const size_t nl = text.find('\n');
    int version = 0;
    if (nl == std::string_view::npos || !number(text.substr(kMagic.size(), nl - kMagic.size()), version))
      return engine::Error{"damaged replay (its first line)"};
    if (version != kReplayVersion)
      return engine::Error{"a replay of version " + std::to_string(version) + "; this game plays version " +
                           std::to_string(kReplayVersion)};
  }
  // The checksum line closes the file: without it the file was cut short.
  const size_t sumAt = text.rfind("\nsum ");
  // The final newline is also what keeps the subtraction below from wrapping: "\nsum " ends in a
  // space, so at least one more character follows it.
  if (sumAt == std::string_view::npos || text.back() != '\n')
    return engine::Error{"truncated replay (no checksum line)"};
  const std::string_view body = text.substr(0, sumAt + 1);
  // Skips the five characters of "\nsum " and drops the last newline. With `sumAt` 100 and a text
  // of 122 bytes, the sum is the 16 characters from 105.
  const std::string_view sum = text.substr(sumAt + 5, text.size() - sumAt - 6);
  if (sum != hex64(fnv1a64(body))) return engine::Error{"damaged replay (its checksum does not match)"};

  ReplayData d;
  bool ended = false;
  int lineNo = 1;
  std::string_view rest = body.substr(body.find('\n') + 1);
  while (!rest.empty()) {
    ++lineNo;
    // `body` ends with a newline, so one is found in each round and `nl + 1` stays within `rest`.
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    const auto w = words(line);
    const std::string_view kind = w.empty() ? std::string_view() : w[0];
    auto bad = [&] { return engine::Error{"damaged replay (line " + std::to_string(lineNo) + ")"}; };
    // Each branch tests the word count together with the keyword, which keeps the indexes into `w`
    // valid. An unknown keyword or a wrong count falls through to the last branch and refuses the
    // file.
    if (kind == "game" && w.size() == 2) {
      d.game = std::string(w[1]);
    } else if (kind == "seed" && w.size() == 2) {
      if (!number(w[1], d.seed)) return bad();
    } else if (kind == "option" && (w.size() == 2 || w.size() == 3)) {
      auto value = w.size() == 3 ? fromHex(w[2]) : std::optional<std::string>("");
      if (!value) return bad();
      d.options.emplace_back(std::string(w[1]), *value);
    } else if (kind == "save" && w.size() == 2) {
      if (w[1] != "none") {
        d.save = fromHex(w[1]);
        if (!d.save) return bad();
      }
    } else if (kind == "file" && w.size() == 3) {
      auto content = fromHex(w[2]);
      if (!content) return bad();
      // A second file line with the same name replaces the first, whereas repeated options are all
      // kept, in order.
      d.files[std::string(w[1])] = *content;
    } else if (kind == "loop" && w.size() == 2 && (w[1] == "window" || w[1] == "headless")) {
      d.windowLoop = w[1] == "window";
    } else if (kind == "step" && w.size() == 3) {
      int64_t micros = 0;
      uint64_t count = 0;
      // addStep starts each pair at 1, so a count of 0 is treated as damage.
      if (!number(w[1], micros) || !number(w[2], count) || micros < 0 || count == 0) return bad();
      d.steps.emplace_back(micros, count);
    } else if (kind == "screen" && w.size() == 4) {
      uint64_t poll = 0;
      int width = 0, height = 0;
      if (!number(w[1], poll) || !number(w[2], width) || !number(w[3], height)) return bad();
      d.screens.push_back({poll, {width, height}});
    } else if (kind == "poll" && w.size() == 7) {
      ReplayInput e;
      if (!number(w[1], e.poll) || !number(w[2], e.kind) || !number(w[3], e.code) || !real(w[4], e.x) ||
          !real(w[5], e.y) || !real(w[6], e.amount))
        return bad();
      d.inputs.push_back(e);
    } else if (kind == "arrival" && w.size() == 4) {
      ReplayData::Arrival a;
      a.kind = w[1] == "scene" ? 0 : w[1] == "download" ? 1 : -1;
      if (a.kind < 0 || !number(w[2], a.serial) || !number(w[3], a.frame)) return bad();
      d.arrivals.push_back(a);
    } else if (kind == "adclose" && w.size() == 2) {
      uint64_t step = 0;
      if (!number(w[1], step)) return bad();
      d.adCloses.push_back(step);
    } else if (kind == "start" && w.size() == 8) {
      engine::Runtime::StartPoint p;
      if (!exact(w[1], p.time) || !exact(w[2], p.realTime) || !exact(w[3], p.fixedAccumulator) ||
          !exact(w[4], p.timeScale) || !number(w[5], p.frame) || !number(w[6], p.arrivalSerials[0]) ||
          !number(w[7], p.arrivalSerials[1]))
        return bad();
      d.start = p;
    } else if (kind == "random" && w.size() == 3 && d.start) {
      auto purpose = fromHex(w[1]);
      auto state = fromHex(w[2]);
      if (!purpose || !state) return bad();
      d.start->randoms[*purpose] = *state;
    } else if (kind == "end" && w.size() == 4) {
      if (!number(w[1], d.endSteps) || !number(w[2], d.endCode)) return bad();
      d.endDigest = std::string(w[3]);
      // Lines after this one are still read; what counts is that an end line was there.
      ended = true;
    } else {
      return bad();
    }
  }
  if (!ended) return engine::Error{"truncated replay (no end line)"};
  return d;
}

engine::Result<ReplayData> loadReplay(const std::string& path) {
  auto text = readSmallFile(path, kMaxBytes, "replay");
  if (!text) return engine::Error{text.error()};
  auto data = decodeReplay(text.value());
  // Decoding errors do not know the file, so the path is put in front here.
  if (!data) return engine::Error{"replay " + path + ": " + data.error()};
  return data;
}

engine::Result<void> saveReplay(const std::string& path, const ReplayData& data) {
  const std::string text = encodeReplay(data);
  const std::string temporary = path + ".part";
  {
    // Binary mode keeps the newlines as single bytes on every platform, and the checksum is taken
    // over those bytes.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    out.close();
    // Tested only after the flush and the close, because buffered data may fail to reach the disk
    // as late as that.
    if (!out) {  // a full disk: no half-written file is left behind, the old one stays as it was
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      return engine::Error{"cannot write the replay " + path};
    }
  }
  std::error_code ec;
  // The temporary file sits beside the target, so the rename stays in one folder and replaces the
  // old recording in a single step.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return engine::Error{"cannot write the replay " + path + ": " + ec.message()};
  }
  return {};
}

}  // namespace kerbside
