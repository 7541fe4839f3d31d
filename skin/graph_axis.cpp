/*
 * Converts values to pixel offsets along one plot axis and works out the tick positions once, when
 * the axis is built. The constructor stores the range, mode and length, then sends the value of
 * each tick row through value_to_pixel, the same conversion callers use, so curves and grid lines
 * agree. Rounding and int limits are handled in one helper. Input that has no sensible position
 * gives 0 instead of an error.
 */
#include "skin/graph_axis.h"

#include <QLatin1String>
#include <cmath>
#include <limits>

// The flags are 4 for a grid line and 12 for a grid line with its label (4 + 8); no row is marked
// major or minor.
const tsAxisTickDef FREQ_TICK_TABLE[] = {
    {20.0f, 12, "20"}, {30.0f, 4, ""},        {40.0f, 4, ""},        {50.0f, 12, "50"},   {60.0f, 4, ""},
    {70.0f, 4, ""},    {80.0f, 4, ""},        {90.0f, 4, ""},        {100.0f, 12, "100"}, {200.0f, 12, "200"},
    {300.0f, 4, ""},   {400.0f, 4, ""},       {500.0f, 12, "500"},   {600.0f, 4, ""},     {700.0f, 4, ""},
    {800.0f, 4, ""},   {900.0f, 4, ""},       {1000.0f, 12, "1K"},   {2000.0f, 12, "2K"}, {3000.0f, 4, ""},
    {4000.0f, 4, ""},  {5000.0f, 12, "5K"},   {6000.0f, 4, ""},      {7000.0f, 4, ""},    {8000.0f, 4, ""},
    {9000.0f, 4, ""},  {10000.0f, 12, "10K"}, {20000.0f, 12, "20K"},
};
// Counted here because the header declares the array without a size, so sizeof does not work
// elsewhere.
const int FREQ_TICK_COUNT = static_cast<int>(sizeof(FREQ_TICK_TABLE) / sizeof(FREQ_TICK_TABLE[0]));

namespace {

// u + 0.5 with the fraction dropped toward zero, held inside the int range; 0 for no number.
int half_up(double u) {
    // For example 2.5 becomes 3.0 and gives 3, while -2.7 becomes -2.2 and gives -2.
    const double r = std::trunc(u + 0.5);
    if (!std::isfinite(r)) return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined.
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace

tcGraphAxis::tcGraphAxis(const QString& name, int tick_count, int mode, float minimum, float maximum,
                         int length, const tsAxisTickDef* defs)
    : m_name(name), m_mode(mode), m_length(length), m_minimum(minimum), m_maximum(maximum) {
    // Such an axis has no ticks but still converts values.
    if (tick_count <= 0 || !defs) return;
    m_ticks.reserve(static_cast<size_t>(tick_count));
    for (int i = 0; i < tick_count; ++i) {
        const tsAxisTickDef& def = defs[i];
        // value_to_pixel reads the members, which the initialiser list has already set. The label
        // is copied into a QString, so the caller's text need not outlive the constructor.
        m_ticks.push_back(tsAxisTick{value_to_pixel(def.value), def.value, def.flags,
                                     def.label ? QLatin1String(def.label) : QString()});
    }
}

int tcGraphAxis::value_to_pixel(double v) const {
    const double lo = m_minimum;
    const double hi = m_maximum;
    const double length = m_length;
    switch (m_mode) {
        case AXIS_MODE_INVERTED:
        case AXIS_MODE_LINEAR: {
            // The second test also catches a NaN limit, which passes the first.
            if (!(hi != lo) || !std::isfinite(hi - lo)) return 0;
            const double u = (v - lo) / (hi - lo) * length;
            if (!std::isfinite(u)) return 0;
            // The inverted scale rounds first and flips afterwards: with length 5 and u = 2.5 it
            // gives 5 - 3 = 2, where flipping first would give 3.
            if (m_mode == AXIS_MODE_LINEAR) return half_up(u);
            // L - h(u), held inside the int range.
            return half_up(length - static_cast<double>(half_up(u)));
        }
        case AXIS_MODE_LOG10: {
            // Written as negated comparisons so that NaN is turned away too.
            if (!(v > 0.0) || !(m_minimum > 0.0f) || !(m_maximum > 0.0f)) return 0;
            // The span's ratio and its logarithm in single precision, the rest in double.
            const float ratio = m_maximum / m_minimum;
            const float span = std::log10(ratio);
            // Equal limits give a ratio of 1 and a span of 0, which must not become the divisor.
            if (!(span != 0.0f) || !std::isfinite(span)) return 0;
            // On 20 to 20000 with length 300 the span is 3, so 200 gives 1 * 300 / 3 = 100.
            const double u = std::log10(v / lo) * length / static_cast<double>(span);
            return half_up(u);
        }
        default:
            return 0;
    }
}
