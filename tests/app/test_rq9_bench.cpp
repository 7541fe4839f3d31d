// The model's bench: no pages without a readable skin and its background picture; the pages made in their
// order, the Main page and the saved page shown, every other page hidden; the shown page saved when the
// bench goes; a second load replaces the pages; attach starts without pages; the program's pages work on a
// skin that has none of their objects.
#include <gtest/gtest.h>

#include <memory>

#include "app/control_group.h"
#include "app/control_group_fmplex.h"
#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "app/control_group_output.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "control_page_fixtures.h"
#include "core/link/meter_receiver.h"
#include "tests/skin/kind_fixtures.h"

namespace {

using Lines = std::vector<std::string>;

Lines& page_log() {
    static Lines log;
    return log;
}

// A page without objects that records what the bench asks of it.
template <int Slot>
class tcSlotPage : public tcControlGroup {
  public:
    explicit tcSlotPage(tcRQ9Bench* bench) : tcControlGroup(bench, nullptr) { note("made"); }
    ~tcSlotPage() override { note("gone"); }
    void refresh_all() override {}
    void set_visible(bool visible) override {
        tcControlGroup::set_visible(visible);
        note(visible ? "show" : "hide");
    }
    void refresh_status() override { note("refresh_status"); }
    void refresh_indicators() override { note("indicators"); }

  private:
    static void note(const char* what) { page_log().push_back(std::to_string(Slot) + " " + what); }
};

template <int Slot>
tcControlGroup* make_slot_page(tcRQ9Bench& bench) {
    return new tcSlotPage<Slot>(&bench);
}

const tcPageMakers& seven_pages() {
    static const tcPageMakers makers = {&make_slot_page<0>, &make_slot_page<1>, &make_slot_page<2>,
                                        &make_slot_page<3>, &make_slot_page<4>, &make_slot_page<5>,
                                        &make_slot_page<6>};
    return makers;
}

class ModelBench : public ::testing::Test {
  protected:
    void SetUp() override { page_log().clear(); }
    void write_skin(bool background = true) {
        QByteArray body = strip_image(skin, "PANEL", {0xFF202020u}, 80, 24);
        if (background) body += strip_image(skin, "BKGRND", {0xFF101010u}, 80, 24);
        body += R"(<label id="CAPTION"><position x="2" y="2"/></label>)";
        skin.write_skin(body);
    }
    void make(const QString& folder, const tcPageMakers& makers = seven_pages()) {
        bench = std::make_unique<tcRecordingRQ9Bench>(&model.host, folder, model.context(), makers);
    }
    // Which pages show: one bit per slot.
    int shown() const {
        int bits = 0;
        for (int slot = 0; slot < PAGE_SLOTS; ++slot)
            if (bench->page(slot) && bench->page(slot)->visible()) bits |= 1 << slot;
        return bits;
    }

    tcSkinFolder skin;
    tcPageModel model;
    std::unique_ptr<tcRecordingRQ9Bench> bench;
};

}  // namespace

TEST_F(ModelBench, NoPagesWithoutASkinOrItsBackground) {
    const struct {
        const char* what;
        bool write;
        bool background;
        QString folder;
        bool error_line;
    } cases[] = {
        {"no background picture", true, false, skin.folder(), true},
        {"no description", false, false, skin.folder() + "/nowhere", false},
        {"the built-in bench", false, false, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.write) write_skin(c.background);
        make(c.folder);
        EXPECT_EQ(bench->load_skin(), -1);
        EXPECT_FALSE(bench->has_pages());
        EXPECT_TRUE(page_log().empty());
        EXPECT_EQ(bench->reported("ERROR: Loading the skin file, no BKGRND image found"), c.error_line);
        bench->show_group(3);  // nothing to show
        EXPECT_EQ(bench->shown_page(), 0);
    }
}

TEST_F(ModelBench, BuildsThePagesInOrderAndShowsMainAndTheSavedPage) {
    write_skin();
    const struct {
        int control;
        int kind;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {4, 4}, {9, 4}, {-1, 4}, {6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        bench.reset();  // a bench going saves its own page
        model.ini.write_int("OPTIONS", "CONTROL", c.control);
        page_log().clear();
        make(skin.folder());
        ASSERT_EQ(bench->load_skin(), 0);
        EXPECT_EQ(bench->shown_page(), c.kind);
        EXPECT_EQ(shown(), 1 | 1 << (c.kind + 1));
        EXPECT_EQ(bench->panel_size(), QSize(80, 24));
        const Lines& log = page_log();
        ASSERT_GE(log.size(), 7u);
        EXPECT_EQ(Lines(log.begin(), log.begin() + 7),
                  (Lines{"0 made", "1 made", "2 made", "3 made", "4 made", "5 made", "6 made"}));
        // Every page redraws its status captions once it is built and shown.
        EXPECT_EQ(Lines(log.end() - 7, log.end()),
                  (Lines{"0 refresh_status", "1 refresh_status", "2 refresh_status", "3 refresh_status",
                         "4 refresh_status", "5 refresh_status", "6 refresh_status"}));
    }
    // The host window is every object's widget; the edit dialogs run through the context's runner.
    for (tcGuiObject* o : bench->objects()) EXPECT_EQ(o->get_widget(), &model.host) << o->name().text();
    EXPECT_EQ(&bench->dialog_runner(), &model.dialogs);
}

TEST_F(ModelBench, ShowGroupHidesTheOthersAndRefreshesTheIndicators) {
    write_skin();
    make(skin.folder());
    ASSERT_EQ(bench->load_skin(), 0);
    page_log().clear();
    bench->show_group(1);
    EXPECT_EQ(page_log(),
              (Lines{"1 hide", "3 hide", "4 hide", "5 hide", "6 hide", "2 show", "0 indicators"}));
    EXPECT_EQ(shown(), 1 | 1 << 2);
    EXPECT_TRUE(model.host.updatesEnabled());
    bench->show_group(42);
    EXPECT_EQ(bench->shown_page(), PAGE_KIND_SYSTEM);
    EXPECT_EQ(shown(), 1 | 1 << 5);

    // Going away: the pages go first, in order, and the shown page is saved.
    page_log().clear();
    bench.reset();
    EXPECT_EQ(page_log(), (Lines{"0 gone", "1 gone", "2 gone", "3 gone", "4 gone", "5 gone", "6 gone"}));
    EXPECT_EQ(model.ini.read_int("OPTIONS", "CONTROL", -1), PAGE_KIND_SYSTEM);
}

TEST_F(ModelBench, SlotsWithoutAPageStayEmpty) {
    write_skin();
    tcPageMakers some{};
    some[PAGE_MAIN] = &make_slot_page<0>;
    some[PAGE_SOUND] = &make_slot_page<6>;
    model.ini.write_int("OPTIONS", "CONTROL", 1);  // a page this bench lacks
    make(skin.folder(), some);
    ASSERT_EQ(bench->load_skin(), 0);
    EXPECT_EQ(bench->pages().size(), 2u);
    EXPECT_EQ(shown(), 1);
    bench->show_group(PAGE_KIND_SOUND);
    EXPECT_EQ(shown(), 1 | 1 << PAGE_SOUND);
}

TEST_F(ModelBench, ASecondLoadReplacesThePagesAndAttachStartsWithout) {
    write_skin();
    make(skin.folder());
    ASSERT_EQ(bench->load_skin(), 0);
    page_log().clear();
    ASSERT_EQ(bench->load_skin(), 0);
    ASSERT_GE(page_log().size(), 14u);
    EXPECT_EQ(page_log()[0], "0 gone");
    EXPECT_EQ(page_log()[7], "0 made");
    EXPECT_EQ(bench->pages().size(), 7u);

    model.host.state = 3;
    bench->attach(&model.host);
    EXPECT_FALSE(bench->has_pages());
    for (int slot = 0; slot < PAGE_SLOTS; ++slot) EXPECT_EQ(bench->page(slot), nullptr);
    EXPECT_EQ(bench->link_state(), 3);
    EXPECT_EQ(bench->page(-1), nullptr);
    EXPECT_EQ(bench->page(PAGE_SLOTS), nullptr);
}

TEST_F(ModelBench, TheProgramsPageTableMakesTheSoundPage) {
    write_skin();
    make(skin.folder(), model_page_makers());
    ASSERT_EQ(bench->load_skin(), 0);
    ASSERT_NE(bench->page(PAGE_SOUND), nullptr);
    EXPECT_NE(dynamic_cast<tcControlGroupTweek*>(bench->page(PAGE_SOUND)), nullptr);
}

TEST_F(ModelBench, TheProgramsPagesWorkOnASkinWithoutTheirObjects) {
    write_skin();
    make(skin.folder(), model_page_makers());
    ASSERT_EQ(bench->load_skin(), 0);
    EXPECT_NE(dynamic_cast<tcControlGroupMain*>(bench->page(PAGE_MAIN)), nullptr);
    EXPECT_NE(dynamic_cast<tcControlGroupInput*>(bench->page(PAGE_INPUT)), nullptr);
    EXPECT_NE(dynamic_cast<tcControlGroupFMPlex*>(bench->page(PAGE_FMPLEX)), nullptr);
    EXPECT_NE(dynamic_cast<tcControlGroupSystem*>(bench->page(PAGE_SYSTEM)), nullptr);
    auto* output = dynamic_cast<tcControlGroupOutput*>(bench->page(PAGE_OUTPUT));
    auto* presets = dynamic_cast<tcControlGroupPresets*>(bench->page(PAGE_PRESETS));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(presets, nullptr);

    // Missing delay sliders stand at 0; the typed delay still counts.
    EXPECT_EQ(output->coarse_slider(), nullptr);
    model.globals.set_int(0x2001, 1234, NOTIFY_GUI);
    output->knob_moved(OUTPUT_KEY_DELAY_FINE, 300);
    EXPECT_EQ(model.globals.get_int(0x2001), 0u);
    output->display_text(OUTPUT_KEY_DELAY_DSPY, "2.5");
    EXPECT_EQ(model.globals.get_int(0x2001), 25u);
    // A typed level without its knob still sets the parameter.
    output->display_text(OUTPUT_KEY_HD_AES_DSPY, "-20");
    EXPECT_EQ(model.current().get_raw(0x1801), model.current().float_to_raw(0x1801, -20.0f));

    // Without the tree region the Presets page has no tree, and its buttons work.
    EXPECT_EQ(presets->preset_tree(), nullptr);
    presets->button_clicked(PRESETS_KEY_QSAVE_B);
    EXPECT_EQ(model.qsave.current(), 1);

    // Every page takes every notice, record and page change without its objects.
    METER_DATAGRAM record{};
    for (int i = 0; i < 12; ++i) bench->status_frame(record);
    for (uint16_t id : {0x1001, 0x1008, 0x160B, 0x1613, 0x1619, 0x1940}) bench->setting_changed(id, 0);
    for (uint16_t id : {0x2000, 0x2001, 0x2002, 0x2003, 0x3000, 0x3001, 0x3002}) bench->global_changed(id);
    for (int kind = 0; kind < PAGE_KIND_COUNT; ++kind) bench->show_group(kind);
    bench->refresh_status();
    EXPECT_TRUE(model.host.calls.empty());

    // The processor's analysis selection is announced to the main window as a report (kind 3).
    model.globals.set_int(0x200C, 3, NOTIFY_GUI);
    bench->global_changed(0x200C);
    model.globals.set_int(0x200D, 1, NOTIFY_GUI);
    bench->global_changed(0x200D);
    EXPECT_EQ(model.host.calls, (Lines{"analysis 3 3", "analysis_chain 1 3"}));
}
