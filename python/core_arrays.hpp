// The numpy arrays the core takes and gives, as vectors and back.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace grnlp {

namespace py = pybind11;

using Doubles = py::array_t<double, py::array::c_style>;
using Indices = py::array_t<std::int64_t, py::array::c_style>;

// Copies the elements in row-major order whatever the number of dimensions, so a genes x samples
// array comes out gene by gene. The c_style flag in Doubles makes the buffer contiguous, which the
// pointer range relies on.
inline std::vector<double> doubles_of(const Doubles& array) {
  return std::vector<double>(array.data(), array.data() + array.size());
}

// Indices below `limit`; any other is refused, naming `what`.
inline std::vector<std::size_t> indices_of(const Indices& array, std::size_t limit, const char* what) {
  std::vector<std::size_t> out;
  out.reserve(static_cast<std::size_t>(array.size()));
  for (py::ssize_t k = 0; k < array.size(); ++k) {
    const std::int64_t value = array.data()[k];
    // With a limit of 3, the values 0 to 2 pass while 3 and -1 throw. An empty array passes under
    // any limit, and order and duplicates are kept.
    if (value < 0 || static_cast<std::size_t>(value) >= limit)
      throw py::value_error(std::string(what) + " index " + std::to_string(value) + " is out of range");
    out.push_back(static_cast<std::size_t>(value));
  }
  return out;
}

// The new one-dimensional array owns its copy, so the vector may go away afterwards.
template <typename T>
py::array_t<T> array_of(const std::vector<T>& values) {
  py::array_t<T> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

inline Indices to_indices(const std::vector<std::size_t>& values) {
  Indices out(static_cast<py::ssize_t>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) out.mutable_data()[k] = static_cast<std::int64_t>(values[k]);
  return out;
}

}  // namespace grnlp
