#pragma once
// The kerbside executable run as a process: headless, the scenes of the source tree, stdout
// captured (stderr too when asked), and the rows of a save file as text for comparisons.
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kerbside::test {

struct Outcome {
  int exitCode = -1;
  std::string out;
};

/// Runs `kerbside [--headless] --scenes-dir ... args`; stderr goes to `errTo` (a shell
/// target: a file, /dev/null, or "&1" to capture it with stdout).
inline Outcome kerbside(const std::string& args, const std::string& errTo = "/dev/null", bool headless = true) {
  const std::string command = std::string(KERBSIDE_EXE) + (headless ? " --headless" : "") + " --scenes-dir " +
                              KERBSIDE_SCENES + " " + args + " 2>" + errTo;
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
/// The same with the log captured along with stdout when `withLog`.
inline Outcome kerbside(const std::string& args, bool withLog) {
  return kerbside(args, std::string(withLog ? "&1" : "/dev/null"));
}

/// Every row of every table of the SQLite file, one line each, tables and rows in order.
inline std::string tableRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + file.string();
  }
  std::vector<std::string> tables;
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
      [](void* t, int, char** v, char**) {
        static_cast<std::vector<std::string>*>(t)->push_back(v[0]);
        return 0;
      },
      &tables, nullptr);
  for (const std::string& t : tables) {
    const std::string sql = "SELECT * FROM \"" + t + "\" ORDER BY 1";
    out += "table " + t + "\n";
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** v, char**) {
          auto& s = *static_cast<std::string*>(o);
          for (int i = 0; i < n; ++i) s += (i ? "|" : "") + std::string(v[i] ? v[i] : "NULL");
          s += "\n";
          return 0;
        },
        &out, nullptr);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace kerbside::test
