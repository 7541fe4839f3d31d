// The base of the seven control pages of the front panel. A page binds named skin objects under integer
// keys, installs their callbacks so that user actions reach it, and keeps three binding tables that tie
// keys to parameters of the current live slot or to device-wide settings: toggles (check boxes), values
// (combos) and knobs (a knob or slider with its display). User changes go into the model as changes for
// the processor (kind 2); model changes come back through the bench's broadcasts.
#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

#include "core/base/tc_string.h"
#include "skin/bench_page.h"

class QPainter;
class QRect;
class tcGuiObject;
class tcRQ9Bench;
class tcSkinContainer;
class tcTypedValues;
struct tsControlPageContext;

// A page's region table, ended by key 0: the full name of a skin object, or of a container whose objects
// are all bound (under key 0).
struct tsRegionRow {
    int key;
    const char* name;
};

// Toggle rows, ended by key -1: the check box under key shows the parameter setting_id of the current
// live slot when it is not 0, else the device-wide setting global_id when that is not 0.
struct tsToggleRow {
    int key;
    uint16_t setting_id;
    uint16_t global_id;
};

// Value rows, ended by key -1. Mode 0 is list mode: a drop-down combo whose index is the raw value minus
// the raw minimum; any other mode is text mode: a combo that shows the parameter's text and reports steps.
constexpr int VALUE_MODE_LIST = 0;
struct tsValueRow {
    int key;
    uint16_t setting_id;
    int mode;
    const char* unit;  // or null
};

// Knob rows, ended by knob key -1: a knob or slider and its display (display key 0: none).
struct tsKnobRow {
    int knob_key;
    int display_key;
    uint16_t setting_id;
    const char* unit;  // or null
};

// The live parameters and device-wide settings that a bound object shows and changes.
struct tsKeySettings {
    std::vector<uint16_t> params;
    std::vector<uint16_t> globals;
    // A device-wide setting when the globals' dictionary has the id, else a live parameter.
    void add(uint16_t id);
};

// The leading decimal number of a typed text ("12.5 dB" reads 12.5); 0 when it has none.
double page_text_number(const char* text);
// The same number as a float, held inside the float range before it is converted: a typed
// "1e300" reads as the largest float, never as an undefined conversion.
float page_text_float(const char* text);
// A raw value as a skin position; raw values beyond the int range stand at its edge.
int page_position_of(uint32_t raw);
// The row of a knob table (ended by knob key -1) whose knob or display key is key; null when none.
const tsKnobRow* find_knob_row(const tsKnobRow* rows, int key);
// The knob key of the row whose display key is display_key; -1 when none.
int knob_of_display_in(const tsKnobRow* rows, int display_key);

class tcControlGroup : public QObject, public tcBenchPage {
    Q_OBJECT
  public:
    struct tsBoundObject {
        int key;
        tcString name;
        tcGuiObject* object;
    };
    struct tsBoundRegion {
        const tcSkinContainer* container;
        int key;
        tcString name;
    };

    // Binds the rows of regions (null: none); the page starts hidden with the base's empty tables.
    // Derived pages set their own tables and run their refresh_all afterwards.
    tcControlGroup(tcRQ9Bench* bench, const tsRegionRow* regions);
    // Forgets its objects' binding to it (the objects belong to the bench).
    ~tcControlGroup() override;

    // Broadcasts of the bench.
    void setting_changed(uint16_t id, int slot) override;
    void global_changed(uint16_t id) override;
    void status(int) override {}
    void refresh_status() override {}
    void status_frame(const METER_DATAGRAM&) override {}
    void enable_controls() override {}
    // When the page is visible: every bound object that meets rect, in binding order.
    void paint_objects(QPainter& painter, const QRect& rect) override;

    // Redraws every binding of the page.
    virtual void refresh_all() = 0;
    // Shows or hides every bound object, then enable_controls.
    virtual void set_visible(bool visible);
    virtual void knob_changed(int key, int position);
    virtual void toggle_changed(int key, bool state);
    // A graph loses its trace sources and is hidden.
    virtual void detach_object(tcGuiObject* object);
    virtual void refresh_toggles();
    virtual void fill_choices(const tsValueRow& row);
    virtual void refresh_values();
    virtual void refresh_knobs();
    // What the callbacks of the bound objects call.
    virtual void button_clicked(int key);
    virtual void knob_moved(int key, int position);
    virtual void value_stepped(int key, int steps);
    virtual void value_text(int key, const char* text);
    virtual void toggle_clicked(int key, bool state);
    virtual void radio_selected(int key, int item_key);
    virtual void display_text(int key, const char* text);
    virtual void display_clicked(int key);
    // The knob that a display belongs to; -1 for none.
    virtual int knob_of_display(int display_key);
    // The Main page marks the button of every shown page; other pages have no indicators.
    virtual void refresh_indicators() {}
    // What the object under key shows and changes of the processor's settings: by default what the page's
    // toggle, value and knob rows tie to the key; a page that handles ids in its own operations adds those.
    // Nothing for an object that changes no setting (a page button, a lamp, a status display).
    virtual void key_settings(int key, tsKeySettings& out) const;

    // Binds the object of that full name (or the radio item of that plain name) under key, with the page
    // as its owner and the callbacks of its kind; nothing when the skin has no such object.
    void bind_object(int key, const tcString& full_name);

    // The first bound object with the key; with a kind, null when that object is of another kind.
    tcGuiObject* object(int key) const;
    tcGuiObject* object(int key, int kind) const;

    // Setters of bound objects; each acts only on an object of a fitting kind and never calls back.
    void set_text(int key, const tcString& text);  // any kind that shows a text
    // Repaints only a visible object, and only when the colour changed.
    void set_text_colour(int key, uint32_t argb);
    void set_display_marquee(int key, bool on);
    void set_display_units(int key, const tcString& units);
    void set_display_editable(int key, bool on);
    void set_display_dclickable(int key, bool on);
    void set_display_state(int key, int state);
    void set_combo_type(int key, int type);
    void set_combo_index(int key, int index);
    void set_combo_user_text(int key, const tcString& text);
    void set_combo_units(int key, const tcString& units);
    void set_combo_editable(int key, bool on);
    void set_combo_reverse(int key, bool on);
    void set_combo_autoroll(int key, bool on);
    void set_combo_items(int key, const std::vector<tcString>& items);
    void set_knob_range(int key, int minimum, int maximum);  // knob or slider
    void set_knob_position(int key, int position);           // knob or slider
    // The radio group under group_key selects the item bound under item_key.
    void select_radio_item(int group_key, int item_key);
    // The radio group under group_key shows no item chosen (a value none of its items stands for).
    void clear_radio(int group_key);
    void set_state(int key, int state);  // lamp or button
    void set_checked(int key, bool ticked);
    // Shows or hides the first object bound under key, of any kind.
    void set_object_visible(int key, bool visible);
    // Readers: true, with the value, when such an object is bound under the key.
    bool knob_position(int key, int* position) const;
    bool checkbox_state(int key, bool* ticked) const;

    // Rows of the binding tables, also for rows a page makes on the spot.
    void value_setup(const tsValueRow& row);
    void refresh_value(const tsValueRow& row);
    // Range and position of the knob from the parameter, the display's units and editing when the row
    // has a unit.
    void knob_setup(const tsKnobRow& row);
    // Knob to raw, the parameter to raw (kind 2), the display to the parameter's text.
    void apply_knob(const tsKnobRow& row, uint32_t raw);
    void apply_toggle(const tsToggleRow& row);

    tcRQ9Bench* bench() const { return m_bench; }
    const tsControlPageContext& context() const;
    bool visible() const { return m_visible; }
    const std::vector<tsBoundObject>& bound_objects() const { return m_objects; }
    const std::vector<tsBoundRegion>& regions() const { return m_regions; }
    const tsToggleRow* toggle_table() const { return m_toggles; }
    const tsValueRow* value_table() const { return m_values; }
    const tsKnobRow* knob_table() const { return m_knobs; }

  signals:
    void sig_exit_app();
    void sig_minimize();
    void sig_about();
    void sig_pset_save();
    void sig_pset_take();
    void sig_pset_dlg();
    void sig_device_dlg();
    void sig_online();
    void sig_diff_current();
    void sig_password();
    void sig_password_type(int);
    void sig_fppasswd();
    void sig_gui_access();
    void sig_gui_lock();
    void sig_choose_skin();
    void sig_event_dlg();
    void sig_time_set();
    void sig_ptree_change();
    void sig_set_analysis(int, int);
    void sig_set_analysis_chain(int, int);
    void sig_set_GR_chain(int, int);
    void sig_show_analysis();

  protected:
    // Replaces the base's empty tables; a null table stays empty.
    void set_tables(const tsToggleRow* toggles, const tsValueRow* values, const tsKnobRow* knobs);
    // Where an id's value lives: the device-wide settings for their ids, else the current live slot;
    // null when that is absent.
    tcTypedValues* values_of(uint16_t id) const;
    // The current live slot's settings, or null.
    tcTypedValues* live_values() const;
    bool is_current_slot(int slot) const;
    // A knob row the page handles itself: the position goes to the row's parameter of the current live
    // slot as a raw value (kind 2), and the display shows the parameter's text.
    void write_own_knob(const tsKnobRow& row, int position);
    // A number typed on a row's display moves its knob to the raw step nearest to it, held inside the
    // knob's range.
    void type_own_knob(const tsKnobRow& row, const char* text);
    // A line for the debug output (and the skin log), through the bench.
    void debug_line(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  private:
    const tsKnobRow* knob_row(int key) const;  // knob key or display key
    void write_toggle(const tsToggleRow& row, bool state);

    tcRQ9Bench* m_bench;
    bool m_visible = false;
    const tsRegionRow* m_region_table;
    std::vector<tsBoundObject> m_objects;
    std::vector<tsBoundRegion> m_regions;
    const tsToggleRow* m_toggles;
    const tsValueRow* m_values;
    const tsKnobRow* m_knobs;
};
