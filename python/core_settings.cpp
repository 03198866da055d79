/*
 * Turns keyword options given from Python into a checked request for one of the two programs. The
 * FitSettings constructor looks each keyword up in the option table, converts its value by the
 * option's kind, and passes the whole set to inference::check_options, which reports a fault or
 * fills the request. The given dicts are kept beside the result, since changing the thread count
 * and unpickling both build a new object through the same constructor and its checks. The table
 * and its defaults are also offered to Python as plain lists and dicts.
 */
#include "core_settings.hpp"

#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

#include "inference/option_table.hpp"

namespace grnlp {

namespace {

using inference::OptionDefinition;
using inference::OptionKind;
using inference::OptionValue;
using inference::Program;

Program program_of(const std::string& name) {
  if (name == "time_course") return Program::time_course;
  if (name == "steady_state") return Program::steady_state;
  throw py::value_error("program '" + name + "' is not time_course or steady_state");
}

// The word Python sees under "kind" in option_table's entries. The switch has no default case, so
// a compiler that warns about unhandled enumerators can point out a new kind.
const char* kind_name(OptionKind kind) {
  switch (kind) {
    case OptionKind::file:
      return "file";
    case OptionKind::flag:
      return "flag";
    case OptionKind::decimal:
      return "decimal";
    case OptionKind::count:
      return "count";
    case OptionKind::whole_number:
      return "whole number";
    case OptionKind::choice:
      return "choice";
    case OptionKind::selection:
      return "selection";
  }
  return "";
}

// A Python value as the option's C++ value. A whole value outside 64 bits
// (a negative seed) is not one of its kind: the checks refuse it with the
// option's message.
OptionValue value_of(const OptionDefinition& definition, py::handle value) {
  // Only the two integer kinds catch a failed cast. For a flag, decimal, choice or selection, a
  // value of the wrong type leaves the constructor as pybind11's cast error, not as a message from
  // the checks.
  switch (definition.kind) {
    case OptionKind::file:
      // The package reads the frame itself; the checks need only that it was given.
      return std::string("frame");
    case OptionKind::flag:
      return value.cast<bool>();
    case OptionKind::decimal:
      // A word in place of a number ("auto"): the checks take it or refuse it in the table's words.
      if (py::isinstance<py::str>(value)) return value.cast<std::string>();
      return value.cast<double>();
    case OptionKind::count:
    case OptionKind::whole_number:
      // The cast fails for negative numbers, for floats and for integers of 2^64 and above; the
      // handler tells these apart.
      try {
        return value.cast<std::uint64_t>();
      } catch (const py::cast_error&) {
        // A count beyond 64 bits is above the largest count: out of range, as on the command line.
        const bool beyond = definition.kind == OptionKind::count && py::isinstance<py::int_>(value) &&
                            value.attr("__gt__")(py::int_(0)).cast<bool>();
        // A count of 2^64 becomes 2^64 - 1, while a count of -1 or 2.5 falls through to the empty
        // value. A whole number of 2^64 also becomes empty, because only counts are clamped.
        if (beyond) return std::numeric_limits<std::uint64_t>::max();
        return {};
      }
    case OptionKind::choice:
    case OptionKind::selection:
      return value.cast<std::string>();
  }
  return {};
}

py::object python_value(const OptionValue& value) {
  // The lambda names py::object as its return type because std::visit needs the same type from
  // every alternative. The empty alternative, an option without a default, becomes None.
  return std::visit(
      [](const auto& v) -> py::object {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
          return py::none();
        } else {
          return py::cast(v);
        }
      },
      value);
}

py::list option_table() {
  py::list table;
  // The namespace is needed: a bare option_table() here would call this function itself without
  // end.
  for (const OptionDefinition& definition : inference::option_table()) {
    // An option without a keyword cannot be given from Python, so it is not listed.
    if (definition.keyword.empty()) continue;
    py::list programs;
    for (const auto& [program, name] :
         {std::pair{Program::time_course, "time_course"}, std::pair{Program::steady_state, "steady_state"}}) {
      if (inference::has_option(program, definition)) programs.append(name);
    }
    py::dict entry;
    entry["keyword"] = definition.keyword;
    entry["name"] = definition.name;
    entry["kind"] = kind_name(definition.kind);
    entry["type_name"] = definition.type_name;
    entry["programs"] = programs;
    entry["default"] = python_value(definition.default_value);
    entry["help"] = definition.help;
    // The words a decimal option takes in place of a number. Other kinds get an empty list, so the
    // key is present in every entry.
    entry["words"] = definition.kind == OptionKind::decimal ? definition.forms : std::vector<std::string>{};
    table.append(entry);
  }
  return table;
}

// Maps keyword to default. Unlike option_table, which shows a missing default as None, this leaves
// such options out, so a keyword absent here has no default or does not exist.
py::dict option_defaults() {
  py::dict defaults;
  for (const OptionDefinition& definition : inference::option_table()) {
    if (!definition.keyword.empty() && !std::holds_alternative<std::monostate>(definition.default_value)) {
      defaults[py::str(definition.keyword)] = python_value(definition.default_value);
    }
  }
  return defaults;
}

}  // namespace

FitSettings::FitSettings(const std::string& program, py::dict values, py::dict shown)
    : program_(program), values_(std::move(values)), shown_(std::move(shown)) {
  // An unknown program is refused before any option is looked at, since which options are valid
  // depends on it.
  const Program of = program_of(program_);
  inference::GivenOptions given;
  // Reads the members, not the parameters, which were moved from in the initialiser list. The
  // members refer to the caller's own dict objects, as py::dict holds a reference and not a copy.
  for (const auto& [key, value] : values_) {
    const std::string keyword = key.cast<std::string>();
    const OptionDefinition* definition = inference::keyword_spec(keyword);
    // A keyword that exists only for the other program is refused like an unknown one, with the
    // TypeError Python itself uses for unexpected keyword arguments.
    if (!definition || !inference::has_option(of, *definition)) {
      throw py::type_error("'" + keyword + "' is not a keyword option of " + program_);
    }
    // The text that goes with the value: the caller's wording from `shown` if there is one,
    // otherwise the repr. The repr puts quotes round a string, so auto reads as 'auto'.
    const std::string text =
        shown_.contains(key) ? py::str(shown_[key]).cast<std::string>() : py::repr(value).cast<std::string>();
    given[definition->id] = inference::GivenOption{value_of(*definition, value), text};
  }
  // Runs once over all options together, after the loop, so it can judge them in combination. An
  // empty string means accepted; otherwise the constructor throws and no object with refused
  // settings exists.
  const std::string fault = inference::check_options(of, given, inference::Spelling::keyword, request_, exports_);
  if (!fault.empty()) throw py::value_error(fault);
}

std::string FitSettings::ranking() const {
  switch (request_.path.mode) {
    case inference::PathMode::none:
      return "fit";
    case inference::PathMode::stability:
      return "stability";
    // A single path and a cross-validated one share the same ranking word; only stability has its
    // own.
    case inference::PathMode::path:
    case inference::PathMode::cross_validation:
      return "entry";
  }
  return "fit";
}

FitSettings FitSettings::with_threads(unsigned threads) const {
  // copy() is needed because py::dict is a reference: setting a key on values_ would change this
  // object's own dict, even in a const method.
  py::dict values = values_.attr("copy")();
  py::dict shown = shown_.attr("copy")();
  values["threads"] = threads;
  // Both dicts must change. The constructor prefers the shown text, so an old entry of "4" would
  // otherwise stand beside a value of 8.
  shown["threads"] = std::to_string(threads);
  // Goes through the full constructor, so the new thread count is checked like a given one and may
  // throw.
  return FitSettings(program_, values, shown);
}

void bind_settings(py::module_& module) {
  py::class_<FitSettings>(module, "FitSettings")
      .def(py::init<const std::string&, py::dict, py::dict>(), py::arg("program"), py::arg("values"), py::arg("shown"))
      .def_property_readonly("ranking", &FitSettings::ranking)
      .def_property_readonly("threshold", &FitSettings::threshold)
      .def_property_readonly("course_ensemble", [](const FitSettings& s) { return s.request().course_ensemble; })
      .def_property_readonly("knockout_factors", [](const FitSettings& s) { return s.request().knockout_factors; })
      .def_property_readonly("perturbation_fit", [](const FitSettings& s) { return s.request().perturbation_fit; })
      .def_property_readonly("perturbed_until",
                             [](const FitSettings& s) -> py::object {
                               // None, a time, or "auto": each course's switch estimated from its levels.
                               const auto& phases = s.request().perturbed_until;
                               // Two levels of absence: no phases at all gives None, phases
                               // without a time give the word. Presence is tested, not the number,
                               // so a switch at time 0 is returned as 0.0.
                               if (!phases) return py::none();
                               if (!phases->until) return py::str(inference::kEstimatedSwitch);
                               return py::float_(*phases->until);
                             })
      .def_property_readonly("threads", [](const FitSettings& s) { return s.request().fit.threads; })
      .def("with_threads", &FitSettings::with_threads, py::arg("threads"))
      .def(py::pickle([](const FitSettings& s) { return s.state(); },
                      [](const py::tuple& t) {
                        // The tuple holds the program, the values and the shown texts, in the
                        // constructor's order. Unpickling therefore repeats the conversion and the
                        // checks, and the request itself is not stored.
                        if (t.size() != 3) throw std::runtime_error("not grnlp fit settings");
                        return FitSettings(t[0].cast<std::string>(), t[1].cast<py::dict>(), t[2].cast<py::dict>());
                      }));
  module.def("option_table", &option_table);
  module.def("option_defaults", &option_defaults);
}

}  // namespace grnlp
