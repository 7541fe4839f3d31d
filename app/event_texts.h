// The texts the event scheduler shows: day, date, time and preset of an event, and the month and weekday
// names every clock text uses.
#pragma once

#include <QString>
#include <cstdint>

#include "app/ap_event.h"

class PSET_SUM_TABLE;

// "Jan" to "Dec"; a month below 1 reads "Jan" and one above 12 "Dec", so no field from the processor
// reaches past the table.
QString event_month_name(int month);
// Sunday 0 "Sun" to Saturday 6 "Sat"; above 6 "Sat", below 0 "Sun".
QString event_weekday_name(int weekday);

// Seven characters, Sunday first: the day's letter when its bit is set, "_" otherwise ("_MTWTF_").
QString week_days_text(uint8_t days);
// "hh:mm:ss" with hour24, else "hh:mm:ss ap" (12-hour, midnight and noon as 12, "am"/"pm" whatever the
// locale). A time of day that does not exist is shown with its numbers as they are, without am or pm.
QString event_time_text(int hour, int minute, int second, bool hour24);
// The month's name, a blank and the day ("Mar 3").
QString long_date_text(int month, int day);
// "%03d - " of slot + 1 and the name of the preset in that slot; "????" for a slot that is empty or above
// 79, or when there is no table.
QString event_preset_text(const PSET_SUM_TABLE* table, int slot);

// The three columns of a list item: days or date, time, preset.
struct tsEventTexts {
    QString when;
    QString time;
    QString preset;
};
// For a weekly or long-term event; empty texts for any other kind.
tsEventTexts event_texts(const tsAPEvent& event, bool hour24, const PSET_SUM_TABLE* table);
