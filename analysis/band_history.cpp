/*
 * Turns level payloads into bar and marker heights. push stores one frame of band levels in a
 * ring, and update averages the newest frames and moves the held markers. Call them in that order,
 * once per frame, since each update releases the markers by one step. Fractions grow downwards, so
 * a louder level has the smaller fraction.
 */
#include "analysis/band_history.h"

#include <cmath>

namespace {

// An index frames_back frames before the write index, wrapped into the history without going negative.
int frame_index(int write, int frames_back) {
    // The remainder keeps the sign of its left side: write 2 and 5 frames back give -3, and adding
    // 16 makes it 13.
    return ((write - frames_back) % BAND_HISTORY_FRAMES + BAND_HISTORY_FRAMES) % BAND_HISTORY_FRAMES;
}

int held(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void reduce_bands(const uint8_t* payload, float bands[ANALYSIS_BAND_COUNT]) {
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b) {
        float band = BAND_FLOOR_DB;
        const uint8_t* x = payload + BAND_READINGS * b;
        for (int k = 0; k < BAND_READINGS; ++k) {
            // Byte 255 gives 0 dB and byte 2 about -49.6 dB; below that the level drops straight
            // to the floor.
            const float v = x[k] <= 1 ? BAND_FLOOR_DB : static_cast<float>((x[k] / 255.0L - 1.0L) * 50.0L);
            if (v > band) band = v;
        }
        bands[b] = band;
    }
}

int integration_frames(float ms) {
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(ms >= 0.0f)) return 1;
    const float n = std::trunc(ms / 100.0f);
    if (n > float(BAND_MAX_INTEGRATION_FRAMES)) return BAND_MAX_INTEGRATION_FRAMES;
    if (n < 1.0f) return 1;
    return static_cast<int>(n);
}

int tsBandScale::height_of(float fraction) const {
    return plot_height - static_cast<int>(std::trunc(fraction * plot_height + 0.5f));
}

void tcBandHistory::reset() {
    m_write = 0;
    for (auto& frame : m_history)
        for (float& v : frame) v = BAND_FLOOR_DB;
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b) {
        m_bar_height[b] = BAND_EMPTY_HEIGHT;
        // The markers go with the bars, or they would stand where they were until the next frame.
        m_high_height[b] = BAND_EMPTY_HEIGHT;
        m_low_height[b] = BAND_EMPTY_HEIGHT;
        m_average[b] = 1.0f;
        m_high[b] = 1.0f;
        m_low[b] = 0.0f;
    }
}

void tcBandHistory::push(const uint8_t* payload) {
    m_write = (m_write + 1) % BAND_HISTORY_FRAMES;
    reduce_bands(payload, m_history[m_write]);
}

float tcBandHistory::level(int frames_back, int band) const {
    return m_history[frame_index(m_write, frames_back)][band];
}

void tcBandHistory::update(const tsBandScale& scale, int frames, int release_rate) {
    frames = held(frames, 1, BAND_HISTORY_FRAMES);
    const float step = float(held(release_rate, 1, 50)) * 0.005f;
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b) {
        float sum = 0.0f;
        for (int k = 0; k < frames; ++k) sum += m_history[frame_index(m_write, k)][b];
        const float average = sum / float(frames);
        m_average[b] = scale.fraction_of(average);
        m_bar_height[b] = scale.height_of(m_average[b]);

        const float r = scale.fraction_of(m_history[m_write][b]);
        float& p = m_high[b];
        // A louder frame takes the marker at once. Otherwise it falls by a share of the distance:
        // at rate 10 the step is 0.05, so 0.2 with a newest level of 0.6 becomes 0.22. It never
        // falls below the average bar.
        if (r < p) {
            p = r;
        } else {
            p = p + step * std::fabs(p - r);
            if (m_average[b] < p) p = m_average[b];
        }
        float& q = m_low[b];
        // The mirror image: a quieter frame takes the minimum at once, and the release upwards
        // stops at the average.
        if (q < r) {
            q = r;
        } else {
            q = q - step * std::fabs(q - r);
            if (q < m_average[b]) q = m_average[b];
        }
        m_high_height[b] = scale.height_of(p);
        m_low_height[b] = scale.height_of(q);
    }
}
