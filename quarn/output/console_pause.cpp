#include "quarn/output/console_pause.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "quarn/output/free_form.hpp"

namespace quarn {

namespace {

// Reads one line from standard input without its line end. Returns false at
// end of input or on a read error.
bool read_console_line(std::string& line) {
  line.clear();
  int ch = 0;
  bool got_any = false;
  while ((ch = std::getchar()) != EOF) {
    got_any = true;
    if (ch == '\n') return true;
    line.push_back(static_cast<char>(ch));
  }
  return got_any && !std::ferror(stdin);
}

}  // namespace

void console_pause(std::string_view message) {
  for (;;) {
    write_statement(stdout, FreeFormStatement().text(message));
    std::fflush(stdout);
    std::string line;
    if (!read_console_line(line)) return;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    // The line was typed by the user at the console; running it is the feature.
    std::fflush(stdout);
    [[maybe_unused]] const int status = std::system(line.c_str());
  }
}

}  // namespace quarn
