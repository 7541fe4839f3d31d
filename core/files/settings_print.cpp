/*
 * Turns one preset's values into report lines and sends them to the printer. settings_print picks
 * the view from the factory switch, opens the printer and passes on, one at a time, the lines that
 * settings_report_lines has built. That function needs no printer: it walks the parameter ids in
 * dictionary order and formats each value, and in the factory view one template fills the range
 * columns for parameters and device-wide settings alike.
 */
#include "core/files/settings_print.h"

#include <string>

#include "core/base/locale_free.h"
#include "core/base/text_printer.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

const char* const SETTINGS_REPORT_PRODUCT = "Pellmaston KR770HD Mavo";

namespace {

// The range, default and current value of one setting as the factory view prints them.
struct tsValueColumns {
    std::string type;
    std::string min;
    std::string max;
    std::string def;
    std::string cur;
};

const char* type_letter(uint8_t type) {
    switch (type) {
        case PARAM_TYPE_FLOAT:
            return "F";
        case PARAM_TYPE_INT:
            return "I";
        case PARAM_TYPE_BOOL:
            return "B";
        default:
            return "?";
    }
}

// Pads to ten characters but doesn't cut; the cut comes from the "%10.10s" of the report lines. So
// 3.5 is right-aligned as "3.50", and -1234567.25, eleven characters long, is printed as
// "-1234567.2".
std::string float_text(float v) { return c_locale_format("%10.2f", static_cast<double>(v)); }
// Raw ints are unsigned but shown as signed numbers: 0xFFFFFFFF prints as -1.
std::string int_text(uint32_t v) { return c_locale_format("%10d", static_cast<int>(v)); }
std::string bool_text(uint8_t v) { return v ? "True" : "False"; }

// Model is tcSettings or tcGlobals, which offer getters of the same names. A type outside the
// three cases gives "?" and leaves the other texts empty, so its line keeps its width with blank
// columns.
template <typename Model>
tsValueColumns columns(const Model& model, uint16_t id, uint8_t type) {
    tsValueColumns c;
    c.type = type_letter(type);
    switch (type) {
        case PARAM_TYPE_FLOAT:
            c.min = float_text(model.get_float_min(id));
            c.max = float_text(model.get_float_max(id));
            c.def = float_text(model.get_float_default(id));
            c.cur = float_text(model.get_float(id));
            break;
        case PARAM_TYPE_INT:
            c.min = int_text(model.get_int_min(id));
            c.max = int_text(model.get_int_max(id));
            c.def = int_text(model.get_int_default(id));
            c.cur = int_text(model.get_int(id));
            break;
        case PARAM_TYPE_BOOL:
            c.min = "--";
            c.max = "--";
            c.def = bool_text(model.get_bool_default(id));
            c.cur = bool_text(model.get_bool(id));
            break;
        default:
            break;
    }
    return c;
}

void add_global_lines(const tcGlobals& globals, tcStringArray& lines) {
    int count = 0;
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        tsValueColumns c = columns(globals, id, globals_id_type(id));
        tcString text = globals.current_text(id);
        // The value would show in three places, as default, as current value and as display text,
        // so all three are masked before the line is formatted. A new column that shows the value
        // must be masked here too.
        if (globals_is_password_checksum(id)) {
            c.def = GLOBALS_MASKED_TEXT;
            c.cur = GLOBALS_MASKED_TEXT;
            text = GLOBALS_MASKED_TEXT;
        }
        const tcString name = globals.name_text(id);
        lines.append(tcString().format("G: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s %s",
                                       ++count, id, c.type.c_str(), c.min.c_str(), c.max.c_str(),
                                       c.def.c_str(), c.cur.c_str(), text.text(), name.text()));
    }
}

}  // namespace

tcStringArray settings_report_lines(const tcSettings& settings, bool factory_view, const tcGlobals* globals) {
    tcStringArray lines;
    // The device-wide settings have a counter of their own, so the parameters after them start
    // again at 1.
    if (factory_view && globals) add_global_lines(*globals, lines);
    int count = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        const bool secret = param_secret(id) != 0;
        // Skipped before the counter goes up: with the second of three parameters secret, the
        // ordinary view numbers the other two 1 and 2.
        if (secret && !factory_view) continue;
        const tcString text = settings.current_text(id);
        const tcString name = settings.name_text(id);
        ++count;
        if (!factory_view) {
            lines.append(tcString().format("%-3d:   %-25s    %8s", count, name.text(), text.text()));
            continue;
        }
        const tsValueColumns c = columns(settings, id, param_id_type(id));
        lines.append(tcString().format(
            "p: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s fs: %-1s%-1s %s", count, id,
            c.type.c_str(), c.min.c_str(), c.max.c_str(), c.def.c_str(), c.cur.c_str(), text.text(),
            param_follow_io(id) ? "T" : "f", secret ? "T" : "f", name.text()));
    }
    return lines;
}

int settings_print(QWidget* parent, const tcSettings& settings, const tcString& title,
                   const tsSettingsReportSources& sources) {
    const bool factory_view = factory_mavo_mode(sources.main_ini);
    tcTextPrinter printer(sources.runner);
    // A cancelled dialog returns here, before any line is built; end() belongs only to a begin()
    // that succeeded.
    if (printer.begin(SETTINGS_REPORT_PRODUCT, title, parent) != 0) return -1;
    const tcStringArray lines = settings_report_lines(settings, factory_view, sources.globals);
    for (int i = 0; i < lines.count(); ++i) printer.print_line(lines[i]);
    printer.end();
    return 0;
}
