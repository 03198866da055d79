/*
 * Declares the options and turns their parsed values into a PerGeneRequest. The parser writes into
 * this object's members, so the object must stay in place until parsing ends, and take comes after
 * that.
 */
#include "common/per_gene_options.hpp"

#include <algorithm>

#include "common/available_cores.hpp"
#include "common/count.hpp"
#include "common/shown_text.hpp"

namespace common {

PerGeneOptions::PerGeneOptions(CLI::App& app) {
  app.add_flag("--per-gene", per_gene_, "Solve one small linear program per gene, several genes at a time");
  threads_option_ =
      app.add_option("--threads", threads_,
                     "Run at most N busy threads at once, N >= 1 (default: the cores available; more are taken as "
                     "those cores)")
          ->type_name("N")
          ->expected(0, 1);  // so that "--threads=" and a lone "--threads" get our message
}

std::string PerGeneOptions::take(PerGeneRequest& request) const {
  request.per_gene = per_gene_;
  const unsigned cores = available_cores();
  request.threads = cores;
  if (threads_option_->count() == 0) return {};
  // The option was given, but with no value or an empty one.
  if (threads_.empty()) return "--threads needs a value, a count of at least 1";
  const auto threads = parse_count(threads_);
  if (!threads) return "--threads '" + shown_text(threads_) + "' is not a count of at least 1 (decimal digits only)";
  // With 8 cores, "--threads 64" gives 8 and "--threads 3" gives 3.
  request.threads = std::min(*threads, cores);
  return {};
}

}  // namespace common
