// Tests of the frame assembler: the state table, dropped lengths, pieces of any size, resets.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/link/frame_parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

class tcRecorder : public tcIddApGui::tcCmndRecvState {
  public:
    std::vector<Bytes> frames;
    void on_frame(const uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }
};

// A frame laid out by hand: sync, little-endian length, little-endian id, payload.
Bytes make_frame(uint16_t id, size_t payload_size, uint8_t fill = 0x11) {
    size_t length = 6 + payload_size;
    Bytes f = {
        0xA5, 0xA5, uint8_t(length & 0xFF), uint8_t(length >> 8), uint8_t(id & 0xFF), uint8_t(id >> 8)};
    for (size_t i = 0; i < payload_size; ++i) f.push_back(uint8_t(fill + i % 7));
    return f;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<Bytes> one_byte_pieces(const Bytes& b) {
    std::vector<Bytes> out;
    for (uint8_t x : b) out.push_back(Bytes{x});
    return out;
}

struct tsFeedCase {
    const char* name;
    std::vector<Bytes> feeds;
    std::vector<Bytes> expected;
};

TEST(FrameParser, StateTableCases) {
    const Bytes ping = make_frame(0x0015, 0);
    const Bytes settings = make_frame(0x4000, 20);
    const Bytes biggest = make_frame(0x2001, 1194);         // 1200 bytes in all
    const Bytes third_sync = make_frame(0x3001, 0xA5 - 6);  // the length's low byte is itself 0xA5
    const std::vector<tsFeedCase> cases = {
        // The worked example: one leading byte of noise, then a bare ping.
        {"example stream",
         {{0x00, 0xA5, 0xA5, 0x06, 0x00, 0x15, 0x00}},
         {{0xA5, 0xA5, 0x06, 0x00, 0x15, 0x00}}},
        {"length 4 dropped, next frame found", {cat({{0xA5, 0xA5, 0x04, 0x00}, settings})}, {settings}},
        {"length 1201 dropped, next frame found", {cat({{0xA5, 0xA5, 0xB1, 0x04}, settings})}, {settings}},
        // A length of 5 holds only half a message id; the rest would be left over from the last frame.
        {"length 5 dropped", {cat({settings, {0xA5, 0xA5, 0x05, 0x00, 0x77}, ping})}, {settings, ping}},
        {"length 0 and 0xFFFF dropped", {cat({{0xA5, 0xA5, 0, 0, 0xA5, 0xA5, 0xFF, 0xFF}, ping})}, {ping}},
        {"1200-byte frame accepted", {biggest}, {biggest}},
        {"two frames in one feed", {cat({settings, ping})}, {settings, ping}},
        {"one byte per feed", one_byte_pieces(settings), {settings}},
        {"frame split inside the header",
         {Bytes(settings.begin(), settings.begin() + 3), Bytes(settings.begin() + 3, settings.end())},
         {settings}},
        // 0xA5 0xA5 0xA5 0x06 announces 0x06A5 bytes: too long, dropped, and the hunt goes on after it.
        {"third sync byte is the length, too long",
         {cat({{0xA5, 0xA5, 0xA5, 0x06, 0x00, 0x15, 0x00}, ping})},
         {ping}},
        {"third sync byte is the length, accepted", {third_sync}, {third_sync}},
        {"noise and broken syncs between frames",
         {cat({{0x01, 0xA5, 0x02, 0xA5, 0x03}, ping, {0xFF, 0x00}, settings})},
         {ping, settings}},
        {"empty feeds change nothing", {{}, ping, {}}, {ping}},
    };
    for (const tsFeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        tcRecorder r;
        for (const Bytes& f : c.feeds) r.feed(f.data(), static_cast<long>(f.size()));
        EXPECT_EQ(r.frames, c.expected);
    }
}

TEST(FrameParser, NullFeedIsHarmless) {
    tcRecorder r;
    r.feed(nullptr, 10);
    r.feed(nullptr, 0);
    Bytes ping = make_frame(0x0015, 0);
    r.feed(ping.data(), -1);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_EQ(r.state(), tcIddApGui::tcCmndRecvState::HUNT);
}

TEST(FrameParser, ResetDropsOnlyThePartialFrame) {
    // Payload bytes without 0xA5, so the dropped tail cannot look like a new sync.
    const Bytes settings = make_frame(0x4000, 40, 0x20);
    const Bytes ping = make_frame(0x0015, 0);
    for (size_t cut : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(30)}) {
        SCOPED_TRACE(cut);
        tcRecorder r;
        r.feed(settings.data(), static_cast<long>(cut));
        r.reset();
        Bytes rest = cat({Bytes(settings.begin() + cut, settings.end()), ping});
        r.feed(rest.data(), static_cast<long>(rest.size()));
        EXPECT_EQ(r.frames, std::vector<Bytes>{ping});
    }
    // Between frames a reset loses nothing.
    tcRecorder r;
    r.feed(ping.data(), static_cast<long>(ping.size()));
    r.reset();
    r.feed(settings.data(), static_cast<long>(settings.size()));
    EXPECT_EQ(r.frames, (std::vector<Bytes>{ping, settings}));
}

// The state table, one byte at a time, written out plainly as the yardstick for the fast assembler.
class tcReferenceAssembler {
  public:
    std::vector<Bytes> frames;
    void push(uint8_t b) {
        switch (state) {
            case 0:
                state = (b == 0xA5) ? 1 : 0;
                break;
            case 1:
                state = (b == 0xA5) ? 2 : 0;
                break;
            case 2:
                length = b;
                state = 3;
                break;
            case 3:
                length += b * 256;
                if (length < 6 || length > 1200) {
                    state = 0;
                } else {
                    frame = {0xA5, 0xA5, uint8_t(length & 0xFF), uint8_t(length >> 8)};
                    state = 4;
                }
                break;
            case 4:
                frame.push_back(b);
                if (frame.size() == length) {
                    frames.push_back(frame);
                    state = 0;
                }
                break;
        }
    }

  private:
    int state = 0;
    size_t length = 0;
    Bytes frame;
};

// Random noise, valid frames and frames with wild lengths, mixed.
Bytes random_stream(std::mt19937& rng, size_t pieces) {
    Bytes out;
    std::uniform_int_distribution<int> kind(0, 3), byte(0, 255), size(0, 1194), noise(0, 40);
    for (size_t i = 0; i < pieces; ++i) {
        switch (kind(rng)) {
            case 0:
                for (int n = noise(rng); n > 0; --n) out.push_back(uint8_t(byte(rng)));
                break;
            case 1: {
                Bytes f = make_frame(uint16_t(byte(rng) * 257), size_t(size(rng)), uint8_t(byte(rng)));
                out.insert(out.end(), f.begin(), f.end());
                break;
            }
            case 2:  // a sync with any length at all
                out.insert(out.end(), {0xA5, 0xA5, uint8_t(byte(rng)), uint8_t(byte(rng))});
                break;
            default:
                out.insert(out.end(), {0xA5, 0xA5, 0xA5});
                break;
        }
    }
    return out;
}

TEST(FrameParser, RandomStreamsMatchTheStateTableInAnyPieces) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; ++round) {
        Bytes stream = random_stream(rng, 400);
        tcReferenceAssembler ref;
        for (uint8_t b : stream) ref.push(b);

        tcRecorder r;
        std::uniform_int_distribution<size_t> piece(0, 3000);
        size_t at = 0;
        while (at < stream.size()) {
            size_t n = std::min(piece(rng), stream.size() - at);
            r.feed(stream.data() + at, static_cast<long>(n));
            ASSERT_LE(r.count(), 1200);
            at += n;
        }
        ASSERT_EQ(r.frames, ref.frames) << "round " << round;
    }
}

// A reset may come from the thread that reports the link state while the link thread feeds; every frame
// handed out must still be whole and within bounds.
class tcCheckingRecorder : public tcIddApGui::tcCmndRecvState {
  public:
    std::atomic<int> frames{0};
    std::atomic<int> bad{0};
    void on_frame(const uint8_t* frame, int length) override {
        ++frames;
        if (frame[0] != 0xA5 || frame[1] != 0xA5 || frame_get_u16(frame + 2) != length || length < 6 ||
            length > 1200) {
            ++bad;
        }
    }
};

TEST(FrameParser, ResetsFromAnotherThreadNeverBreakTheBuffer) {
    std::mt19937 rng(7);
    Bytes stream = random_stream(rng, 3000);
    tcCheckingRecorder r;
    std::atomic<bool> done{false};
    std::thread resetter([&] {
        while (!done.load()) {
            r.reset();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (size_t at = 0; at < stream.size(); at += 97) {
            r.feed(stream.data() + at, static_cast<long>(std::min<size_t>(97, stream.size() - at)));
        }
    }
    done = true;
    resetter.join();
    EXPECT_EQ(r.bad.load(), 0);
    EXPECT_GT(r.frames.load(), 0);
}

}  // namespace
