/*
 * Binds a page's skin objects to integer keys and joins those keys to model settings through three
 * tables of toggle, value and knob rows. A user action enters by a static callback, finds the row
 * of its key and writes the setting with NOTIFY_DEVICE; a model change enters by setting_changed
 * or global_changed and finds the row by its id. Toggles and knobs use one path for both
 * directions, so refreshing them also writes the value back. The constructor binds the objects,
 * but the tables stay empty until set_tables, so setup and refresh come after it.
 */
#include "app/control_group.h"

#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <string>

#include "app/rq9_bench.h"
#include "core/base/locale_free.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "skin/gui_ap_graph.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"

namespace {

// Key -1 ends a table. A page without a table points at one of these, so the loops over rows need
// no null test.
const tsToggleRow NO_TOGGLES[] = {{-1, 0, 0}};
const tsValueRow NO_VALUES[] = {{-1, 0, 0, nullptr}};
const tsKnobRow NO_KNOBS[] = {{-1, 0, 0, nullptr}};

// The skin objects call their owner back through these; an object whose page has gone calls nobody.
tcControlGroup* page_of(void* owner) { return static_cast<tcControlGroup*>(owner); }

int on_click(void* owner, int key) {
    if (owner) page_of(owner)->button_clicked(key);
    return 0;
}
int on_check(void* owner, int key, int state) {
    if (owner) page_of(owner)->toggle_clicked(key, state != 0);
    return 0;
}
int on_display_text(void* owner, int key, const char* text) {
    if (owner) page_of(owner)->display_text(key, text ? text : "");
    return 0;
}
int on_display_click(void* owner, int key) {
    if (owner) page_of(owner)->display_clicked(key);
    return 0;
}
int on_position(void* owner, int key, int position) {
    if (owner) page_of(owner)->knob_moved(key, position);
    return 0;
}
// For a list combo the number is the chosen index, for other combos a step relative to the present
// value; value_stepped tells them apart by the row's mode.
int on_combo_index(void* owner, int key, int steps) {
    if (owner) page_of(owner)->value_stepped(key, steps);
    return 0;
}
int on_combo_text(void* owner, int key, const char* text) {
    if (owner) page_of(owner)->value_text(key, text ? text : "");
    return 0;
}
int on_selection(void* owner, int key, int item_key) {
    if (owner) page_of(owner)->radio_selected(key, item_key);
    return 0;
}

// The display or combo bound under the key, or null.
tcGuiDisplay* display_of(const tcControlGroup& page, int key) {
    // The lookup has checked the kind, which is what makes the cast valid; a null result stays
    // null.
    return static_cast<tcGuiDisplay*>(page.object(key, GUI_KIND_DISPLAY));
}
tcGuiCombo* combo_of(const tcControlGroup& page, int key) {
    return static_cast<tcGuiCombo*>(page.object(key, GUI_KIND_COMBO));
}

bool is_knob_or_slider(const tcGuiObject* object) {
    return object && (object->kind() == GUI_KIND_KNOB || object->kind() == GUI_KIND_SLIDER);
}

// A skin position as a raw value; negative positions are 0.
uint32_t raw_of(int64_t position) {
    // The clamp is done in 64 bits, before the narrowing: -2 gives 0 instead of wrapping to
    // 4294967294, and 5000000000 gives 4294967295.
    return static_cast<uint32_t>(std::clamp<int64_t>(position, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// Reads the number at the start of a typed text and ignores what follows it, such as a unit: "
// -12.5 dB" gives -12.5. Null, a text without digits and a result that is not finite give 0. The
// accepted characters are collected first, so the conversion sees nothing but the plain form.
double page_text_number(const char* text) {
    if (!text) return 0.0;
    // Only a plain decimal number counts: sign, digits, fraction, exponent; no "inf", "nan" or hex forms.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    std::string number;
    if (*p == '-' || *p == '+') number += *p++;
    bool mantissa = false;
    while (digit(*p)) number += *p++, mantissa = true;
    if (*p == '.') {
        number += *p++;
        while (digit(*p)) number += *p++, mantissa = true;
    }
    // A sign or a point alone is no number: "-." ends here with 0, while ".5" and "5." pass.
    if (!mantissa) return 0.0;
    // The exponent is taken only when a digit follows it, so "3em" reads as 3 and "3e-2" as 0.03.
    // p[2] is read only after a sign in p[1], which keeps the look-ahead within the terminated
    // text.
    if ((*p == 'e' || *p == 'E') && (digit(p[1]) || ((p[1] == '-' || p[1] == '+') && digit(p[2])))) {
        number += *p++;
        if (*p == '-' || *p == '+') number += *p++;
        while (digit(*p)) number += *p++;
    }
    const double value = c_locale_strtod(number.c_str());
    return std::isfinite(value) ? value : 0.0;
}

float page_text_float(const char* text) {
    constexpr double LARGEST = std::numeric_limits<float>::max();
    // The clamp comes before the cast because converting a double outside the float range is
    // undefined: 1e300 becomes the largest float.
    return static_cast<float>(std::clamp(page_text_number(text), -LARGEST, LARGEST));
}

// Skin positions are ints while raw values use all 32 unsigned bits. Larger values stop at
// 2147483647; a plain cast would turn 4294967295 into -1.
int page_position_of(uint32_t raw) {
    return static_cast<int>(std::min<uint32_t>(raw, static_cast<uint32_t>(std::numeric_limits<int>::max())));
}

// Walks the region table up to the row with key 0 and binds what each name stands for. A null
// bench or table leaves a group with no objects, on which the setters do nothing.
tcControlGroup::tcControlGroup(tcRQ9Bench* bench, const tsRegionRow* regions)
    : m_bench(bench), m_region_table(regions), m_toggles(NO_TOGGLES), m_values(NO_VALUES), m_knobs(NO_KNOBS) {
    if (!m_bench || !regions) return;
    for (const tsRegionRow* row = regions; row->key != 0; ++row) {
        if (!row->name) continue;
        const tcString name(row->name);
        if (const tcSkinContainer* container = m_bench->find_container(name)) {
            // Members of a container are all bound under key 0, so they are painted and shown with
            // the page but can't be told apart by key. The row's own key goes to the region entry
            // instead.
            for (const tcString& member : container->objects()) bind_object(0, member);
            m_regions.push_back({container, row->key, name});
        } else {
            bind_object(row->key, name);
        }
    }
}

// Another page may have bound the same object since, so a binding is cleared only while it still
// names this page. The callbacks stay set on the object, but with a null owner they do nothing.
tcControlGroup::~tcControlGroup() {
    for (const tsBoundObject& bound : m_objects) {
        if (bound.object->owner() == this) bound.object->set_binding(nullptr, bound.object->key());
    }
}

// Without a bench a static default context is returned, so the reference stays valid after the
// call.
const tsControlPageContext& tcControlGroup::context() const {
    static const tsControlPageContext none;
    return m_bench ? m_bench->context() : none;
}

// The tables are kept by pointer and not copied: they must outlive the group and end with a row
// whose key is -1.
void tcControlGroup::set_tables(const tsToggleRow* toggles, const tsValueRow* values,
                                const tsKnobRow* knobs) {
    m_toggles = toggles ? toggles : NO_TOGGLES;
    m_values = values ? values : NO_VALUES;
    m_knobs = knobs ? knobs : NO_KNOBS;
}

// Finds the object by its full name, makes this page its owner and sets the callbacks that fit its
// kind. A name the bench doesn't know is skipped, so later calls with that key find nothing. Kinds
// without a case here get no callback but are still listed, painted and reachable by key.
void tcControlGroup::bind_object(int key, const tcString& full_name) {
    if (!m_bench) return;
    tcGuiObject* object = m_bench->find_page_object(full_name);
    if (!object) return;
    // The pointer must be stored as a tcControlGroup*, the type page_of casts it back to. Going
    // through void* from a derived type could give a wrong address.
    object->set_binding(static_cast<void*>(this), key);
    switch (object->kind()) {
        case GUI_KIND_BUTTON:
            static_cast<tcGuiButton*>(object)->set_click_callback(on_click);
            break;
        case GUI_KIND_CHECKBOX:
            static_cast<tcGuiCheckBox*>(object)->set_state_callback(on_check);
            break;
        case GUI_KIND_DISPLAY:
            static_cast<tcGuiDisplay*>(object)->set_text_callback(on_display_text);
            static_cast<tcGuiDisplay*>(object)->set_click_callback(on_display_click);
            break;
        case GUI_KIND_KNOB:
            static_cast<tcGuiKnob*>(object)->set_value_callback(on_position);
            break;
        case GUI_KIND_SLIDER:
            static_cast<tcGuiSlider*>(object)->set_value_callback(on_position);
            break;
        case GUI_KIND_COMBO:
            static_cast<tcGuiCombo*>(object)->set_index_callback(on_combo_index);
            static_cast<tcGuiCombo*>(object)->set_text_callback(on_combo_text);
            break;
        case GUI_KIND_RADIOGROUP:
            static_cast<tcGuiRadioGroup*>(object)->set_selection_callback(on_selection);
            break;
        default:
            break;
    }
    m_objects.push_back({key, full_name, object});
}

// The first object bound under the key wins, so the order of the region table decides between
// duplicates. Key 0 finds the first container member, which is why rows with a display_key of 0
// are tested before their display is used.
tcGuiObject* tcControlGroup::object(int key) const {
    for (const tsBoundObject& bound : m_objects) {
        if (bound.key == key) return bound.object;
    }
    return nullptr;
}

// Checks the kind of the first match only; a second object of the right kind under the same key is
// not looked for.
tcGuiObject* tcControlGroup::object(int key, int kind) const {
    tcGuiObject* found = object(key);
    return found && found->kind() == kind ? found : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Model access

tcTypedValues* tcControlGroup::live_values() const {
    // The current settings are asked for on each call and not kept, and may be null, so each
    // caller tests the result.
    const tcLiveSettings* live = context().live_settings;
    return live ? live->current_settings() : nullptr;
}

// The id alone decides the store: one with an index among the globals is read from there, any
// other from the live settings.
tcTypedValues* tcControlGroup::values_of(uint16_t id) const {
    if (globals_index(id) >= 0) return context().globals;
    return live_values();
}

bool tcControlGroup::is_current_slot(int slot) const {
    const tcLiveSettings* live = context().live_settings;
    return live && slot == live->current_slot();
}

void tcControlGroup::debug_line(const char* format, ...) const {
    if (!m_bench) return;
    va_list args;
    va_start(args, format);
    m_bench->vreport(format, args);
    va_end(args);
}

// ---------------------------------------------------------------------------------------------------------
// Broadcasts and painting

void tcControlGroup::paint_objects(QPainter& painter, const QRect& rect) {
    // A hidden page draws nothing. Objects are drawn in binding order, so a later one lies over an
    // earlier one where they overlap, and save and restore keep their painter changes from the
    // caller.
    if (!m_visible) return;
    painter.save();
    for (const tsBoundObject& bound : m_objects) {
        if (bound.object->intersects(rect)) bound.object->paint(painter);
    }
    painter.restore();
}

// Changes to a slot other than the current one are dropped, as the controls show the current slot.
// Each table is searched on its own, so one id can update a value, a toggle and a knob, but just
// the first matching row of each.
void tcControlGroup::setting_changed(uint16_t id, int slot) {
    if (!is_current_slot(slot)) return;
    for (const tsValueRow* row = m_values; row->key != -1; ++row) {
        if (row->setting_id == id) {
            refresh_value(*row);
            break;
        }
    }
    for (const tsToggleRow* row = m_toggles; row->key != -1; ++row) {
        // A setting_id of 0 marks a toggle that belongs to a global, so it must not match a change
        // with id 0.
        if (row->setting_id != 0 && row->setting_id == id) {
            apply_toggle(*row);
            break;
        }
    }
    for (const tsKnobRow* row = m_knobs; row->knob_key != -1; ++row) {
        if (row->setting_id == id) {
            if (const tcTypedValues* values = values_of(id)) apply_knob(*row, values->get_raw(id));
            break;
        }
    }
}

void tcControlGroup::global_changed(uint16_t id) {
    for (const tsToggleRow* row = m_toggles; row->key != -1; ++row) {
        if (row->global_id != 0 && row->global_id == id) {
            apply_toggle(*row);
            return;
        }
    }
}

// m_visible is set before the objects are shown and cleared after they are hidden, so a repaint
// during either loop is not turned away by paint_objects. enable_controls runs last, when the page
// and its objects have their new state.
void tcControlGroup::set_visible(bool visible) {
    if (visible) m_visible = true;
    for (const tsBoundObject& bound : m_objects) bound.object->set_visible(visible);
    if (!visible) m_visible = false;
    enable_controls();
}

// An AP graph gives up its trace name, axes and dragger before it is hidden, so it keeps no
// pointer to them. A graph of the other kind is just hidden, and other objects are left as they
// are.
void tcControlGroup::detach_object(tcGuiObject* object) {
    if (!object) return;
    if (object->kind() == GUI_KIND_AP_GRAPH) {
        auto* graph = static_cast<tcGuiApGraph*>(object);
        graph->set_trace_name(tcString(), false);
        graph->set_trace_axes(nullptr, nullptr, false);
        graph->set_trace_dragger(nullptr, false);
    }
    if (object->kind() == GUI_KIND_AP_GRAPH || object->kind() == GUI_KIND_DYNGRAPH) object->hide();
}

// ---------------------------------------------------------------------------------------------------------
// Toggles

void tcControlGroup::apply_toggle(const tsToggleRow& row) {
    const uint16_t id = row.setting_id != 0 ? row.setting_id : row.global_id;
    if (id == 0) return;
    const tcTypedValues* values = row.setting_id != 0 ? live_values() : context().globals;
    if (!values) return;
    toggle_changed(row.key, values->get_raw(id) != 0);
}

void tcControlGroup::write_toggle(const tsToggleRow& row, bool state) {
    const uint16_t id = row.setting_id != 0 ? row.setting_id : row.global_id;
    if (id == 0) return;
    tcTypedValues* values = row.setting_id != 0 ? live_values() : context().globals;
    if (values) values->set_raw(id, state ? 1u : 0u, NOTIFY_DEVICE);
}

// Sets the box first and then writes the first row with this key. A key without a row still
// changes its box, which leaves the model untouched.
void tcControlGroup::toggle_changed(int key, bool state) {
    set_checked(key, state);
    for (const tsToggleRow* row = m_toggles; row->key != -1; ++row) {
        if (row->key == key) {
            write_toggle(*row, state);
            return;
        }
    }
}

void tcControlGroup::toggle_clicked(int key, bool state) { toggle_changed(key, state); }

void tcControlGroup::refresh_toggles() {
    for (const tsToggleRow* row = m_toggles; row->key != -1; ++row) apply_toggle(*row);
}

// ---------------------------------------------------------------------------------------------------------
// Values

void tcControlGroup::value_setup(const tsValueRow& row) {
    // A row outside list mode shows the model's own text and steps its raw value; typing is
    // switched on only if the row names a unit. A list row offers choices instead, and its typing
    // is switched off.
    if (row.mode != VALUE_MODE_LIST) {
        set_combo_type(row.key, COMBO_USER);
        set_combo_reverse(row.key, true);
        set_combo_autoroll(row.key, true);
        if (row.unit) {
            set_combo_units(row.key, tcString(row.unit));
            set_combo_editable(row.key, true);
        }
        return;
    }
    set_combo_type(row.key, COMBO_DROP);
    set_combo_editable(row.key, false);
    fill_choices(row);
}

void tcControlGroup::fill_choices(const tsValueRow&) {}

// Value rows are read from the live settings alone, unlike knob rows, whose ids may also be
// globals.
void tcControlGroup::refresh_value(const tsValueRow& row) {
    const tcTypedValues* values = live_values();
    if (!values) return;
    if (row.mode != VALUE_MODE_LIST) {
        set_combo_user_text(row.key, values->current_text(row.setting_id));
        return;
    }
    // The index counts from the setting's minimum: with minimum 2, raw 5 shows item 3. The 64-bit
    // difference lets a raw value below the minimum come out negative and be clamped to item 0.
    const int64_t index = int64_t{values->get_raw(row.setting_id)} - values->get_raw_min(row.setting_id);
    set_combo_index(row.key,
                    static_cast<int>(std::clamp<int64_t>(index, 0, std::numeric_limits<int>::max())));
}

void tcControlGroup::refresh_values() {
    for (const tsValueRow* row = m_values; row->key != -1; ++row) refresh_value(*row);
}

void tcControlGroup::value_stepped(int key, int steps) {
    for (const tsValueRow* row = m_values; row->key != -1; ++row) {
        if (row->key != key) continue;
        tcTypedValues* values = live_values();
        if (!values) return;
        // In list mode steps is the chosen index, so it is added to the minimum: index 3 with
        // minimum 2 writes raw 5. Otherwise it is added to the present raw value, and raw 3 with
        // -5 steps ends at 0.
        const int64_t base = row->mode != VALUE_MODE_LIST ? values->get_raw(row->setting_id)
                                                          : values->get_raw_min(row->setting_id);
        values->set_raw(row->setting_id, raw_of(base + steps), NOTIFY_DEVICE);
        refresh_value(*row);
        return;
    }
}

void tcControlGroup::value_text(int key, const char* text) {
    for (const tsValueRow* row = m_values; row->key != -1; ++row) {
        if (row->key != key) continue;
        tcTypedValues* values = live_values();
        if (!values) return;
        values->set_raw(row->setting_id, values->float_to_raw(row->setting_id, page_text_float(text)),
                        NOTIFY_DEVICE);
        // Reading the value back replaces the typed text with the model's text for what it now
        // holds.
        refresh_value(*row);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Knobs

const tsKnobRow* find_knob_row(const tsKnobRow* rows, int key) {
    // A row answers to its knob's key and to its display's key. The test against 0 keeps rows
    // without a display from matching key 0, and a null table gives null.
    for (const tsKnobRow* row = rows; row && row->knob_key != -1; ++row) {
        if (row->knob_key == key || (row->display_key != 0 && row->display_key == key)) return row;
    }
    return nullptr;
}

int knob_of_display_in(const tsKnobRow* rows, int display_key) {
    const tsKnobRow* row = find_knob_row(rows, display_key);
    // The row may have matched by its knob key, so the display key is compared again. With
    // knob_key 5 and display_key 9, asking for 9 gives 5 and asking for 5 gives -1.
    return row && row->display_key == display_key ? row->knob_key : -1;
}

const tsKnobRow* tcControlGroup::knob_row(int key) const { return find_knob_row(m_knobs, key); }

// Writes the live settings and the display text but doesn't move the knob; apply_knob does both
// and also serves globals.
void tcControlGroup::write_own_knob(const tsKnobRow& row, int position) {
    tcTypedValues* values = live_values();
    if (!values) return;
    values->set_raw(row.setting_id, raw_of(position), NOTIFY_DEVICE);
    if (row.display_key != 0) set_text(row.display_key, values->current_text(row.setting_id));
}

void tcControlGroup::type_own_knob(const tsKnobRow& row, const char* text) {
    const tcTypedValues* values = live_values();
    if (!values) return;
    // A typed value takes the same way as a moved knob, so what knob_moved does holds for both.
    knob_moved(row.knob_key, page_position_of(values->float_to_raw(row.setting_id, page_text_float(text))));
}

void tcControlGroup::knob_setup(const tsKnobRow& row) {
    const tcTypedValues* values = values_of(row.setting_id);
    if (values) {
        // The range is set before the position, so the knob receives its value with the new limits
        // in place. Without a value store both are skipped, yet the display still gets its unit.
        set_knob_range(row.knob_key, page_position_of(values->get_raw_min(row.setting_id)),
                       page_position_of(values->get_raw_max(row.setting_id)));
        knob_changed(row.knob_key, page_position_of(values->get_raw(row.setting_id)));
    }
    if (row.unit && row.display_key != 0) {
        set_display_editable(row.display_key, true);
        set_display_units(row.display_key, tcString(row.unit));
    }
}

// The common end of the knob paths: it moves the control, writes the raw value and then takes the
// display text from the model, so the text shows what the model holds after the write. Without a
// value store only the control moves.
void tcControlGroup::apply_knob(const tsKnobRow& row, uint32_t raw) {
    set_knob_position(row.knob_key, page_position_of(raw));
    tcTypedValues* values = values_of(row.setting_id);
    if (!values) return;
    values->set_raw(row.setting_id, raw, NOTIFY_DEVICE);
    if (row.display_key != 0) set_text(row.display_key, values->current_text(row.setting_id));
}

void tcControlGroup::refresh_knobs() {
    for (const tsKnobRow* row = m_knobs; row->knob_key != -1; ++row) {
        if (const tcTypedValues* values = values_of(row->setting_id))
            apply_knob(*row, values->get_raw(row->setting_id));
    }
}

void tcControlGroup::knob_changed(int key, int position) {
    // The key may be the knob's or its display's; the row then supplies the knob to move. A key
    // without a row moves its control and writes nothing.
    if (const tsKnobRow* row = knob_row(key)) {
        apply_knob(*row, raw_of(position));
        return;
    }
    set_knob_position(key, position);
}

void tcControlGroup::knob_moved(int key, int position) { knob_changed(key, position); }

void tcControlGroup::display_text(int key, const char* text) {
    const tsKnobRow* row = knob_row(key);
    if (!row) return;
    tcTypedValues* values = values_of(row->setting_id);
    if (!values) return;
    values->set_raw(row->setting_id, values->float_to_raw(row->setting_id, page_text_float(text)),
                    NOTIFY_DEVICE);
    // The raw value is read back after the write, so the knob stands where the model put the
    // setting, even if that differs from the typed number.
    apply_knob(*row, values->get_raw(row->setting_id));
}

int tcControlGroup::knob_of_display(int) { return -1; }

// ---------------------------------------------------------------------------------------------------------
// What a key changes

void tsKeySettings::add(uint16_t id) {
    // Id 0 stands for no setting, as in a toggle row that has neither id.
    if (id == 0) return;
    if (globals_index(id) >= 0)
        globals.push_back(id);
    else
        params.push_back(id);
}

// Appends to out without clearing it or removing duplicates. Toggle and value rows with this key
// are all added, but for knobs just the first match, which a display's key finds as well.
void tcControlGroup::key_settings(int key, tsKeySettings& out) const {
    for (const tsToggleRow* row = m_toggles; row->key != -1; ++row)
        if (row->key == key) out.add(row->setting_id != 0 ? row->setting_id : row->global_id);
    for (const tsValueRow* row = m_values; row->key != -1; ++row)
        if (row->key == key) out.add(row->setting_id);
    if (const tsKnobRow* row = knob_row(key)) out.add(row->setting_id);
}

void tcControlGroup::button_clicked(int) {}

void tcControlGroup::radio_selected(int, int) {}

void tcControlGroup::display_clicked(int) {}

// ---------------------------------------------------------------------------------------------------------
// Setters and readers

void tcControlGroup::set_text(int key, const tcString& text) {
    if (tcGuiObject* found = object(key)) found->set_text(text);
}

void tcControlGroup::set_text_colour(int key, uint32_t argb) {
    tcGuiObject* found = object(key);
    // An unchanged colour returns early and so causes no repaint; a hidden object takes the new
    // colour without one.
    if (!found || found->text_color() == argb) return;
    found->set_text_color(argb);
    if (found->visible()) found->invalidate();
}

void tcControlGroup::set_display_marquee(int key, bool on) {
    if (tcGuiObject* found = object(key, GUI_KIND_DISPLAY)) found->set_auto_mode(on ? 1 : 0);
}

void tcControlGroup::set_display_units(int key, const tcString& units) {
    if (auto* display = display_of(*this, key)) display->edit_entry().units = units;
}

void tcControlGroup::set_display_editable(int key, bool on) {
    if (auto* display = display_of(*this, key)) display->edit_entry().editable = on;
}

void tcControlGroup::set_display_dclickable(int key, bool on) {
    if (auto* display = display_of(*this, key)) display->edit_entry().dclickable = on;
}

void tcControlGroup::set_display_state(int key, int state) {
    if (auto* display = display_of(*this, key)) display->set_state(state);
}

void tcControlGroup::set_combo_type(int key, int type) {
    if (auto* combo = combo_of(*this, key)) combo->set_type(type);
}

void tcControlGroup::set_combo_index(int key, int index) {
    if (auto* combo = combo_of(*this, key)) combo->set_index(index, false);
}

void tcControlGroup::set_combo_user_text(int key, const tcString& text) {
    if (auto* combo = combo_of(*this, key)) combo->set_user_text(text);
}

void tcControlGroup::set_combo_units(int key, const tcString& units) {
    if (auto* combo = combo_of(*this, key)) combo->edit_entry().units = units;
}

void tcControlGroup::set_combo_editable(int key, bool on) {
    if (auto* combo = combo_of(*this, key)) combo->edit_entry().editable = on;
}

void tcControlGroup::set_combo_reverse(int key, bool on) {
    if (auto* combo = combo_of(*this, key)) combo->set_reverse(on);
}

void tcControlGroup::set_combo_autoroll(int key, bool on) {
    if (tcGuiObject* combo = object(key, GUI_KIND_COMBO)) combo->set_auto_mode(on ? 1 : 0);
}

void tcControlGroup::set_combo_items(int key, const std::vector<tcString>& items) {
    if (auto* combo = combo_of(*this, key)) combo->set_items(items);
}

void tcControlGroup::set_knob_range(int key, int minimum, int maximum) {
    tcGuiObject* found = object(key);
    // This also turns away null. Knob and slider are separate classes, so the kind must pick the
    // cast.
    if (!is_knob_or_slider(found)) return;
    if (found->kind() == GUI_KIND_KNOB)
        static_cast<tcGuiKnob*>(found)->set_range(minimum, maximum);
    else
        static_cast<tcGuiSlider*>(found)->set_range(minimum, maximum);
}

void tcControlGroup::set_knob_position(int key, int position) {
    tcGuiObject* found = object(key);
    if (!is_knob_or_slider(found)) return;
    if (found->kind() == GUI_KIND_KNOB)
        static_cast<tcGuiKnob*>(found)->set_value(position);
    else
        static_cast<tcGuiSlider*>(found)->set_value(position);
}

// Returns false and leaves *position as it was when the key has no knob or slider. A null position
// asks just whether there is one.
bool tcControlGroup::knob_position(int key, int* position) const {
    const tcGuiObject* found = object(key);
    if (!is_knob_or_slider(found)) return false;
    const int value = found->kind() == GUI_KIND_KNOB ? static_cast<const tcGuiKnob*>(found)->value()
                                                     : static_cast<const tcGuiSlider*>(found)->value();
    if (position) *position = value;
    return true;
}

void tcControlGroup::select_radio_item(int group_key, int item_key) {
    auto* group = static_cast<tcGuiRadioGroup*>(object(group_key, GUI_KIND_RADIOGROUP));
    // A missing group is ignored, but a missing item reaches select_item as null.
    if (group) group->select_item(static_cast<tcGuiRadioItem*>(object(item_key, GUI_KIND_RADIOITEM)));
}

void tcControlGroup::clear_radio(int group_key) {
    if (auto* group = static_cast<tcGuiRadioGroup*>(object(group_key, GUI_KIND_RADIOGROUP)))
        group->clear_selection();
}

void tcControlGroup::set_state(int key, int state) {
    tcGuiObject* found = object(key);
    // Buttons are cast to tcGuiLamp as well, which holds only as long as tcGuiButton derives from
    // it.
    if (found && (found->kind() == GUI_KIND_BUTTON || found->kind() == GUI_KIND_LAMP))
        static_cast<tcGuiLamp*>(found)->set_state(state);
}

void tcControlGroup::set_checked(int key, bool ticked) {
    // Changes the tick alone; writing the setting is left to toggle_changed.
    if (auto* box = static_cast<tcGuiCheckBox*>(object(key, GUI_KIND_CHECKBOX))) box->set_checked(ticked);
}

bool tcControlGroup::checkbox_state(int key, bool* ticked) const {
    const auto* box = static_cast<const tcGuiCheckBox*>(object(key, GUI_KIND_CHECKBOX));
    if (!box) return false;
    if (ticked) *ticked = box->checked();
    return true;
}

void tcControlGroup::set_object_visible(int key, bool visible) {
    // The next set_visible overwrites this, as it gives all bound objects the same state before it
    // calls enable_controls.
    if (tcGuiObject* found = object(key)) found->set_visible(visible);
}
