// The help of a grnlp subcommand: its usage lines, then what it does, its
// options by group, and its footer (examples, defaults, exit statuses).
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

namespace grnlp {

class CommandHelp : public CLI::Formatter {
 public:
  // `usage`: the usage lines, each ending with a line feed; `description`:
  // what the subcommand does, shown below them.
  CommandHelp(std::string usage, std::string description);

  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_description(const CLI::App* app) const override;

 private:
  std::string usage_, description_;
};

// Sets the subcommand's help: its formatter and the footer.
void set_help(CLI::App& app, std::string usage, std::string description, std::string footer);

// The help text of `app`, without the empty line that a group's end leaves
// before the next one.
std::string help_text(const CLI::App& app);

}  // namespace grnlp
