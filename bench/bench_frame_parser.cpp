// Throughput of the frame assembler on a stream shaped like the link's traffic, beside memcpy of the
// same bytes in the same receive-sized pieces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/link/frame_parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t RECEIVE_PIECE = 8192;  // what one receive of the link thread hands over at most

void append_frame(Bytes& out, uint16_t id, size_t length, std::mt19937& rng) {
    size_t at = out.size();
    out.resize(at + length);
    frame_put_header(&out[at], uint16_t(length), id);
    for (size_t i = 6; i < length; ++i) out[at + i] = uint8_t(rng());
}

// About 4 MB of what the processor sends while on line: mostly meter frames, settings and preset chunks
// while presets move, summaries, globals, and now and then a ping-sized frame.
const Bytes& link_stream() {
    static const Bytes stream = [] {
        Bytes s;
        std::mt19937 rng(42);
        while (s.size() < 4 * 1024 * 1024) {
            switch (rng() % 10) {
                case 0:
                case 1:
                case 2:
                case 3:
                    append_frame(s, 0x1102, 692, rng);  // meters
                    break;
                case 4:
                case 5:
                    append_frame(s, 0x4000, 1192, rng);  // settings
                    break;
                case 6:
                    append_frame(s, 0x2001, 1196, rng);  // preset chunk
                    break;
                case 7:
                    append_frame(s, 0x2002, 8 + 160 * (1 + rng() % 7), rng);  // preset summaries
                    break;
                case 8:
                    append_frame(s, 0x3001, 8 + 8 * (1 + rng() % 16), rng);  // device-wide settings
                    break;
                default:
                    append_frame(s, 0x0015, 6, rng);
                    break;
            }
        }
        return s;
    }();
    return stream;
}

// A dispatcher that looks at every frame the way the protocol object does: by its id.
class tcCountingDispatcher : public tcIddApGui::tcCmndRecvState {
  public:
    uint64_t frames = 0;
    uint64_t id_sum = 0;
    void on_frame(const uint8_t* frame, int length) override {
        ++frames;
        id_sum += frame_get_u16(frame + 4) + uint64_t(length);
    }
};

void BM_FrameParser(benchmark::State& state) {
    const Bytes& s = link_stream();
    tcCountingDispatcher d;
    for (auto _ : state) {
        for (size_t at = 0; at < s.size(); at += RECEIVE_PIECE) {
            d.feed(s.data() + at, long(std::min(RECEIVE_PIECE, s.size() - at)));
        }
        benchmark::DoNotOptimize(d.id_sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
    state.counters["frames_per_pass"] = double(d.frames) / double(state.iterations());
}
BENCHMARK(BM_FrameParser);

// The yardstick: the same bytes copied in the same pieces into one receive-sized buffer.
void BM_Memcpy(benchmark::State& state) {
    const Bytes& s = link_stream();
    Bytes target(RECEIVE_PIECE);
    for (auto _ : state) {
        for (size_t at = 0; at < s.size(); at += RECEIVE_PIECE) {
            std::memcpy(target.data(), s.data() + at, std::min(RECEIVE_PIECE, s.size() - at));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Memcpy);

}  // namespace

BENCHMARK_MAIN();
