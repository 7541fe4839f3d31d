// What a new user meets on the first run against the simulated processor as it starts: a live preset that
// every page can show (each radio group with an item lit, each list combo on an item), a Sound page whose
// knobs turn without a "Restricted Preset" box, and a quick-save pair that has saved nothing yet; the
// restricted preset stays reachable through the simulator's options.
#include <QFileInfo>

#include "app/control_group.h"
#include "app/control_group_input.h"
#include "app/control_group_presets.h"
#include "app/control_group_tweek.h"
#include "core/files/preset_file.h"
#include "core/link/wire_codec.h"
#include "core/model/live_settings.h"
#include "presets/qsave_ab.h"
#include "sim/sim_device.h"
#include "skin/gui_combo.h"
#include "skin/gui_radio.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/preset_samples.h"

using namespace main_window_test;
using preset_test::count_differences;

class MainWindowFirstRunTest : public MainWindowTest {
  protected:
    // The program on line with the simulator as adjust leaves it, the Sound page shown.
    void start_on_sound_page(int host, const std::function<void(tsSimConfig&)>& adjust = nullptr) {
        start_sim(host, adjust);
        seed_online_device(host);
        seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_NE(sound(), nullptr);
    }
    tcControlGroup* sound() const { return bench() ? bench()->page(PAGE_SOUND) : nullptr; }
    QRect knob_rect(int n) const {
        tcGuiObject* knob = sound()->object(TWEEK_KEY_KNOB_A + n, GUI_KIND_KNOB);
        return knob ? knob->object_rect() : QRect();
    }
    int knob_position(int n) const {
        int position = -1;
        sound()->knob_position(TWEEK_KEY_KNOB_A + n, &position);
        return position;
    }
};

TEST_F(MainWindowFirstRunTest, TheSimulatorsLivePresetIsAFactoryPresetEveryPageCanShow) {
    start_on_sound_page(150);
    EXPECT_EQ(sim->live_record(0).map_version, PSET_MAPVER_FACTORY);
    int groups = 0;
    for (int slot = PAGE_MAIN; slot < PAGE_SLOTS; ++slot) {
        const tcControlGroup* page = bench()->page(slot);
        ASSERT_NE(page, nullptr) << slot;
        for (const tcControlGroup::tsBoundObject& bound : page->bound_objects()) {
            SCOPED_TRACE(bound.name.text());
            if (bound.object->kind() == GUI_KIND_RADIOGROUP) {
                ++groups;
                int lit = 0;
                for (const tcGuiRadioItem* item : static_cast<tcGuiRadioGroup*>(bound.object)->items())
                    lit += item->selected() ? 1 : 0;
                EXPECT_EQ(lit, 1);
            } else if (bound.object->kind() == GUI_KIND_COMBO) {
                const auto* combo = static_cast<const tcGuiCombo*>(bound.object);
                if (combo->type() != COMBO_DROP) continue;
                EXPECT_GE(combo->index(), 0);
                EXPECT_LT(combo->index(), int(combo->items().size()));
            }
        }
    }
    EXPECT_EQ(groups, 4) << "input source, digital input, FM analog output, MPX processing";
}

// Every tweak knob turns one step from where the processor has it, and the processor follows.
TEST_F(MainWindowFirstRunTest, EverySoundPageKnobTurnsWithoutARestriction) {
    start_on_sound_page(151);
    for (int n = 0; n < TWEEK_KNOBS; ++n) {
        SCOPED_TRACE(n);
        const uint16_t tweaker = uint16_t(TWEEKER_FIRST_ID + n);
        const int before = int(sim->live_raw(0, tweaker));
        ASSERT_EQ(knob_position(n), before);
        const int step = before < 10 ? 1 : -1;
        wheel_on(*main(), knob_rect(n), step);
        EXPECT_EQ(knob_position(n), before + step);
        ASSERT_TRUE(pump_until([&] { return int(sim->live_raw(0, tweaker)) == before + step; }))
            << sim->live_raw(0, tweaker);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().title.toStdString();
}

// A simulator started on the restricted preset: the knobs answer with the box and move nothing.
TEST_F(MainWindowFirstRunTest, TheRestrictedPresetStaysReachableThroughTheSimulatorsOptions) {
    start_on_sound_page(152, [](tsSimConfig& config) { config.live_preset = SIM_RESTRICTED_PRESET; });
    EXPECT_EQ(sim->live_record(0).map_version, PSET_MAPVER_GUI_PRO);
    const uint32_t before = sim->live_raw(0, TWEEKER_FIRST_ID);
    wheel_on(*main(), knob_rect(0), before < 10 ? 1 : -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Restricted Preset"));
    EXPECT_EQ(knob_position(0), int(before));
    settle();
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), before);
}

// On a new installation (no quick-save files), on line, with a change made: B holds nothing saved, so
// pressing it sends nothing and leaves the processor as it is, and stores the live preset as B (and as A, the
// memory left). From then on A and B switch between the two as always.
TEST_F(MainWindowFirstRunTest, TheFirstQuickSaveBOfANewInstallationPutsNothingOnTheAir) {
    constexpr uint16_t ANALOG_GAIN_ID = 0x1001;
    start_sim(228);
    seed_online_device(228);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 0); });  // the Input page
    const QString file_b = data_path("presets/qsave_b.kr770x");
    ASSERT_FALSE(QFileInfo::exists(file_b));
    start_program();
    ASSERT_TRUE(wait_online());
    tcControlGroup* input = bench()->page(PAGE_INPUT);
    tcControlGroup* presets = bench()->page(PAGE_PRESETS);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(presets, nullptr);
    const QRect gain_knob = input->object(INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB)->object_rect();
    const SETTINGS& live = *main()->objects().live_settings->settings(0);
    // The processor's live preset as it stands, value for value.
    const auto processor_values = [this] {
        auto values = std::make_unique<SETTINGS>();
        values->init();
        sim->read_device([&](const tcSimDevice& device) { values->assign(*device.live_settings(0)); });
        return values;
    };
    const auto press = [&](int key) {
        bench()->show_group(3);  // the Presets page
        click_on(*main(), presets->object(key, GUI_KIND_BUTTON)->object_rect());
    };

    // A change, on the processor.
    const uint32_t gain = sim->live_raw(0, ANALOG_GAIN_ID);
    wheel_on(*main(), gain_knob, 4);
    ASSERT_TRUE(pump_until([&] { return sim->live_raw(0, ANALOG_GAIN_ID) == gain + 4; }));
    settle();
    const auto before = processor_values();
    const int sent = received(SETTINGS_MSG);

    press(PRESETS_KEY_QSAVE_B);
    EXPECT_EQ(main()->objects().qsave_ab->current(), 1);
    settle(300);
    EXPECT_EQ(received(SETTINGS_MSG), sent) << "nothing is sent";
    EXPECT_EQ(count_differences(*before, *processor_values()), 0);
    EXPECT_EQ(count_differences(*before, live), 0);
    ASSERT_TRUE(QFileInfo::exists(file_b));
    PSET_SUM summary;
    summary.init();
    SETTINGS saved;
    saved.init();
    ASSERT_EQ(pset_file_load(summary, saved, file_b), PSET_FILE_OK);
    EXPECT_EQ(count_differences(*before, saved), 0) << "B holds the live values";

    // Another change on B, then A brings the first values back and B the second, on the processor too.
    bench()->show_group(0);
    wheel_on(*main(), gain_knob, 1);
    ASSERT_TRUE(pump_until([&] { return sim->live_raw(0, ANALOG_GAIN_ID) == gain + 5; }));
    press(PRESETS_KEY_QSAVE_A);
    EXPECT_EQ(main()->objects().qsave_ab->current(), 0);
    EXPECT_TRUE(pump_until([&] { return sim->live_raw(0, ANALOG_GAIN_ID) == gain + 4; }))
        << sim->live_raw(0, ANALOG_GAIN_ID);
    press(PRESETS_KEY_QSAVE_B);
    EXPECT_TRUE(pump_until([&] { return sim->live_raw(0, ANALOG_GAIN_ID) == gain + 5; }))
        << sim->live_raw(0, ANALOG_GAIN_ID);
    settle();
    EXPECT_EQ(live.get_raw(ANALOG_GAIN_ID), gain + 5);
}
