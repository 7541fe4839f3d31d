// The analysis selection end to end: a kind or chain chosen in the analysis window's menus or the pane's
// own menu is written into the device-wide settings 0x200C / 0x200D and sent to the processor, the window,
// its pane and the gain-reduction meters follow, and the System page is refreshed; a kind or chain the
// processor reports moves the window the same way and is not sent back.
#include <QAction>

#include "analysis/analysis_pane.h"
#include "analysis/analysis_wnd.h"
#include "app/control_group.h"
#include "app/control_group_system.h"
#include "core/link/wire_codec.h"
#include "core/model/globals.h"
#include "skin/gui_combo.h"
#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

namespace {

constexpr uint16_t HEADPHONE_SOURCE = 0x2002;

}  // namespace

class MainWindowAnalysisTest : public MainWindowTest {
  protected:
    void start_online(int host) {
        start_sim(host);
        seed_online_device(host);
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_NE(window()->analysis(), nullptr);
        ASSERT_NE(window()->meters_gr(), nullptr);
    }
    tcAnalysisWnd* window() const { return program->top_window(); }
    uint32_t model(uint16_t id) const { return main()->objects().globals->get_raw(id); }
    int headphone_source_shown() const {
        const auto* combo = static_cast<const tcGuiCombo*>(
            bench()->page(PAGE_SYSTEM)->object(SYSTEM_KEY_HDPN_SRC, GUI_KIND_COMBO));
        return combo ? combo->index() : -1;
    }
    // Where the window shows kind and chain: its own copy, the pane, the ticks of both menus, the GR meters.
    void expect_window_shows(int kind, int chain) {
        EXPECT_EQ(window()->analysis_kind(), kind);
        EXPECT_EQ(window()->analysis_chain(), chain);
        EXPECT_EQ(window()->analysis()->kind(), kind);
        EXPECT_EQ(window()->analysis()->chain(), chain);
        EXPECT_EQ(window()->gr_chain(), chain);
        EXPECT_TRUE(window()->kind_action(kind)->isChecked());
        EXPECT_TRUE(window()->analysis()->kind_action(kind)->isChecked());
        EXPECT_TRUE((chain == 1 ? window()->action_hd() : window()->action_fm())->isChecked());
        EXPECT_TRUE(window()->analysis()->chain_action(chain)->isChecked());
    }
};

TEST_F(MainWindowAnalysisTest, AChoiceReachesTheProcessorTheWindowAndTheSystemPage) {
    start_online(159);
    ASSERT_EQ(model(GLOBAL_ANALYSIS_KIND), 0u);
    ASSERT_EQ(model(GLOBAL_ANALYSIS_CHAIN), 0u);
    const struct {
        const char* what;
        std::function<QAction*(tcAnalysisWnd&)> action;
        int kind;
        int chain;
    } choices[] = {
        {"3-D Plot from the window's menu", [](tcAnalysisWnd& w) { return w.kind_action(3); }, 3, 0},
        {"HD from the window's menu", [](tcAnalysisWnd& w) { return w.action_hd(); }, 3, 1},
        {"L-Clip from the pane's menu", [](tcAnalysisWnd& w) { return w.analysis()->kind_action(5); }, 5, 1},
        {"FM from the pane's menu", [](tcAnalysisWnd& w) { return w.analysis()->chain_action(0); }, 5, 0},
        {"FFT from the window's menu", [](tcAnalysisWnd& w) { return w.kind_action(0); }, 0, 0},
    };
    uint32_t source = 0;
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        // A headphone source the System page does not show yet: the refresh brings it.
        source = (source + 1) % 5;
        main()->objects().globals->set_raw(HEADPHONE_SOURCE, source, NOTIFY_NONE);
        ASSERT_NE(headphone_source_shown(), int(source));

        c.action(*window())->trigger();
        EXPECT_EQ(model(GLOBAL_ANALYSIS_KIND), uint32_t(c.kind));
        EXPECT_EQ(model(GLOBAL_ANALYSIS_CHAIN), uint32_t(c.chain));
        expect_window_shows(c.kind, c.chain);
        EXPECT_EQ(headphone_source_shown(), int(source));
        EXPECT_TRUE(pump_until([&] {
            return sim->global_raw(GLOBAL_ANALYSIS_KIND) == uint32_t(c.kind) &&
                   sim->global_raw(GLOBAL_ANALYSIS_CHAIN) == uint32_t(c.chain);
        })) << sim->global_raw(GLOBAL_ANALYSIS_KIND)
            << " " << sim->global_raw(GLOBAL_ANALYSIS_CHAIN);
    }
}

TEST_F(MainWindowAnalysisTest, TheProcessorsKindAndChainMoveTheWindowAndAreNotSentBack) {
    start_online(163);
    settle();
    const int sent = received(GLOBALS_MSG);
    sim->set_global(GLOBAL_ANALYSIS_KIND, 4);
    sim->set_global(GLOBAL_ANALYSIS_CHAIN, 1);
    ASSERT_TRUE(
        pump_until([&] { return window()->analysis_kind() == 4 && window()->analysis_chain() == 1; }));
    expect_window_shows(4, 1);
    EXPECT_EQ(model(GLOBAL_ANALYSIS_KIND), 4u);
    EXPECT_EQ(model(GLOBAL_ANALYSIS_CHAIN), 1u);
    settle();
    EXPECT_EQ(received(GLOBALS_MSG), sent);
}
