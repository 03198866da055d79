// Writes the linear program that defines the network as a model file in the
// CPLEX LP text format, term by term, without building it in memory.
//
// With X the gene levels, Y the TF levels and lambda the penalty weight, the
// model minimises
//   sum over genes i, samples k of  w(i,k) + s(i,k)
//   + lambda * sum over genes i, TFs j of  u(i,j) + v(i,j)
// subject to one unnamed equality row per gene i and sample k:
//   sum over TFs l of  Y(l,k) u(i,l) - Y(l,k) v(i,l)  + w(i,k) - s(i,k) = X(i,k)
// All variables keep the format's default bounds, 0 to plus infinity: w and s
// are the two parts of the fitting error, u and v those of the strength.
//
// The text is fixed to the byte, since other tools compare it: the file opens
// with an empty line; every number is written "%f" and every index "%d"
// (0-based); a line break follows every eighth term, counted over the whole
// objective and, separately, over the TF terms of all rows together (the end
// of a row does not reset that count). A TF level below zero is written in
// the form "  %f u(i,l) + %f v(i,l)" with y and -y, any other level as
// " + %f u(i,l) - %f v(i,l)". A negative zero TF level or penalty weight is
// written as zero, since " + -0.000000 u(..)" is not readable as a term.
//
// A gene's own model is the same text restricted to that gene: its error
// terms, then its strength terms, then its rows, with the wrap counts
// starting afresh in the file. Names keep the gene's own index, so that
// u(i,j) means the same in both files. Gene i's rows involve only its own
// variables, so the gene models together are the whole model.
//
// Both replace the file whole (see atomic_file.hpp) and throw a Failure
// (exit status 1) naming the file and the system's reason when it cannot be
// created or written; an earlier file of that name then stays as it was.
#pragma once

#include <string>

#include "sorvik/expression_file.hpp"

namespace sorvik {

void write_lp_model(const std::string& path, const ExpressionData& data, double penalty_weight);

// The model of gene `gene` (0 .. genes - 1) alone.
void write_gene_lp_model(const std::string& path, const ExpressionData& data, double penalty_weight, int gene);

}  // namespace sorvik
