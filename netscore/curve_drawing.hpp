// The precision-recall and ROC curves of a scored ranking as one SVG
// picture: two square panels side by side, each with its axes from 0 to 1,
// the curve drawn through one point per depth of the ranking, and the area
// under it in the panel's title.
#pragma once

#include <string>

#include "netscore/ranking_score.hpp"

namespace netscore {

std::string curve_drawing_svg(const Curves& curves, const Scores& scores);

}  // namespace netscore
