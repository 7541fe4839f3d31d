// The processor's clock as its meter records report it, the line of text that shows it, and setting it
// through the time and date dialog.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "app/address_text.h"
#include "app/time_date_set_dlg.h"

class QWidget;
class tcApIface;
struct METER_DATAGRAM;
class tcDialogRunner;
class tcReadState;

struct tsDeviceClock {
    uint8_t year = 0;  // years since 2000
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t weekday = 0;  // Sunday 0
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    bool sntp = false;      // the processor follows its SNTP server
    tsIpv4Octets server{};  // first octet first
    int32_t tz_offset = 0;  // seconds

    // Date and time are equal; the weekday and the SNTP fields are not compared.
    bool same_time(const tsDeviceClock& other) const;
};

// The clock fields of a meter record: bytes 20 to 26 (year - 2000, month, day, weekday, hour, minute,
// second), the SNTP switch at 30, the server at 32 and the time-zone offset at 36.
tsDeviceClock device_clock_of(const METER_DATAGRAM& record);

// "KR770HD Time:  Tue, Mar 3, 2026  -  14:05:09"; with hour24 off hours 13 to 23 read 1 to 11 and " pm",
// 12 reads 12 " pm", 0 to 11 stay as they are with " am". Month and weekday outside their tables are
// clamped to the nearest name.
QString device_clock_line(const tsDeviceClock& clock, bool hour24);
// The clock line while the processor has not reported its clock on this link: "KR770HD Time:  not read yet".
QString device_clock_unread_line();
// The clock line of a clock whose meter records stopped age_ms ago: the line, marked as old.
QString device_clock_old_line(const tsDeviceClock& clock, bool hour24, qint64 age_ms);
// A clock is old once no meter record has come for this long.
constexpr qint64 DEVICE_CLOCK_OLD_MS = 5000;

// What the time and date dialog starts from: the device's date and time, SNTP switch, server and offset;
// reported false when the processor has not reported them on this link (the date and time are then this
// PC's, which the dialog shows anyway).
tsTimeDateValues time_date_values(const tsDeviceClock& clock, bool hour24, bool reported = true);

struct tsTimeSetContext {
    QWidget* parent = nullptr;
    tcDialogRunner* dialogs = nullptr;  // null: the toolkit's modal loop
    tsTimeDateContext dialog;           // this PC's clock and the dialog's boxes
    // True while the program is on line with the processor; empty: whenever there is a protocol object.
    std::function<bool()> online;
    // True while the link is up and waits for the processor to answer its login: the refusal says that
    // rather than that the program is off line. Empty: never.
    std::function<bool()> login_unanswered;
    // Whether the clock has been read on this link, and whether it still is when OK is pressed; null:
    // nothing is read, and the dialog asks for what it would otherwise have taken from the clock.
    const tcReadState* read_state = nullptr;
    // The device clock as the records hold it now: a dialog opened before the clock was read shows it once
    // it is (a setting sent was applied, the meter records came). Empty: it is not shown later.
    std::function<tsDeviceClock()> latest_clock;
};

// Runs the time and date dialog on the device clock, when it was read on this link; otherwise on this PC's
// time with no mode, server or offset given, saying so while a setting sent is being applied, and filled in
// once the clock is read while it is open. Its OK sends the processor the new clock through the protocol
// object iface answers then (the link may have changed while the dialog was open). With no link on line at
// that moment, or a send that fails, the dialog says so and stays open. Answers the dialog's result:
// Accepted only once the clock was sent.
int run_time_set(const tsDeviceClock& clock, bool hour24, const std::function<tcApIface*()>& iface,
                 const tsTimeSetContext& context);
