// dpythag: the length sqrt(a^2 + b^2) of the vector (a, b) in double
// precision, computed without overflow or destructive underflow.
//
// The larger magnitude is factored out, so only the square of a ratio of at
// most 1 is formed: with p = |a| and q = |b| the result is
// p * sqrt(1 + (q/p)^2) when p > q, 0 when both are 0, and
// q * sqrt(1 + (p/q)^2) otherwise. Any two doubles may be given.
#pragma once

namespace quarn {

double dpythag(double a, double b);

}  // namespace quarn
