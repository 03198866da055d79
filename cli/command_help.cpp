/*
 * Puts fixed usage and description texts into CLI11's formatted help and drops surplus empty lines
 * from the result.
 */
#include "cli/command_help.hpp"

#include <utility>

namespace grnlp {

CommandHelp::CommandHelp(std::string usage, std::string description)
    : usage_(std::move(usage)), description_(std::move(description)) {
  column_width(28);
}

std::string CommandHelp::make_usage(const CLI::App*, std::string) const { return usage_ + "\n" + description_ + "\n"; }

// Empty, since make_usage already prints the description.
std::string CommandHelp::make_description(const CLI::App*) const { return {}; }

void set_help(CLI::App& app, std::string usage, std::string description, std::string footer) {
  app.formatter(std::make_shared<CommandHelp>(std::move(usage), std::move(description)));
  app.footer(std::move(footer));
}

std::string help_text(const CLI::App& app) {
  std::string help = app.help();
  // Searching again after each erased line feed shortens longer runs too: four become three, then
  // two.
  for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
  return help;
}

}  // namespace grnlp
