// The band logic of the E vs F and spectral dynamic range views: 31 third-octave bands reduced from the
// payload, a history of the last 16 frames, the level averaged over the integration frames, and a held
// maximum and minimum per band released at a set rate.
#pragma once

#include <cstdint>

constexpr int ANALYSIS_BAND_COUNT = 31;
constexpr int BAND_READINGS = 16;  // level bytes per band in the payload
constexpr int BAND_HISTORY_FRAMES = 16;
constexpr int BAND_MAX_INTEGRATION_FRAMES = 10;
constexpr float BAND_FLOOR_DB = -80.0f;  // a reading of 0 or 1, and the history after a reset
constexpr int BAND_EMPTY_HEIGHT = -5;    // height of a bar or marker after a reset: below the plot

// Band b is the maximum of payload bytes 16 b .. 16 b + 15, each (x / 255 - 1) x 50 dB, or -80 dB for a
// byte of 0 or 1. Bytes 496 to 499 are not used.
void reduce_bands(const uint8_t* payload, float bands[ANALYSIS_BAND_COUNT]);

// Frames averaged for an integration time: trunc(ms / 100) held to 1 .. 10; a time that is no number
// gives 1.
int integration_frames(float ms);

// The dB window and plot height the heights are measured in. A fraction is 0 at dB top and 1 at dB
// bottom; its height above the plot's bottom is plot height - trunc(f x plot height + 0.5), not held.
struct tsBandScale {
    float db_top;
    float db_range;
    int plot_height;

    float fraction_of(float db) const { return (db_top - db) / db_range; }
    int height_of(float fraction) const;
};

class tcBandHistory {
  public:
    tcBandHistory() { reset(); }

    // Write index 0, every frame at -80 dB, every bar and marker below the plot, the held maximum at the
    // bottom of the window and the held minimum at its top, so the next frame sets both.
    void reset();
    // The next frame: the write index moves on (after 15 comes 0) and the payload's bands are stored there.
    void push(const uint8_t* payload);
    // Recomputes averages, peaks and heights from the history. frames is held to 1 .. 16 and
    // release_rate to 1 .. 50; the peaks release by release_rate x 0.005 of their distance each frame.
    void update(const tsBandScale& scale, int frames, int release_rate);

    int write_index() const { return m_write; }
    // The band's level in dB frames_back frames before the newest (0 the newest).
    float level(int frames_back, int band) const;
    int bar_height(int band) const { return m_bar_height[band]; }
    int high_peak_height(int band) const { return m_high_height[band]; }
    int low_peak_height(int band) const { return m_low_height[band]; }
    float average_fraction(int band) const { return m_average[band]; }
    float high_peak_fraction(int band) const { return m_high[band]; }
    float low_peak_fraction(int band) const { return m_low[band]; }

  private:
    int m_write = 0;
    float m_history[BAND_HISTORY_FRAMES][ANALYSIS_BAND_COUNT];
    int m_bar_height[ANALYSIS_BAND_COUNT];
    int m_high_height[ANALYSIS_BAND_COUNT];
    int m_low_height[ANALYSIS_BAND_COUNT];
    float m_average[ANALYSIS_BAND_COUNT];
    float m_high[ANALYSIS_BAND_COUNT];  // held maximum: the smallest fraction
    float m_low[ANALYSIS_BAND_COUNT];   // held minimum: the largest fraction
};
