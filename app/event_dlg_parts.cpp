/*
 * Fills and reads the widgets the event dialogs have in common. A preset travels as its zero-based
 * slot in the item data, not as its row, so skipped slots and an extra entry do not shift what is
 * read back. Times are brought into range on the way in.
 */
#include "app/event_dlg_parts.h"

#include <QComboBox>
#include <QLocale>
#include <QTimeEdit>
#include <algorithm>

#include "app/event_texts.h"
#include "presets/pset_sum_table.h"
#include "ui/typed_date_time.h"

void fill_event_preset_box(QComboBox* box, const PSET_SUM_TABLE* table, int slot, bool keep_unlisted) {
    box->clear();
    bool listed = false;
    for (int s = 0; s < PSET_TABLE_SIZE; ++s) {
        // Without the processor's table every slot is offered by its number: which hold a preset is not
        // known, and none is taken in place of the one the user picks.
        if (table && !table->occupied(static_cast<uint16_t>(s))) continue;
        // The unlisted slot goes in just before the first listed slot above it: with slots 2 and 9
        // occupied and slot 5 kept, the rows become 2, 5, 9.
        if (keep_unlisted && !listed && slot < s) {
            box->addItem(event_preset_text(table, slot), slot);
            listed = true;
        }
        box->addItem(event_preset_text(table, s), s);
        listed = listed || s == slot;
    }
    if (keep_unlisted && !listed) box->addItem(event_preset_text(table, slot), slot);
    const int index = box->findData(slot);
    // An empty box has no row 0 and stays at -1, which event_preset_from_box() reads as slot 0.
    box->setCurrentIndex(index >= 0 ? index : 0);
}

uint16_t event_preset_from_box(const QComboBox* box) {
    if (box->currentIndex() < 0) return 0;
    return static_cast<uint16_t>(box->currentData().toInt());
}

QString event_time_format(bool hour24) {
    return hour24 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm:ss ap");
}

QTimeEdit* make_event_time_edit(QWidget* parent, int hour, int minute, int second, bool hour24) {
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(QStringLiteral("timeEdit"));
    edit->setLocale(QLocale::c());
    edit->setDisplayFormat(event_time_format(hour24));
    // QTimeEdit ignores an invalid QTime, so each part is clamped by itself: 25:61:10 becomes
    // 23:59:10.
    edit->setTime(QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59), std::clamp(second, 0, 59)));
    keep_typed_date_time(edit);
    return edit;
}

void take_event_time(const QTimeEdit* edit, int& hour, int& minute, int& second) {
    const QTime t = edit->time();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
}
