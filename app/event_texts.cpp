/*
 * Turns the fields of a schedule event into display text. event_texts reads the event as weekly or
 * long-term by its kind, formats day and time from that reading, then adds the preset text, which
 * both kinds share. Nothing is kept between calls, so a text already shown goes stale when the
 * 12/24-hour choice or the preset table changes.
 */
#include "app/event_texts.h"

#include "core/model/pset_sum.h"
#include "presets/pset_sum_table.h"

namespace {

const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const WEEKDAYS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char DAY_LETTERS[7] = {'S', 'M', 'T', 'W', 'T', 'F', 'S'};

int clamped(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

QString event_month_name(int month) { return QString::fromLatin1(MONTHS[clamped(month, 1, 12) - 1]); }

QString event_weekday_name(int weekday) { return QString::fromLatin1(WEEKDAYS[clamped(weekday, 0, 6)]); }

QString week_days_text(uint8_t days) {
    QString text;
    // A clear bit still takes a place, because S and T each stand for two days and only the
    // position tells them apart: 0x41 gives "S_____S".
    for (int d = 0; d < 7; ++d) text += QLatin1Char((days >> d) & 1 ? DAY_LETTERS[d] : '_');
    return text;
}

QString event_time_text(int hour, int minute, int second, bool hour24) {
    // An invalid time must leave here, since the arithmetic below would pass hour 25 off as 01 pm.
    if (hour24 || !event_time_valid(hour, minute, second))
        return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
    // Hours 0 and 12 both leave remainder 0 and read 12; hour 13 reads 01 pm.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%02d:%02d:%02d %s", hour12, minute, second, hour < 12 ? "am" : "pm");
}

QString long_date_text(int month, int day) { return event_month_name(month) + QString::asprintf(" %d", day); }

QString event_preset_text(const PSET_SUM_TABLE* table, int slot) {
    const QString number = QString::asprintf("%03d - ", slot + 1);
    // The range is tested before the cast, which would turn slot 65536 into slot 0.
    if (!table || slot < 0 || slot >= PSET_TABLE_SIZE || !table->occupied(static_cast<uint16_t>(slot)))
        return number + QStringLiteral("????");
    const PSET_SUM record = table->record(static_cast<uint16_t>(slot));
    const tcString name = pset_name_text(record.name);
    return number + QString::fromLatin1(name.text(), name.length());
}

tsEventTexts event_texts(const tsAPEvent& event, bool hour24, const PSET_SUM_TABLE* table) {
    tsEventTexts t;
    if (event.kind() == AP_EVENT_WEEKLY) {
        const tsAPWeekEvent f = tsAPWeekEvent::from(event);
        t.when = week_days_text(f.days);
        t.time = event_time_text(f.hour, f.minute, f.second, hour24);
    } else if (event.kind() == AP_EVENT_LONG_TERM) {
        const tsAPLongEvent f = tsAPLongEvent::from(event);
        t.when = long_date_text(f.month, f.day);
        t.time = event_time_text(f.hour, f.minute, f.second, hour24);
    } else {
        return t;
    }
    t.preset = event_preset_text(table, event.preset);
    return t;
}
