// The parts the two event dialogs share: the preset box with the processor's occupied preset slots, and the
// time edit.
#pragma once

#include <QString>
#include <cstdint>

class QComboBox;
class QTimeEdit;
class QWidget;
class PSET_SUM_TABLE;

// Fills the box with every occupied slot of the table in slot order ("%03d - " of slot + 1 and the name,
// the slot as item data) and selects the given slot. Without a table (none read from the processor) every
// slot 0 to 79 is listed, as "%03d - ????". With keep_unlisted, a slot that is not occupied (or
// lies above 79) gets an entry of its own ("%03d - ????") in slot order, so an edit that leaves the box
// alone keeps the event's preset; without it, such a slot selects the first entry.
void fill_event_preset_box(QComboBox* box, const PSET_SUM_TABLE* table, int slot, bool keep_unlisted);

// The selected entry's slot; 0 when the box is empty.
uint16_t event_preset_from_box(const QComboBox* box);

// "hh:mm:ss" or "hh:mm:ss ap".
QString event_time_format(bool hour24);

// A time edit named timeEdit showing the time, or the nearest time of day when it does not exist (hour
// above 23, minute or second above 59); am and pm in English whatever the locale. A half-typed time stays
// as typed until the dialog's OK refuses it.
QTimeEdit* make_event_time_edit(QWidget* parent, int hour, int minute, int second, bool hour24);

// The edit's time as hour, minute and second.
void take_event_time(const QTimeEdit* edit, int& hour, int& minute, int& second);
