/*
 * Draws the precision-recall and ROC curves side by side as the text of one SVG picture.
 * curve_drawing_svg writes the frame and calls panel once for each curve; panel maps values from
 * 0..1 to pixels and appends its elements to a string. The areas in the titles come ready from
 * Scores and are not worked out from the curves.
 */
#include "netscore/curve_drawing.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace netscore {

namespace {

constexpr double kPanel = 300;  // side of a panel's plotting square, in pixels
constexpr double kMargin = 50;  // room for the axis labels around it
// Two panels, each with a margin on both sides: 2 * (300 + 100) = 800 wide, and 400 high.
constexpr double kWidth = 2 * (kPanel + 2 * kMargin);
constexpr double kHeight = kPanel + 2 * kMargin;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// "AUPR 0.750", or "AUROC undefined" for a figure the gold standard cannot
// give (NaN, ranking_score.hpp).
std::string area_title(const char* name, double area) {
  char title[64];
  // Tested apart because printf would write a NaN as "nan".
  if (std::isnan(area)) {
    std::snprintf(title, sizeof title, "%s undefined", name);
  } else {
    std::snprintf(title, sizeof title, "%s %.3f", name, area);
  }
  return title;
}

// One panel whose plotting square starts at (left, kMargin).
std::string panel(double left, const std::vector<double>& x, const std::vector<double>& y, const std::string& title,
                  const char* x_label, const char* y_label) {
  const double top = kMargin;
  // The title and the labels enter the SVG unescaped, so they must not contain characters such as
  // < or &.
  std::string svg = "<g>\n";
  svg += "<text x=\"" + number(left + kPanel / 2) + "\" y=\"" + number(top - 15) +
         "\" text-anchor=\"middle\" font-size=\"15\">" + title + "</text>\n";
  svg += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(kPanel) + "\" height=\"" +
         number(kPanel) + "\" fill=\"none\" stroke=\"black\"/>\n";
  for (const double tick : {0.0, 0.5, 1.0}) {
    svg += "<text x=\"" + number(left + tick * kPanel) + "\" y=\"" + number(top + kPanel + 16) +
           "\" text-anchor=\"middle\" font-size=\"12\">" + number(tick) + "</text>\n";
    // SVG counts y downwards, so 1 - tick puts 1 at the top edge (y 50) and 0 at the bottom (y
    // 350); the extra 4 pixels lower the baseline to centre the digits on the tick.
    svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(top + (1 - tick) * kPanel + 4) +
           "\" text-anchor=\"end\" font-size=\"12\">" + number(tick) + "</text>\n";
  }
  svg += "<text x=\"" + number(left + kPanel / 2) + "\" y=\"" + number(top + kPanel + 36) +
         "\" text-anchor=\"middle\" font-size=\"13\">" + x_label + "</text>\n";
  // Moved first and then turned, so the label rotates about its own middle and reads upwards
  // beside the axis.
  svg += "<text transform=\"translate(" + number(left - 36) + "," + number(top + kPanel / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">" + y_label + "</text>\n";
  svg += "<polyline fill=\"none\" stroke=\"#b2182b\" stroke-width=\"2\" points=\"";
  // y must hold at least as many values as x. In the left panel the point (0.5, 0.75) becomes
  // "200.00,125.00": 50 + 0.5 * 300 and 50 + 0.25 * 300. Empty curves give a polyline without
  // points.
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (k > 0) svg += ' ';
    svg += number(left + x[k] * kPanel) + "," + number(top + (1 - y[k]) * kPanel);
  }
  svg += "\"/>\n</g>\n";
  return svg;
}

}  // namespace

std::string curve_drawing_svg(const Curves& curves, const Scores& scores) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) + "\" height=\"" + number(kHeight) +
         "\" viewBox=\"0 0 " + number(kWidth) + " " + number(kHeight) + "\" font-family=\"sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += panel(kMargin, curves.recall, curves.precision, "Precision-recall (" + area_title("AUPR", scores.aupr) + ")",
               "recall", "precision");
  // The second square starts after the first one and three margins, at 3 * 50 + 300 = 450, and
  // ends at 750, which leaves the right margin.
  svg += panel(3 * kMargin + kPanel, curves.false_positive_rate, curves.true_positive_rate,
               "ROC (" + area_title("AUROC", scores.auroc) + ")", "false positive rate", "true positive rate");
  svg += "</svg>\n";
  return svg;
}

}  // namespace netscore
