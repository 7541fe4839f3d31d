// One axis of a plot: maps a value (Hz, dB, ...) to a pixel offset on an inverted-linear, log10 or
// linear scale, and carries its tick marks with their pixel positions, flags and labels.
#pragma once

#include <QString>
#include <vector>

// Tick flags. The skin graphs draw their grid in two passes, minor ticks and then major ones.
enum : int {
    AXIS_TICK_MAJOR = 1,
    AXIS_TICK_MINOR = 2,
    AXIS_TICK_GRID = 4,   // draw a grid line
    AXIS_TICK_LABEL = 8,  // draw the label
};

// Axis modes.
enum : int {
    AXIS_MODE_INVERTED = 0,  // the minimum maps to the pixel length
    AXIS_MODE_LOG10 = 1,
    AXIS_MODE_LINEAR = 2,
};

// The input for one tick, usually a row of a static table.
struct tsAxisTickDef {
    float value;
    int flags;
    const char* label;  // may be empty
};

struct tsAxisTick {
    int pixel;
    float value;
    int flags;
    QString label;
};

// The 28 ticks of every frequency axis (log10, 20 to 20000 Hz).
extern const tsAxisTickDef FREQ_TICK_TABLE[];
extern const int FREQ_TICK_COUNT;

// The axis does not change after construction; a plot whose size or range changes builds a new one.
class tcGraphAxis {
  public:
    // A tick count of 0 or less gives no ticks; defs must hold tick_count rows otherwise.
    tcGraphAxis(const QString& name, int tick_count, int mode, float minimum, float maximum, int length,
                const tsAxisTickDef* defs);

    // value_to_pixel with halves rounded away from the origin (toward zero after adding 0.5). A
    // degenerate range, a value at or below 0 (or a range not above 0) on a log axis, an unknown mode
    // or a result that is not finite answer 0; results beyond the int range are held at its ends.
    int value_to_pixel(double value) const;

    const QString& name() const { return m_name; }
    int mode() const { return m_mode; }
    int length() const { return m_length; }
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    int tick_count() const { return static_cast<int>(m_ticks.size()); }
    const tsAxisTick& tick(int i) const { return m_ticks[static_cast<size_t>(i)]; }
    const std::vector<tsAxisTick>& ticks() const { return m_ticks; }

  private:
    QString m_name;
    int m_mode;
    int m_length;
    float m_minimum;
    float m_maximum;
    std::vector<tsAxisTick> m_ticks;
};
