// Small fixtures the event tests share: events built by the simulated processor's own encoder (an
// encoding written apart from the program's), and a preset table with a few named slots.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTreeWidget>
#include <QWidget>
#include <cstring>

#include "app/ap_event.h"
#include "app/device_clock.h"
#include "presets/pset_sum_table.h"
#include "sim/sim_device.h"

namespace event_test {

inline tsAPEvent from_sim(const tsSimEvent& e) { return tsAPEvent::from_bytes(e.data()); }

inline tsAPEvent week(uint8_t days, int hour, int minute, int second, uint16_t preset) {
    return from_sim(sim_week_event(days, hour, minute, second, preset));
}

inline tsAPEvent long_term(int month, int day, int hour, int minute, int second, uint16_t preset) {
    return from_sim(sim_long_event(month, day, hour, minute, second, preset));
}

// Slots 4, 30 and 31 hold presets; every other slot is empty.
inline void fill_presets(PSET_SUM_TABLE& table) {
    const struct {
        int slot;
        const char* name;
    } named[] = {{4, "Classic Rock"}, {30, "Morning Drive"}, {31, "Afternoon"}};
    for (const auto& n : named) {
        PSET_SUM record;
        record.init();
        pset_set_name(record.name, n.name);
        table.store_received(static_cast<uint16_t>(n.slot), record);
    }
}

// The processor's clock; year in years since 2000, weekday Sunday 0.
inline tsDeviceClock device_clock(int year, int month, int day, int weekday, int hour, int minute,
                                  int second) {
    tsDeviceClock c;
    c.year = static_cast<uint8_t>(year);
    c.month = static_cast<uint8_t>(month);
    c.day = static_cast<uint8_t>(day);
    c.weekday = static_cast<uint8_t>(weekday);
    c.hour = static_cast<uint8_t>(hour);
    c.minute = static_cast<uint8_t>(minute);
    c.second = static_cast<uint8_t>(second);
    return c;
}

// Clicks a dialog's button by its object name.
inline void click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

inline QTreeWidget* tree(QWidget* dialog, const char* name) {
    return dialog->findChild<QTreeWidget*>(QString::fromLatin1(name));
}

}  // namespace event_test
