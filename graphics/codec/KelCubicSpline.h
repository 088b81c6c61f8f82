#pragma once
// A natural cubic spline through a few knots (second derivative 0 at both ends). Outside the knots the
// first or last piece is extended.

#include <vector>

class KelCubicSpline {
public:
    // x ascending, n >= 2.
    void Build(const double* x, const double* y, int n);
    double Evaluate(double x) const;

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
    // One sixth of the second derivative at each knot.
    std::vector<double> m_sigma;
};
