// What the program is started with: its command line, its three folders, the intervals and waits of its
// timers and link, and the seams through which it shows boxes and dialogs, starts helper programs and reads
// the clock. main fills one from the process; tests fill one with temporary folders and short waits.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/link/answer_bounds.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "presets/transfer_wait.h"
#include "skin/skin_file.h"

class tcDialogRunner;
class tcDragRunner;
class tcFileDialogRunner;
class tcMessageBoxRunner;
class tcPrintDialogRunner;
class tcProcessRunner;

struct tsProgramFolders {
    // The user's documents folder; the data folder is made below it.
    QString documents;
    // The working folder: "fl_skins", "skin_images", "skin.log", the settings map and the style sheet.
    QString working;
    // The folder of our own executable, where the helper programs are looked for.
    QString program;
};

// Every interval and wait of the main window. The defaults are the program's.
struct tsProgramTimings {
    int meter_ms = 101;      // takes the newest meter record
    int animate_ms = 100;    // skin animations
    int ping_ms = 15000;     // keep-alive
    int checksum_ms = 1000;  // preset checksum check
    // The processor's TCP port, and the waits of the link to it.
    uint16_t device_port = AP_TCP_PORT;
    tsTcpOptions link;
    // A login without the processor's verdict for this long drops the connection, which the link thread
    // then makes anew; each further login of the same link waits twice as long as the one before, up to the
    // longest (login_answer_wait_ms). 0 or less: no bound.
    int login_timeout_ms = LOGIN_ANSWER_FIRST_MS;
    int login_timeout_longest_ms = LOGIN_ANSWER_LONGEST_MS;
    // When the processor's report of its state after a login counts as over; changes waiting to be sent
    // go out then.
    tsLoginReportTimings login_report;
    // The first of the ten UDP ports the meter receiver tries, and its longest wait for a datagram.
    uint16_t meter_first_port = METER_FIRST_PORT;
    int meter_receive_wait_ms = 3000;
    // Preset transfers with the processor.
    tsTransferTimings transfers;
    // The longest wait for the answer to any other request, and for the state told after a login.
    int answer_wait_ms = ANSWER_WAIT_MS;
    // One second of the firmware download's countdowns (its reply and flash time-outs).
    int download_tick_ms = 1000;
    // The packing tool's limits to start and to finish.
    int pack_start_limit_ms = SKIN_PACK_START_LIMIT_MS;
    int pack_finish_limit_ms = SKIN_PACK_FINISH_LIMIT_MS;
};

// Null members mean the toolkit's own dialogs, boxes and processes; an empty clock means the system's.
struct tsProgramSeams {
    tcMessageBoxRunner* boxes = nullptr;
    tcDialogRunner* dialogs = nullptr;
    tcFileDialogRunner* file_dialogs = nullptr;
    tcPrintDialogRunner* printers = nullptr;
    tcDragRunner* drags = nullptr;
    tcProcessRunner* processes = nullptr;
    std::function<QDateTime()> now;

    QDateTime current_time() const { return now ? now() : QDateTime::currentDateTime(); }
};

struct tsProgramContext {
    // The whole command line, the program's own path first.
    QStringList arguments;
    tsProgramFolders folders;
    tsProgramTimings timings;
    tsProgramSeams seams;
};

// The context of this process: its arguments, the user's documents folder, the current folder as the
// working folder and the executable's folder; the program's timings and no seams. Needs the application
// object.
tsProgramContext program_context_of_process();
