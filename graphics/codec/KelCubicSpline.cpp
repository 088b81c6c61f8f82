#include "graphics/codec/KelCubicSpline.h"

#include <algorithm>

void KelCubicSpline::Build(const double* x, const double* y, int n)
{
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    m_x.assign(x, x + count);
    m_y.assign(y, y + count);
    m_sigma.assign(count, 0.0);
    if (count < 3)
        return;
    // Tridiagonal system h[i-1] s[i-1] + 2 (h[i-1] + h[i]) s[i] + h[i] s[i+1] = d[i] - d[i-1] for the inner
    // knots, solved by forward elimination and back substitution.
    std::vector<double> h(count - 1);
    std::vector<double> slope(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        h[i] = m_x[i + 1] - m_x[i];
        slope[i] = (m_y[i + 1] - m_y[i]) / h[i];
    }
    std::vector<double> diagonal(count, 0.0);
    std::vector<double> rhs(count, 0.0);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        diagonal[i] = 2.0 * (h[i - 1] + h[i]);
        rhs[i] = slope[i] - slope[i - 1];
        if (i > 1) {
            const double factor = h[i - 1] / diagonal[i - 1];
            diagonal[i] -= factor * h[i - 1];
            rhs[i] -= factor * rhs[i - 1];
        }
    }
    for (std::size_t i = count - 2; i > 0; --i)
        m_sigma[i] = (rhs[i] - h[i] * m_sigma[i + 1]) / diagonal[i];
}

double KelCubicSpline::Evaluate(double x) const
{
    const std::size_t n = m_x.size();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return m_y[0];
    // The interval [x_i, x_i+1] that holds x; the first below x_0, the last above x_n-1.
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (x < m_x[mid])
            hi = mid;
        else
            lo = mid;
    }
    const std::size_t i = lo;
    const double h = m_x[i + 1] - m_x[i];
    const double t = x - m_x[i];
    const double slope = (m_y[i + 1] - m_y[i]) / h;
    return m_y[i] + t * (slope - h * (2.0 * m_sigma[i] + m_sigma[i + 1]) +
                         t * (3.0 * m_sigma[i] + t * (m_sigma[i + 1] - m_sigma[i]) / h));
}
