// input.txt, the file that holds everything quarn's run works on: the run
// settings, the gene and TF names and the time courses, ending with a line
// that begins with "END". This is the one place that states the file's
// layout; the read steps and value rules are in read_steps.hpp.
//
// Head, in reading order (each value line preceded by a caption line that is
// skipped): penalty weight (1 real), log flag (1 integer), data-set capacity
// (1 integer), gene count G (1 integer), G gene names, TF count F (1
// integer), F TF names. Then data-set blocks, each: a header line (ends the
// list when it begins with "END"), two captions, the block's gene count and
// time-point count n, a caption, the n time points, a caption, a spare value,
// a caption, one row of n values per gene, a caption, one row of n values per
// TF.
//
// The reader refuses, before storing anything of it, a data set that the run
// cannot hold (the 51st, one beyond the data-set capacity, more than 50 or
// fewer than 1 time points, a gene count other than the head's), and refuses
// equal consecutive time points, levels and slopes that are not finite, and
// slopes, interval-start TF levels and a penalty weight that do not fit a
// single-precision number, since those enter the single-precision tableau.
#pragma once

#include <filesystem>
#include <istream>

#include "quarn/driver/read_steps.hpp"
#include "quarn/driver/study.hpp"

namespace quarn {

// Reads the whole study from `in`. On failure returns false with the fault;
// `study` then holds what was read so far and must not be used.
bool read_input(std::istream& in, Study& study, InputFault& fault);

// Opens and reads the file; a file that cannot be opened is a fault with no
// line number.
bool read_input_file(const std::filesystem::path& path, Study& study, InputFault& fault);

}  // namespace quarn
