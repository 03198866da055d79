// The table path's options as the package gives them: its keyword arguments,
// each already converted to its option's type (grnlp/options.py), checked
// and completed by the command line's own option table
// (inference/option_check.hpp) into a FitSettings, which the fits, the
// course ensemble and the network read; and the table itself, for the
// package to convert by and to show defaults from.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "inference/option_check.hpp"
#include "netexport/exports.hpp"

namespace grnlp {

namespace py = pybind11;

class FitSettings {
 public:
  // `program`: "time_course" or "steady_state". `values`: keyword -> value
  // (a bool, float, int or str by the option's kind; any object for a frame,
  // whose presence is what the checks read); `shown`: keyword -> the text a
  // fault shows for it. A fault of the options raises ValueError with the
  // command line's message under the keyword names.
  FitSettings(const std::string& program, py::dict values, py::dict shown);

  const inference::TableRequest& request() const { return request_; }
  double threshold() const { return exports_.threshold; }
  // How the network is ranked: "fit" (one weight), "entry" (a path or
  // cross-validation) or "stability".
  std::string ranking() const;

  // The same settings, fitting `threads` genes at once.
  FitSettings with_threads(unsigned threads) const;

  // What the constructor takes, for pickling (Dask sends the settings to its
  // workers this way).
  py::tuple state() const { return py::make_tuple(program_, values_, shown_); }

 private:
  std::string program_;
  py::dict values_, shown_;
  inference::TableRequest request_;
  netexport::ExportRequest exports_;
};

// FitSettings, option_table (every keyword option: keyword, name, kind,
// type_name, programs, default, help) and option_defaults (keyword ->
// default, for the options that have one).
void bind_settings(py::module_& module);

}  // namespace grnlp
