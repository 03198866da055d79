// The network and the one layout it is printed and written in.
//
// The network holds genes x TFs strengths, row by row: entry (i, j) is
// u(i,j) - v(i,j), the strength of TF j on gene i. Its text has one line per
// gene, gene 0 first, and on it one field per TF, TF 0 first, each "%f"
// followed by a tab (the last field of a line too), then a line feed. No
// header, names or indices.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sorvik {

std::vector<double> form_network(const std::vector<double>& u, const std::vector<double>& v);

void print_network(std::FILE* out, const std::vector<double>& network, int genes, int tfs);

// Writes the network to `path`, replacing the file whole (see
// atomic_file.hpp). Throws a Failure (exit status 1) naming the file and the
// system's reason when it cannot be created or written; an earlier file of
// that name then stays as it was.
void write_network_file(const std::string& path, const std::vector<double>& network, int genes, int tfs);

}  // namespace sorvik
