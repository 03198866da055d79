// Load time of the table reader: writes a seeded expression matrix of
// GENES x SAMPLES levels (genes in rows, tab-separated, six significant
// digits) as DIR/matrix.tsv and, compressed by the gzip program, as
// DIR/matrix.tsv.gz, then reads each REPEATS times with the reader the
// programs use and prints the fastest read of each in seconds.
// Usage: table_load DIR [GENES [SAMPLES [REPEATS]]] (defaults 20000 500 3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/random_source.hpp"
#include "tables/expression_matrix.hpp"

namespace {

void write_matrix(const std::filesystem::path& path, int genes, int samples) {
  bench::RandomSource random(1);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fputs("gene", out);
  for (int s = 0; s < samples; ++s) std::fprintf(out, "\tsample%d", s + 1);
  std::fputc('\n', out);
  for (int g = 0; g < genes; ++g) {
    std::fprintf(out, "GENE%05d", g + 1);
    for (int s = 0; s < samples; ++s) std::fprintf(out, "\t%.6g", 8 * random.uniform() - 2);
    std::fputc('\n', out);
  }
  std::fclose(out);
}

double fastest_read(const std::filesystem::path& path, int repeats, std::size_t genes, std::size_t samples) {
  double best = 1e30;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const tables::MatrixTable table = tables::read_expression_matrix(path.string(), {});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (table.levels.gene_count() != genes || table.levels.sample_count() != samples) {
      std::cerr << path << ": read " << table.levels.gene_count() << " x " << table.levels.sample_count() << "\n";
      std::exit(1);
    }
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: table_load DIR [GENES [SAMPLES [REPEATS]]]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int genes = argc > 2 ? std::atoi(argv[2]) : 20000;
  const int samples = argc > 3 ? std::atoi(argv[3]) : 500;
  const int repeats = argc > 4 ? std::atoi(argv[4]) : 3;
  std::filesystem::create_directories(dir);
  const std::filesystem::path plain = dir / "matrix.tsv";
  write_matrix(plain, genes, samples);
  const std::string compress = "gzip -6 -k -f '" + plain.string() + "'";
  if (std::system(compress.c_str()) != 0) {
    std::cerr << "table_load: gzip failed\n";
    return 1;
  }
  const auto g = static_cast<std::size_t>(genes), s = static_cast<std::size_t>(samples);
  std::cout << genes << " genes x " << samples << " samples, " << std::filesystem::file_size(plain) << " bytes ("
            << std::filesystem::file_size(dir / "matrix.tsv.gz") << " compressed)\n";
  std::cout << "matrix.tsv     " << fastest_read(plain, repeats, g, s) << " s\n";
  std::cout << "matrix.tsv.gz  " << fastest_read(dir / "matrix.tsv.gz", repeats, g, s) << " s\n";
  return 0;
}
