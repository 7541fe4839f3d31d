/*
 * Unpacks the processor's clock from a meter record, words it as a status line, and runs the
 * dialog that sets it. The same clock structure feeds both the line and the dialog's starting
 * values. While the dialog is open, its callbacks ask for the link and the read state afresh, so a
 * lost or renewed link is noticed, and a clock reading that arrives late can still fill it in.
 */
#include "app/device_clock.h"

#include <QPointer>
#include <algorithm>
#include <memory>

#include "app/event_texts.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/link/read_state.h"
#include "ui/dialog_runner.h"

// Compares date and time of day alone; a different weekday, SNTP setting, server or time zone
// still counts as the same time.
bool tsDeviceClock::same_time(const tsDeviceClock& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
           second == o.second;
}

tsDeviceClock device_clock_of(const METER_DATAGRAM& record) {
    tsDeviceClock c;
    c.year = record.year;
    c.month = record.month;
    c.day = record.day;
    c.weekday = record.weekday;
    c.hour = record.hour;
    c.minute = record.minute;
    c.second = record.second;
    c.sntp = record.clock_mode != 0;
    for (size_t i = 0; i < c.server.size(); ++i) c.server[i] = record.sntp_address[i];
    c.tz_offset = meter_tz_offset(record);
    return c;
}

QString device_clock_line(const tsDeviceClock& c, bool hour24) {
    int hour = c.hour;
    const char* suffix = "";
    if (!hour24) {
        // In 12-hour form 15 becomes 3 pm, while 12 stays 12 and only gains its suffix. An hour
        // above 23 is printed as it came, without a suffix.
        if (hour >= 13 && hour <= 23) {
            hour -= 12;
            suffix = " pm";
        } else if (hour == 12) {
            suffix = " pm";
        } else if (hour < 12) {
            suffix = " am";
        }
    }
    return QStringLiteral("KR770HD Time:  ") + event_weekday_name(c.weekday) + QStringLiteral(", ") +
           event_month_name(c.month) + QString::asprintf(" %d, %d  -  ", c.day, 2000 + c.year) +
           QString::asprintf("%02d:%02d:%02d%s", hour, c.minute, c.second, suffix);
}

QString device_clock_unread_line() { return QStringLiteral("KR770HD Time:  not read yet"); }

QString device_clock_old_line(const tsDeviceClock& clock, bool hour24, qint64 age_ms) {
    // Whole seconds, rounded down: 5900 ms reads as 5 s. A negative age counts as 0.
    return device_clock_line(clock, hour24) +
           QStringLiteral("  (no report for %1 s)").arg(std::max<qint64>(0, age_ms) / 1000);
}

tsTimeDateValues time_date_values(const tsDeviceClock& c, bool hour24, bool reported) {
    tsTimeDateValues v;
    v.hour24 = hour24;
    v.reported = reported;
    // For a clock not read yet, date, time and server keep their defaults, so stale numbers are
    // not passed off as the processor's.
    if (!reported) return v;
    v.date = QDate(2000 + c.year, c.month, c.day);
    v.time = QTime(c.hour, c.minute, c.second);
    v.sntp = c.sntp;
    v.server = c.server;
    v.tz_offset = c.tz_offset;
    return v;
}

int run_time_set(const tsDeviceClock& clock, bool hour24, const std::function<tcApIface*()>& iface,
                 const tsTimeSetContext& context) {
    tsTimeDateContext dialog_context = context.dialog;
    // Capturing by reference holds because the dialog is run and destroyed before this function
    // returns. An empty context.online counts as on line, so then the link alone decides.
    dialog_context.online = [&iface, &context] {
        return iface && iface() && (!context.online || context.online());
    };
    dialog_context.login_unanswered = context.login_unanswered;
    dialog_context.send = [&iface](const tsTimeDateValues& values) {
        tcApIface* link = iface ? iface() : nullptr;
        return link && link->tx_time_set(time_set_message(values)) >= 0;
    };
    const tcReadState* state = context.read_state;
    const bool reported = state && state->is_read(READ_CLOCK);
    // The reading of the link the values shown were taken under; a new link reads the clock anew.
    auto reading = std::make_shared<uint32_t>(state ? state->epoch() : 0);
    // The read state may be destroyed while the dialog is open; the callbacks then answer false
    // instead of following a dangling pointer.
    QPointer<const tcReadState> held(state);
    if (state) {
        dialog_context.reported_current = [held, reading] {
            // The epoch must match too: after a new link the clock may be read again, yet the
            // values shown still date from the old one.
            return held && held->epoch() == *reading && held->is_read(READ_CLOCK);
        };
        dialog_context.setting_awaited = [held] { return held && held->is_awaited(READ_CLOCK); };
    }
    auto dialog = std::make_unique<tcTimeDateSetDlg>(
        context.parent, time_date_values(clock, hour24, reported), dialog_context);
    if (state && !reported && context.latest_clock) {
        tcTimeDateSetDlg* shown = dialog.get();
        const std::function<tsDeviceClock()> latest = context.latest_clock;
        // With the dialog as the receiver, Qt drops the connection when the dialog is destroyed,
        // so the raw pointer is not used after that.
        QObject::connect(state, &tcReadState::sig_read, shown,
                         [held, reading, shown, latest, hour24](int kind) {
                             if (kind != READ_CLOCK || !held || !held->is_read(READ_CLOCK)) return;
                             // The shared epoch moves on only if the dialog took the new values;
                             // otherwise reported_current goes on judging by the earlier reading.
                             if (shown->take_reported(time_date_values(latest(), hour24)))
                                 *reading = held->epoch();
                         });
    }
    return dialog_runner_or_system(context.dialogs).exec(dialog.get());
}
