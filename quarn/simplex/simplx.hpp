// quarn's console form of simplx: lp::simplx (lp/simplex.hpp) with what
// quarn's console shows of the call's input, in this order:
//   - a refused call: "simplx: <reason> (rows .., variables .., row capacity
//     .., column capacity ..); nothing solved" on standard error, and nothing
//     else (outcome -1, nothing solved);
//   - row-kind counts that do not add up to the row count: the console pause
//     "bad input constraint counts in simplx" (quarn/output/console_pause.hpp);
//   - the variable count line (12 characters, right-justified, free-form),
//     flushed, unless asked not to;
//   - one console pause "bad input tableau in simplx" per negative right-hand
//     side, in row order;
// then the solve, which writes nothing. The messages depend only on the
// input, so they all come before the solve.
#pragma once

#include "lp/simplex.hpp"

namespace quarn {

enum class VarCountLine { written, omitted };

template <typename Real>
lp::SimplexResult simplx(const lp::Tableau<Real>& tableau, lp::RowKinds kinds, lp::Basis basis,
                         const lp::SimplexOptions<Real>& options = {}, VarCountLine line = VarCountLine::written);

}  // namespace quarn
