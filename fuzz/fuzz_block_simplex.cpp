// Fuzz target: the simplex on a tableau held in blocks against the simplex
// on the whole tableau. The bytes describe a small program whose rows and
// columns fall into blocks (sizes, row kinds, entries from a table of values
// from tiny to huge, zeros of both signs among them); simplx solves the whole
// tableau and block_simplx the blocks, step by step and with runs ahead on
// one and on three threads. Whenever block_simplx reports a result it must
// be simplx's: the same outcome, basis lists, T(1, 1) and entries, up to the
// sign of zeros and the payload of NaNs.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "lp/block_simplex.hpp"
#include "lp/simplex.hpp"

namespace {

// Reads the bytes in turn; past their end every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t next(std::uint32_t bound) { return bound == 0 ? 0 : (at_ < size_ ? data_[at_++] : 0) % bound; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr float kValues[] = {0.0f,   -0.0f,  1.0f,  -1.0f,  2.0f, -0.5f, 3.0f,  1e-7f,
                             -1e-7f, 1e-30f, 1e30f, -1e30f, 0.1f, -2.5f, 1e-4f, 7.0f};

bool same_value(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0) || (std::isnan(a) && std::isnan(b));
}

struct Program {
  std::int32_t m = 0, n = 0, le = 0, ge = 0, eq = 0;
  std::vector<std::int32_t> row_block, col_block;  // by row i - 1 and column index k - 1
  std::vector<float> whole;                        // (m + 2) x (n + 1), column by column
  float& at(std::int32_t r, std::int32_t c) { return whole[static_cast<std::size_t>(c - 1) * (m + 2) + (r - 1)]; }
};

Program read_program(Bytes& bytes) {
  Program p;
  const std::int32_t blocks = 1 + static_cast<std::int32_t>(bytes.next(4));
  p.n = 1 + static_cast<std::int32_t>(bytes.next(12));
  p.m = static_cast<std::int32_t>(bytes.next(12));
  for (std::int32_t k = 0; k < p.n; ++k) p.col_block.push_back(static_cast<std::int32_t>(bytes.next(blocks)));
  // Rows in kind order: le, ge, eq.
  p.le = static_cast<std::int32_t>(bytes.next(p.m + 1));
  p.ge = static_cast<std::int32_t>(bytes.next(p.m - p.le + 1));
  p.eq = p.m - p.le - p.ge;
  for (std::int32_t i = 0; i < p.m; ++i) p.row_block.push_back(static_cast<std::int32_t>(bytes.next(blocks)));
  p.whole.assign(static_cast<std::size_t>(p.m + 2) * (p.n + 1), 0.0f);
  for (std::int32_t k = 1; k <= p.n; ++k) p.at(1, k + 1) = kValues[bytes.next(16)];
  for (std::int32_t i = 1; i <= p.m; ++i) {
    p.at(i + 1, 1) = std::fabs(kValues[bytes.next(16)]);  // right-hand sides >= 0
    for (std::int32_t k = 1; k <= p.n; ++k)
      if (p.col_block[k - 1] == p.row_block[i - 1] && bytes.next(2) == 1) p.at(i + 1, k + 1) = kValues[bytes.next(16)];
  }
  return p;
}

void check_blocks_against_whole(Program p, unsigned threads) {
  const lp::SimplexOptions<float> options;
  const lp::RowKinds kinds{p.le, p.ge, p.eq};
  Program whole = p;
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(p.n)), basic(static_cast<std::size_t>(p.m));
  const std::int32_t outcome = lp::simplx(lp::Tableau<float>{whole.whole.data(), p.m, p.n, p.m + 2, p.n + 1}, kinds,
                                          lp::Basis{nonbasic.data(), basic.data()}, options)
                                   .outcome;

  // The blocks, cut from the starting tableau.
  const std::int32_t block_count = 1 + *std::max_element(p.col_block.begin(), p.col_block.end());
  std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(block_count) + 4);
  std::vector<std::vector<std::int32_t>> cols(rows.size());
  for (std::int32_t i = 1; i <= p.m; ++i) rows[p.row_block[i - 1]].push_back(i);
  for (std::int32_t k = 1; k <= p.n; ++k) cols[p.col_block[k - 1]].push_back(k);
  std::vector<std::vector<float>> tableaus(rows.size());
  std::vector<lp::TableauBlock<float>> views;
  for (std::size_t b = 0; b < rows.size(); ++b) {
    if (rows[b].empty() && cols[b].empty()) continue;
    const auto r_count = static_cast<std::int32_t>(rows[b].size());
    const auto c_count = static_cast<std::int32_t>(cols[b].size());
    tableaus[b].assign(static_cast<std::size_t>(r_count + 2) * (c_count + 1), 0.0f);
    auto t = [&](std::int32_t r, std::int32_t c) -> float& {
      return tableaus[b][static_cast<std::size_t>(c - 1) * (r_count + 2) + (r - 1)];
    };
    for (std::int32_t c = 0; c <= c_count; ++c) {
      const std::int32_t whole_col = c == 0 ? 1 : cols[b][c - 1] + 1;
      if (c > 0) t(1, c + 1) = p.at(1, whole_col);
      for (std::int32_t r = 1; r <= r_count; ++r) t(r + 1, c + 1) = p.at(rows[b][r - 1] + 1, whole_col);
    }
    views.push_back({tableaus[b].data(), r_count + 2, r_count, c_count, rows[b].data(), cols[b].data()});
  }
  std::vector<std::int32_t> block_nonbasic(nonbasic.size()), block_basic(basic.size());
  const std::optional<lp::BlockResult<float>> solved =
      lp::block_simplx(lp::BlockedTableau<float>{views, p.m, p.n, 0.0f}, kinds,
                       lp::Basis{block_nonbasic.data(), block_basic.data()}, options, lp::BlockRunOptions{threads});
  if (!solved) return;  // a factor that is not finite: the caller solves the whole tableau
  if (solved->outcome != outcome || block_basic != basic || block_nonbasic != nonbasic ||
      !same_value(solved->objective, whole.at(1, 1)))
    std::abort();
  for (std::size_t b = 0; b < rows.size(); ++b) {
    if (rows[b].empty() && cols[b].empty()) continue;
    const auto r_count = static_cast<std::int32_t>(rows[b].size());
    const auto c_count = static_cast<std::int32_t>(cols[b].size());
    for (std::int32_t c = 0; c <= c_count; ++c) {
      const std::int32_t whole_col = c == 0 ? 1 : cols[b][c - 1] + 1;
      for (std::int32_t r = 1; r <= r_count + 1; ++r) {
        if (c == 0 && r == 1) continue;  // the corner is the call's own
        const std::int32_t whole_row = r == 1 ? 1 : rows[b][r - 2] + 1;
        if (!same_value(tableaus[b][static_cast<std::size_t>(c) * (r_count + 2) + (r - 1)],
                        whole.at(whole_row, whole_col)))
          std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const Program p = read_program(bytes);
  for (const unsigned threads : {0u, 1u, 3u}) check_blocks_against_whole(p, threads);
  return 0;
}
