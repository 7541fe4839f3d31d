// Stand-ins for the tests of the interactive kinds: a recorder the kinds call back as their owner, and a
// fixture that loads a skin of flat-colour strips, shows its top-level objects, binds them to the
// recorder and renders the bench.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin_fixtures.h"

// The owner a test binds objects to: every callback lands here as one line, "value 7 42", "text 7 12.5",
// "click 7", "row 7 2 1".
class tcCallbackLog {
  public:
    static int value(void* owner, int key, int v) {
        return log(owner, "value " + std::to_string(key) + " " + std::to_string(v));
    }
    static int text(void* owner, int key, const char* t) {
        return log(owner, "text " + std::to_string(key) + " " + std::string(t ? t : "(null)"));
    }
    static int click(void* owner, int key) { return log(owner, "click " + std::to_string(key)); }
    static int row_flag(void* owner, int key, int row, int flag) {
        return log(owner,
                   "row " + std::to_string(key) + " " + std::to_string(row) + " " + std::to_string(flag));
    }
    // The calls since the last take, and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    // When set, what it answers at the moment of each call is added to the line (" @..."): a test sees
    // what the object showed when it called back.
    std::function<std::string()> observe;

  private:
    static int log(void* owner, std::string line) {
        auto* self = static_cast<tcCallbackLog*>(owner);
        if (self->observe) line += " @" + self->observe();
        self->calls.push_back(std::move(line));
        return 0;
    }
};

using Calls = std::vector<std::string>;

// Loads a skin body from a fresh folder; shows every object whose name holds no "::" (top level), binds
// each to the log with the key given in the test, and renders.
class KindTest : public ::testing::Test {
  protected:
    // A skin that a test writes has no errors unless the test says so.
    tcRecordingBench& load(const QByteArray& body, bool clean = true) {
        skin.write_skin(body);
        bench = std::make_unique<tcRecordingBench>(skin.folder());
        EXPECT_EQ(bench->load_skin(), 0);
        if (clean) {
            EXPECT_TRUE(bench->errors().empty()) << bench->errors().front();
        }
        for (tcGuiObject* o : bench->objects()) {
            if (std::string(o->name().text()).find("::") == std::string::npos && o->kind() != GUI_KIND_IMAGE)
                o->set_visible(true);
        }
        bench->invalidated.clear();
        return *bench;
    }
    template <typename T>
    T* object(const char* name, int key = 7) {
        tcGuiObject* o = bench->find_page_object(name);
        EXPECT_NE(o, nullptr) << name;
        if (o) o->set_binding(&log, key);
        return static_cast<T*>(o);
    }
    QImage render(QSize size = QSize(200, 200)) { return render_bench(*bench, size, BACKGROUND); }
    // A strip of flat sections in the skin folder, and its image element.
    QByteArray strip(const char* id, const std::vector<QRgb>& colours, int w, int h, bool vertical = false) {
        return strip_image(skin, id, colours, w, h, vertical);
    }

    static constexpr QRgb BACKGROUND = 0xFF202020u;
    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;
    tcCallbackLog log;
};

// Distinct flat colours for strip sections: section i of a test strip is PALETTE[i].
inline const std::vector<QRgb>& palette() {
    static const std::vector<QRgb> colours = {
        0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u, 0xFF600000u,
        0xFF700000u, 0xFF800000u, 0xFF900000u, 0xFFA00000u, 0xFFB00000u, 0xFFC00000u,
        0xFF001000u, 0xFF002000u, 0xFF003000u, 0xFF004000u, 0xFF005000u, 0xFF006000u,
        0xFF007000u, 0xFF008000u, 0xFF009000u, 0xFF00A000u, 0xFF00B000u, 0xFF00C000u,
    };
    return colours;
}
inline std::vector<QRgb> palette(int count) {
    return std::vector<QRgb>(palette().begin(), palette().begin() + count);
}
// Which palette section a pixel shows, or -1.
inline int section_of(QRgb pixel) {
    const std::vector<QRgb>& p = palette();
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == pixel) return static_cast<int>(i);
    return -1;
}
