// The control page base: what a region table binds (containers whole, radio items by their plain names,
// missing names not at all), user input reaching the page's operations, the toggle, value and knob tables
// writing the live slot or the device-wide settings as changes for the processor and following the
// model's notices, the setters leaving objects of other kinds alone, and showing and painting a page.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <limits>
#include <memory>

#include "app/control_group.h"
#include "control_page_fixtures.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"
#include "tests/skin/kind_fixtures.h"

namespace {

// Runs a control page against a small skin, a recording bench and a settings model. SetUp writes
// the skin, loads it into the bench and hands the bench a tcTestPage, which binds skin objects
// through REGIONS. Input travels from the bench to an object and on to the page's operation, which
// logs it and in several cases passes it to the base to write a setting. The way back is a model
// write followed by setting_changed or global_changed, after which the object is read. Tests that
// compare the log empty it with take() first.
enum : int {
    K_DECOR = 1,
    // Counting on from 10 gives K_CHK 12, K_KNB 13, K_DSP 15, K_CMB 16, K_LST 17, K_GRP 18 and
    // K_G2 20. The expected log lines spell these numbers out, so a key inserted in the middle
    // changes them.
    K_BTN = 10,
    K_LMP,
    K_CHK,
    K_KNB,
    K_SLD,
    K_DSP,
    K_CMB,
    K_LST,
    K_GRP,
    K_G1,
    K_G2,
    K_LBL,
    K_MISSING,
};

// The row order is also the order in which bound_objects() is compared. DECOR names a container,
// NOT_IN_SKIN matches nothing in the skin, and the null name ends the table.
const tsRegionRow REGIONS[] = {
    {K_DECOR, "DECOR"}, {K_BTN, "BTN"},
    {K_LMP, "LMP"},     {K_CHK, "CHK"},
    {K_KNB, "KNB"},     {K_SLD, "SLD"},
    {K_DSP, "DSP"},     {K_CMB, "CMB"},
    {K_LST, "LST"},     {K_GRP, "GRP"},
    {K_G1, "G1"},       {K_G2, "G2"},
    {K_LBL, "LBL"},     {K_MISSING, "NOT_IN_SKIN"},
    {0, nullptr},
};

constexpr uint16_t FM_BS412_IN = 0x161D;     // bool
constexpr uint16_t FM_BS412_LEVEL = 0x1611;  // float -2.0 .. 9.5
constexpr uint16_t FM_EMPHASIS = 0x1613;     // int 2 .. 4
constexpr uint16_t FM_MPX_LIM_DRV = 0x1612;  // float -6.0 .. 6.0
constexpr uint16_t HDPN_LEVEL = 0x2003;      // device-wide int
constexpr uint16_t INPUT_FAILOVER = 0x3002;  // device-wide bool

// A page that records what reaches its operations and then does what the base does.
class tcTestPage : public tcControlGroup {
  public:
    tcTestPage(tcRQ9Bench* bench, std::vector<std::string>* log)
        : tcControlGroup(bench, REGIONS), m_log(log) {}

    void use_tables(const tsToggleRow* t, const tsValueRow* v, const tsKnobRow* k) { set_tables(t, v, k); }
    void refresh_all() override { note("refresh_all"); }
    void enable_controls() override { note("enable " + std::to_string(visible())); }
    // Reached from value_setup for a list-mode row. Whatever the row, it offers three choices,
    // which matches the three values 2 to 4 of FM_EMPHASIS.
    void fill_choices(const tsValueRow& row) override {
        note("fill " + std::to_string(row.key));
        set_combo_items(row.key, {"FLAT", "50", "75"});
    }
    void button_clicked(int key) override { note("button " + std::to_string(key)); }
    void knob_moved(int key, int position) override {
        note("knob_moved " + std::to_string(key) + " " + std::to_string(position));
        tcControlGroup::knob_moved(key, position);
    }
    void value_stepped(int key, int steps) override {
        note("value_stepped " + std::to_string(key) + " " + std::to_string(steps));
        tcControlGroup::value_stepped(key, steps);
    }
    void value_text(int key, const char* text) override {
        note("value_text " + std::to_string(key) + " " + text);
        tcControlGroup::value_text(key, text);
    }
    void toggle_clicked(int key, bool state) override {
        note("toggle_clicked " + std::to_string(key) + " " + std::to_string(state));
        tcControlGroup::toggle_clicked(key, state);
    }
    void radio_selected(int key, int item) override {
        note("radio " + std::to_string(key) + " " + std::to_string(item));
    }
    void display_text(int key, const char* text) override {
        note("display_text " + std::to_string(key) + " " + text);
        tcControlGroup::display_text(key, text);
    }
    void display_clicked(int key) override { note("display_clicked " + std::to_string(key)); }

  private:
    void note(const std::string& line) {
        if (m_log) m_log->push_back(line);
    }
    std::vector<std::string>* m_log;
};

class tcInvalidationBench : public tcRecordingRQ9Bench {
  public:
    using tcRecordingRQ9Bench::tcRecordingRQ9Bench;
    // Notes the rectangle before the base handles it, so a request counts as a repaint whatever
    // the base then does with it.
    int invalidate(const QRect& rect, const QRect* keep) override {
        invalidated.push_back(rect);
        return tcRecordingRQ9Bench::invalidate(rect, keep);
    }
    std::vector<QRect> invalidated;
};

constexpr QRgb PANEL = 0xFF102030u;

class ControlGroup : public ::testing::Test {
  protected:
    void SetUp() override {
        QByteArray body =
            strip_image(skin, "BKGRND", {PANEL}, 200, 120) + strip_image(skin, "BTNS", palette(12), 20, 10) +
            strip_image(skin, "LMPS", palette(3), 10, 10) + strip_image(skin, "CHKS", palette(6), 10, 10) +
            strip_image(skin, "KNBS", palette(5), 10, 10) + strip_image(skin, "RAIL", palette(1), 10, 50) +
            strip_image(skin, "THUMB", palette(1), 10, 10) + strip_image(skin, "ARROW", palette(7), 10, 20) +
            strip_image(skin, "RADIO", palette(6), 10, 10);
        // Tests aim at these positions by number: (5, 5) is in the button, (35, 25) in the check
        // box, (55, 5) in the knob, (75, 20) on the slider, (85, 75) and (85, 100) at the right
        // end of the combos, and (105, 25) in item G2, whose y of 20 counts from the group's
        // corner. Moving an object means moving its clicks.
        body += R"(
            <container id="DECOR">
              <label id="CAP"><position x="0" y="110"/><text value="caption"/></label>
              <frame id="BOX" color="FFFFFF" border="1"><position x="150" y="50" w="40" h="40"/></frame>
            </container>
            <button id="BTN"><position x="0" y="0"/><bitmap image="BTNS"/></button>
            <lamp id="LMP"><position x="30" y="0"/><bitmap image="LMPS"/></lamp>
            <checkbox id="CHK"><position x="30" y="20"/><bitmap image="CHKS"/></checkbox>
            <knob id="KNB"><position x="50" y="0"/><bitmap kimage="KNBS"/></knob>
            <slider id="SLD"><position x="70" y="0"/><bitmap rail="RAIL" thumb="THUMB"/></slider>
            <display id="DSP"><position x="0" y="60" w="40" h="10"/></display>
            <combo id="CMB" type="USER"><position x="50" y="60" w="40"/><bitmap image="ARROW"/></combo>
            <combo id="LST" type="ROLL"><position x="50" y="85" w="40"/><bitmap image="ARROW"/></combo>
            <radiogroup id="GRP"><position x="100" y="0" w="40" h="40"/><bitmap item="RADIO"/>
              <item id="G1" x="0" y="0"/><item id="G2" x="0" y="20"/></radiogroup>
            <label id="LBL"><position x="150" y="0"/><text value="label"/></label>)";
        skin.write_skin(body);
        bench =
            std::make_unique<tcInvalidationBench>(&model.host, skin.folder(), model.context(), no_pages());
        // A skin that fails to load ends the set-up here, and gtest then skips the test body, so
        // no test meets the null page.
        ASSERT_EQ(bench->load_skin(), 0);
        // The bench takes the page over in add_page, so the fixture keeps a plain pointer and does
        // not delete it.
        page = new tcTestPage(bench.get(), &log);
        bench->add_page(page);
    }
    void click(int x, int y) {
        bench->press_left(x, y);
        bench->release_left(x, y);
    }
    // Swapping hands back the lines since the last call and leaves the log empty. Called for its
    // effect alone, it drops what the preparation has logged.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    template <typename T>
    T* as(int key) const {
        // The cast is unchecked, so the key must belong to an object of kind T; a key that binds
        // nothing gives a null pointer.
        return static_cast<T*>(page->object(key));
    }

    // Members are destroyed from the bottom up: the bench and its page go first, while the log,
    // skin folder and model they were given still exist.
    std::vector<std::string> log;
    tcSkinFolder skin;
    tcPageModel model;
    std::unique_ptr<tcInvalidationBench> bench;
    tcTestPage* page = nullptr;  // the bench's
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ControlGroup, RegionTableBindsObjectsContainersAndRadioItemsByName) {
    // Both children of DECOR are bound with key 0 and their full names, and come first because
    // DECOR is the first row; the container's own key appears under regions() instead.
    const struct {
        int key;
        const char* full_name;
        int kind;
    } bound[] = {
        {0, "DECOR::CAP", GUI_KIND_LABEL},   {0, "DECOR::BOX", GUI_KIND_FRAME},
        {K_BTN, "BTN", GUI_KIND_BUTTON},     {K_LMP, "LMP", GUI_KIND_LAMP},
        {K_CHK, "CHK", GUI_KIND_CHECKBOX},   {K_KNB, "KNB", GUI_KIND_KNOB},
        {K_SLD, "SLD", GUI_KIND_SLIDER},     {K_DSP, "DSP", GUI_KIND_DISPLAY},
        {K_CMB, "CMB", GUI_KIND_COMBO},      {K_LST, "LST", GUI_KIND_COMBO},
        {K_GRP, "GRP", GUI_KIND_RADIOGROUP}, {K_G1, "G1", GUI_KIND_RADIOITEM},
        {K_G2, "G2", GUI_KIND_RADIOITEM},    {K_LBL, "LBL", GUI_KIND_LABEL},
    };
    const auto& objects = page->bound_objects();
    ASSERT_EQ(objects.size(), std::size(bound));
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(bound[i].full_name);
        EXPECT_EQ(objects[i].key, bound[i].key);
        EXPECT_STREQ(objects[i].name.text(), bound[i].full_name);
        EXPECT_EQ(objects[i].object->kind(), bound[i].kind);
        EXPECT_EQ(objects[i].object->key(), bound[i].key);
        EXPECT_EQ(objects[i].object->owner(), static_cast<void*>(page));
    }
    // The items carry their group's container in their full names; the page found them plainly.
    EXPECT_STRNE(page->object(K_G2)->name().text(), "G2");
    ASSERT_EQ(page->regions().size(), 1u);
    EXPECT_EQ(page->regions()[0].key, K_DECOR);
    EXPECT_STREQ(page->regions()[0].name.text(), "DECOR");
    EXPECT_EQ(page->object(K_MISSING), nullptr);
    EXPECT_EQ(page->object(K_BTN, GUI_KIND_LAMP), nullptr);  // the first under the key is a button
    // Every operation on the missing key finds nothing and does nothing.
    page->set_text(K_MISSING, "x");
    page->set_knob_position(K_MISSING, 3);
    page->knob_changed(K_MISSING, 3);
    page->toggle_changed(K_MISSING, true);
}

TEST_F(ControlGroup, UserInputOfEveryKindReachesThePage) {
    // The display is told to take double clicks and the list gets items to step through before the
    // input starts. The page must also be shown, since a hidden page's objects take no input.
    page->set_display_dclickable(K_DSP, true);
    page->set_combo_items(K_LST, {"a", "b", "c"});
    page->set_visible(true);
    take();
    // In expected, the first number is the object's key and the second what the input meant: the
    // box's new state, the knob's position, the combo's step, or the key of the radio item hit (20
    // is K_G2).
    const struct {
        const char* what;
        std::function<void()> user;
        Lines expected;
    } rows[] = {
        {"button", [&] { click(5, 5); }, {"button 10"}},
        {"check box", [&] { click(35, 25); }, {"toggle_clicked 12 1"}},
        {"knob", [&] { bench->wheel(55, 5, 1, 0); }, {"knob_moved 13 1"}},
        {"display", [&] { bench->double_click(5, 65); }, {"display_clicked 15"}},
        {"user combo", [&] { click(85, 75); }, {"value_stepped 16 1"}},
        {"roll combo", [&] { click(85, 100); }, {"value_stepped 17 1"}},
        {"radio group", [&] { click(105, 25); }, {"radio 18 20"}},
    };
    for (const auto& r : rows) {
        r.user();
        EXPECT_EQ(take(), r.expected) << r.what;
    }
    bench->wheel(75, 20, 1, 0);
    const Lines slider = take();
    ASSERT_EQ(slider.size(), 1u);
    EXPECT_EQ(slider[0].rfind("knob_moved 14 ", 0), 0u) << slider[0];

    // Typed entries arrive as text.
    page->set_display_editable(K_DSP, true);
    page->set_combo_editable(K_CMB, true);
    // One scripted dialog answer is queued for each of the two double clicks below; it types into
    // the edit line and accepts.
    for (int i = 0; i < 2; ++i) {
        model.dialogs.steps.push_back([](QDialog* dialog) {
            QTest::keyClicks(static_cast<tcDisplayEditDlg*>(dialog)->line_edit(), QStringLiteral("1.5"));
            return int(QDialog::Accepted);
        });
    }
    bench->double_click(5, 65);
    bench->double_click(55, 65);
    // The display still takes double clicks, so its text is followed by a click line, whereas the
    // combo reports its text alone. No tables are set, so the base has no row to store 1.5 under.
    EXPECT_EQ(take(), (Lines{"display_text 15 1.5", "display_clicked 15", "value_text 16 1.5"}));
}

TEST_F(ControlGroup, TogglesWriteTheirSettingAndFollowTheModel) {
    // A row gives the key, the live slot's setting id and the device-wide id; key -1 ends the
    // table. With both ids filled, the click has to land in the setting and leave the global at 0.
    const tsToggleRow toggles[] = {{K_CHK, FM_BS412_IN, INPUT_FAILOVER}, {-1, 0, 0}};
    page->use_tables(toggles, nullptr, nullptr);
    auto* box = as<tcGuiCheckBox>(K_CHK);
    page->set_visible(true);

    click(35, 25);
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(model.current().get_bool(FM_BS412_IN), 1);
    ASSERT_EQ(live_notices().size(), 1u);
    EXPECT_EQ(live_notices()[0].kind, NOTIFY_DEVICE);
    EXPECT_EQ(model.globals.get_bool(INPUT_FAILOVER), 0) << "the setting id wins over the global id";

    // The processor's change comes back through the bench; another live slot's does not.
    model.live.settings(1)->set_bool(FM_BS412_IN, 0, NOTIFY_GUI);
    bench->setting_changed(FM_BS412_IN, 1);
    EXPECT_TRUE(box->checked());
    model.current().set_bool(FM_BS412_IN, 0, NOTIFY_GUI);
    bench->setting_changed(FM_BS412_IN, 0);
    EXPECT_FALSE(box->checked());

    // A row on a device-wide setting.
    const tsToggleRow global_row[] = {{K_CHK, 0, INPUT_FAILOVER}, {-1, 0, 0}};
    page->use_tables(global_row, nullptr, nullptr);
    click(35, 25);
    EXPECT_EQ(model.globals.get_bool(INPUT_FAILOVER), 1);
    model.globals.set_bool(INPUT_FAILOVER, 0, NOTIFY_GUI);
    bench->global_changed(INPUT_FAILOVER);
    EXPECT_FALSE(box->checked());

    // Without a row the box still shows what it is given.
    page->use_tables(nullptr, nullptr, nullptr);
    // With no row to say where the state belongs, it goes to the box and no setting is written, so
    // the global keeps the 0 from above.
    page->toggle_changed(K_CHK, true);
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(model.globals.get_bool(INPUT_FAILOVER), 0);
}

TEST_F(ControlGroup, TextModeValuesStepFromTheCurrentRawAndNeverBelowZero) {
    const tsValueRow values[] = {{K_CMB, FM_BS412_LEVEL, 2, "mS"}, {-1, 0, 0, nullptr}};
    page->use_tables(nullptr, values, nullptr);
    page->value_setup(values[0]);
    auto* combo = as<tcGuiCombo>(K_CMB);
    EXPECT_EQ(combo->type(), COMBO_USER);
    EXPECT_TRUE(combo->reverse());
    EXPECT_TRUE(combo->autoroll());
    EXPECT_STREQ(combo->edit_entry().units.text(), "mS");
    EXPECT_TRUE(combo->edit_entry().editable);

    SETTINGS& live = model.current();
    // The raw value is unsigned, so a step down from 0 that was not held back would wrap to a huge
    // number. The next step of 3 then counts from 0 and gives 3.
    live.set_raw(FM_BS412_LEVEL, 0, NOTIFY_NONE);
    page->value_stepped(K_CMB, -1);
    EXPECT_EQ(live.get_raw(FM_BS412_LEVEL), 0u);
    page->value_stepped(K_CMB, 3);
    EXPECT_EQ(live.get_raw(FM_BS412_LEVEL), 3u);
    EXPECT_EQ(combo->user_text(), live.current_text(FM_BS412_LEVEL));

    // A typed value between two steps is stored as the nearest step and shown as its text.
    page->value_text(K_CMB, "5.26 mS");
    EXPECT_EQ(live.get_raw(FM_BS412_LEVEL), live.float_to_raw(FM_BS412_LEVEL, 5.26f));
    EXPECT_EQ(combo->user_text(), live.current_text(FM_BS412_LEVEL));
    page->value_text(K_CMB, "nan");
    EXPECT_EQ(live.get_raw(FM_BS412_LEVEL), live.float_to_raw(FM_BS412_LEVEL, 0.0f));

    // The model's change redraws the text.
    live.set_raw(FM_BS412_LEVEL, 7, NOTIFY_GUI);
    bench->setting_changed(FM_BS412_LEVEL, 0);
    EXPECT_EQ(combo->user_text(), live.current_text(FM_BS412_LEVEL));
}

TEST_F(ControlGroup, ListModeValuesAreTheRawMinimumPlusTheChosenIndex) {
    const tsValueRow values[] = {{K_LST, FM_EMPHASIS, VALUE_MODE_LIST, nullptr}, {-1, 0, 0, nullptr}};
    page->use_tables(nullptr, values, nullptr);
    take();
    page->value_setup(values[0]);
    EXPECT_EQ(take(), Lines{"fill 17"});
    auto* combo = as<tcGuiCombo>(K_LST);
    EXPECT_EQ(combo->type(), COMBO_DROP);
    EXPECT_FALSE(combo->edit_entry().editable);

    SETTINGS& live = model.current();
    // In list mode the second argument is the index chosen, not a distance: 2, 0 and 1 store 4, 2
    // and 3. Going from 2 to 0 tells the two apart, because a distance of 0 would leave 4 in
    // place.
    for (int chosen : {2, 0, 1}) {
        page->value_stepped(K_LST, chosen);
        EXPECT_EQ(live.get_int(FM_EMPHASIS), 2u + chosen);
        EXPECT_EQ(combo->index(), chosen);
    }
    live.set_int(FM_EMPHASIS, 4, NOTIFY_GUI);
    // No setting_changed call is made here; refresh_values reads the model again, and 4 less the
    // minimum 2 gives index 2.
    page->refresh_values();
    EXPECT_EQ(combo->index(), 2);
}

TEST_F(ControlGroup, KnobRowsTieKnobDisplayAndParameter) {
    // A row ties a knob key to a display key, a parameter and its units. The slider's row has 0
    // for the display, meaning none, and names a device-wide id in the field where the first row
    // has a live one.
    const tsKnobRow knobs[] = {
        {K_KNB, K_DSP, FM_MPX_LIM_DRV, "dB"}, {K_SLD, 0, HDPN_LEVEL, nullptr}, {-1, 0, 0, nullptr}};
    page->use_tables(nullptr, nullptr, knobs);
    SETTINGS& live = model.current();
    page->knob_setup(knobs[0]);
    page->knob_setup(knobs[1]);
    auto* knob = as<tcGuiKnob>(K_KNB);
    auto* display = as<tcGuiDisplay>(K_DSP);
    // Knob positions are raw steps, not decibels, so the range and the value are compared with raw
    // numbers.
    EXPECT_EQ(knob->get_min(), int(live.get_raw_min(FM_MPX_LIM_DRV)));
    EXPECT_EQ(knob->get_max(), int(live.get_raw_max(FM_MPX_LIM_DRV)));
    EXPECT_EQ(knob->value(), int(live.get_raw(FM_MPX_LIM_DRV)));
    EXPECT_EQ(display->text(), live.current_text(FM_MPX_LIM_DRV));
    EXPECT_TRUE(display->edit_entry().editable);
    EXPECT_STREQ(display->edit_entry().units.text(), "dB");
    EXPECT_TRUE(live_notices().empty()) << "setting up writes back what is there";

    // The user's turn goes to the processor; so does a typed value, as its nearest step.
    page->set_visible(true);
    bench->wheel(55, 5, 1, 0);
    EXPECT_EQ(live.get_raw(FM_MPX_LIM_DRV), uint32_t(knob->value()));
    ASSERT_FALSE(live_notices().empty());
    EXPECT_EQ(live_notices().back().id, FM_MPX_LIM_DRV);
    EXPECT_EQ(live_notices().back().kind, NOTIFY_DEVICE);
    // The page finds the row by its display key, stores the step and brings the knob along, so
    // knob, display and setting agree again.
    page->display_text(K_DSP, "2.04");
    EXPECT_EQ(live.get_raw(FM_MPX_LIM_DRV), live.float_to_raw(FM_MPX_LIM_DRV, 2.04f));
    EXPECT_EQ(knob->value(), int(live.get_raw(FM_MPX_LIM_DRV)));
    EXPECT_EQ(display->text(), live.current_text(FM_MPX_LIM_DRV));

    // The processor's value moves knob and display; another slot's does not.
    model.live.settings(1)->set_raw(FM_MPX_LIM_DRV, 1, NOTIFY_GUI);
    bench->setting_changed(FM_MPX_LIM_DRV, 1);
    EXPECT_EQ(knob->value(), int(live.get_raw(FM_MPX_LIM_DRV)));
    live.set_raw(FM_MPX_LIM_DRV, 3, NOTIFY_GUI);
    bench->setting_changed(FM_MPX_LIM_DRV, 0);
    EXPECT_EQ(knob->value(), 3);
    EXPECT_EQ(display->text(), live.current_text(FM_MPX_LIM_DRV));

    // A row on a device-wide setting reads and writes the device-wide settings.
    model.globals.set_int(HDPN_LEVEL, 40, NOTIFY_NONE);
    page->knob_setup(knobs[1]);
    EXPECT_EQ(as<tcGuiSlider>(K_SLD)->value(), 40);
    page->knob_moved(K_SLD, 41);
    EXPECT_EQ(model.globals.get_int(HDPN_LEVEL), 41u);

    // Without a row only the knob moves.
    page->use_tables(nullptr, nullptr, nullptr);
    // The raw value is still the 3 set above, which shows that neither the moved knob nor the
    // typed 1.0 found a row to write through.
    page->knob_changed(K_KNB, 5);
    EXPECT_EQ(knob->value(), 5);
    EXPECT_EQ(live.get_raw(FM_MPX_LIM_DRV), 3u);
    page->display_text(K_DSP, "1.0");
    EXPECT_EQ(live.get_raw(FM_MPX_LIM_DRV), 3u);
}

TEST_F(ControlGroup, SettersLeaveObjectsOfOtherKindsAlone) {
    // Each row has a setter, the one key it is tried on last and a reader for that key's object.
    // The value set must differ from the starting state, or the closing EXPECT_NE could not tell
    // that the setter works.
    const struct {
        const char* what;
        std::function<void(int key)> set;
        int fitting_key;
        std::function<std::string()> state;
    } rows[] = {
        {"check box", [&](int k) { page->set_checked(k, true); }, K_CHK,
         [&] { return std::to_string(as<tcGuiCheckBox>(K_CHK)->checked()); }},
        {"lamp state", [&](int k) { page->set_state(k, 2); }, K_LMP,
         [&] { return std::to_string(as<tcGuiLamp>(K_LMP)->state()); }},
        {"knob position", [&](int k) { page->set_knob_position(k, 4); }, K_KNB,
         [&] { return std::to_string(as<tcGuiKnob>(K_KNB)->value()); }},
        {"display state", [&](int k) { page->set_display_state(k, DISPLAY_ERROR); }, K_DSP,
         [&] { return std::to_string(as<tcGuiDisplay>(K_DSP)->state()); }},
        {"combo index", [&](int k) { page->set_combo_index(k, 2); }, K_LST,
         [&] { return std::to_string(as<tcGuiCombo>(K_LST)->index()); }},
        {"combo type", [&](int k) { page->set_combo_type(k, COMBO_DROP); }, K_CMB,
         [&] { return std::to_string(as<tcGuiCombo>(K_CMB)->type()); }},
        {"radio selection", [&](int k) { page->select_radio_item(k, K_G2); }, K_GRP,
         [&] { return std::string(as<tcGuiRadioGroup>(K_GRP)->value().text()); }},
    };
    page->set_combo_items(K_LST, {"a", "b", "c"});
    const int keys[] = {K_BTN, K_LMP, K_CHK, K_KNB, K_SLD, K_DSP, K_CMB, K_LST, K_GRP, K_G1, K_LBL};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string before = r.state();
        // The state is read from the fitting object alone, so a relative such as the slider, which
        // also has a knob position, may move without failing the row.
        for (int key : keys) {
            if (key != r.fitting_key) r.set(key);
        }
        EXPECT_EQ(r.state(), before);
        r.set(r.fitting_key);
        EXPECT_NE(r.state(), before);
    }
    // A radio item that is no item of the group selects nothing.
    page->select_radio_item(K_GRP, K_BTN);
    // An item's full name carries its group's container, so G2 is searched for inside the value.
    // The selection is left over from the last row above.
    EXPECT_NE(std::string(as<tcGuiRadioGroup>(K_GRP)->value().text()).find("G2"), std::string::npos);
    // Buttons take states too; texts go to any kind that shows one.
    page->set_state(K_BTN, 1);
    EXPECT_EQ(as<tcGuiButton>(K_BTN)->state(), 1);
    for (int key : {K_LBL, K_LMP, K_BTN, K_DSP}) {
        page->set_text(key, "New");
        EXPECT_STREQ(page->object(key)->text().text(), "New") << key;
    }
    int position = -1;
    bool ticked = false;
    EXPECT_TRUE(page->knob_position(K_SLD, &position));
    EXPECT_FALSE(page->knob_position(K_DSP, &position));
    EXPECT_TRUE(page->checkbox_state(K_CHK, &ticked));
    // The tick comes from the check box row in the loop above, so the two parts must stay in this
    // order.
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(page->checkbox_state(K_BTN, &ticked));
}

TEST_F(ControlGroup, TextColourRepaintsOnlyAVisibleObjectThatChanged) {
    page->set_text(K_LBL, "Level");
    page->set_object_visible(K_LBL, true);
    bench->invalidated.clear();
    page->set_text_colour(K_LBL, 0xFF60E060u);
    EXPECT_EQ(page->object(K_LBL)->text_color(), 0xFF60E060u);
    EXPECT_FALSE(bench->invalidated.empty());
    bench->invalidated.clear();
    page->set_text_colour(K_LBL, 0xFF60E060u);
    EXPECT_TRUE(bench->invalidated.empty());
    page->set_object_visible(K_LBL, false);
    // Hiding can ask for a repaint itself, hence another clearing. The colour is still stored
    // while the object is hidden, without a repaint.
    bench->invalidated.clear();
    page->set_text_colour(K_LBL, 0xFFFFFFFFu);
    EXPECT_EQ(page->object(K_LBL)->text_color(), 0xFFFFFFFFu);
    EXPECT_TRUE(bench->invalidated.empty());
}

TEST_F(ControlGroup, AShownPagePaintsItsObjectsAndAHiddenOneNothing) {
    take();
    page->set_visible(true);
    // enable_controls logs visible(), so the 1 shows that the page's state changes before the
    // controls are enabled.
    EXPECT_EQ(take(), Lines{"enable 1"});
    for (const auto& bound : page->bound_objects()) EXPECT_TRUE(bound.object->visible()) << bound.name.text();
    const QImage shown = render_bench(*bench, QSize(200, 120));
    EXPECT_EQ(section_of(shown.pixel(5, 5)), 0);  // the button's first section
    EXPECT_EQ(shown.pixel(190, 110), PANEL);

    page->set_visible(false);
    EXPECT_EQ(take(), Lines{"enable 0"});
    for (const auto& bound : page->bound_objects())
        EXPECT_FALSE(bound.object->visible()) << bound.name.text();
    const QImage hidden = render_bench(*bench, QSize(200, 120));
    EXPECT_EQ(hidden.pixel(5, 5), PANEL);
    // A hidden page's objects take no input.
    click(5, 5);
    EXPECT_TRUE(take().empty());
}

TEST_F(ControlGroup, APageThatGoesLeavesItsObjectsCallingNobody) {
    page->set_visible(true);
    tcGuiObject* button = page->object(K_BTN);
    take();
    // The page is destroyed here and the fixture's page pointer dangles afterwards, which is why
    // the button was fetched beforehand. The skin objects outlive the page and are left with no
    // owner.
    bench->delete_pages();
    EXPECT_EQ(button->owner(), nullptr);
    click(5, 5);
    bench->wheel(55, 5, 1, 0);
    EXPECT_TRUE(take().empty());
}

TEST(PageTextNumber, ReadsOnlyALeadingDecimalNumber) {
    // Reading stops at the first character that does not fit a decimal number, so 0x10 is the 0
    // before the x. Words such as inf and nan, which strtod would accept, count as no number, and
    // 1e999, too large for a double, gives 0 as well.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12.5 dB", 12.5}, {"  -3", -3.0}, {".5", 0.5},   {"+2e1", 20.0}, {"dB 4", 0.0}, {"", 0.0},
                 {"inf", 0.0},      {"nan", 0.0},   {"0x10", 0.0}, {"-.", 0.0},    {"1e999", 0.0}};
    for (const auto& c : cases) EXPECT_EQ(page_text_number(c.text), c.value) << c.text;
    EXPECT_EQ(page_text_number(nullptr), 0.0);
}

TEST(PageTextNumber, AFloatIsHeldInsideTheFloatRangeBeforeItIsConverted) {
    const float largest = std::numeric_limits<float>::max();
    // 1e300 is a valid double but far above the float maximum of about 3.4e38, and converting such
    // a value to float is undefined in C++. The sign is kept when it is held at the limit, and
    // 99999999999 passes through as the nearest float.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"12.25", 12.25f}, {"1e300", largest}, {"-1e300", -largest}, {"99999999999", 99999999999.0f}};
    for (const auto& c : cases) EXPECT_EQ(page_text_float(c.text), c.value) << c.text;
    // A typed value far beyond a knob's range is its maximum step.
    SETTINGS live;
    live.init();
    EXPECT_EQ(live.float_to_raw(FM_MPX_LIM_DRV, page_text_float("1e300")), live.get_raw_max(FM_MPX_LIM_DRV));
}
