// The narrow interfaces through which the device protocol hands what it receives to the main window, the
// preset table and the preset grabber and pusher, none of which the link layer may depend on.
#pragma once

#include <cstdint>

#include "core/model/pset_sum.h"

class tcSettings;

// What the processor reports that belongs to the main window. Every call runs on the link thread; an
// implementation stores under its own locks (or copies the data into a queued signal) and announces the
// change to the GUI thread only through queued connections. Pointers are valid for the call only.
class tcApHooks {
  public:
    virtual ~tcApHooks() = default;

    // The processor's verdict on the login (CONNECT_MSG reply 2 or 3).
    virtual void connect_accepted() = 0;
    virtual void connect_rejected() = 0;
    // The 116-byte version record, header included, zero past what the reply carried.
    virtual void store_version(const uint8_t* record) = 0;
    // The six bytes of the processor's MAC address, first byte first.
    virtual void store_macaddr(const uint8_t* mac) = 0;
    // One 8-byte event record; clear_first empties the table before it is added, signal_after announces
    // the table after it is added (also when the table was full and the event was dropped).
    virtual void add_event(const uint8_t* event, bool clear_first, bool signal_after) = 0;
    // Empties the event table and announces it.
    virtual void clear_events() = 0;
    // A new summary record for a live slot.
    virtual void update_settings_info(uint16_t slot, const PSET_SUM& record) = 0;
    // A firmware download reply: kind 0 block acknowledged, 1 complete, 2 status, 3 error, 4 progress.
    // text is the processor's text, zero-terminated.
    virtual void forward_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) = 0;
    // The preset summary table changed.
    virtual void summary_changed() = 0;
    // The processor's report of its state after an accepted login is over: changes waiting to be sent can
    // go out now without that report undoing them.
    virtual void state_report_taken() {}
    // Processor state of a kind (tcReadKind) was read and is in the model: for the device-wide settings
    // and the live values the ids, for the preset summaries the slots; none for a kind read whole.
    virtual void state_read(int kind, const uint16_t* items, int count) {
        (void)kind;
        (void)items;
        (void)count;
    }
    // A frame of the form by which the processor answers a replacing request (tcAnswerForm) came, about
    // these items (slots; the live record: item 0). Called after the state_read of what it told.
    virtual void answer_came(int form, const uint16_t* items, int count) {
        (void)form;
        (void)items;
        (void)count;
    }
    // A line for the developer's debug output; the program writes it to the toolkit's debug stream.
    virtual void debug_text(const char* text);
};

// The table of the processor's 80 preset summaries. Every operation ignores a slot above 79 and is called
// on the link thread: the table guards its records so the GUI thread never reads one half written.
class tcApPresetTable {
  public:
    virtual ~tcApPresetTable() = default;

    // Overwrites the slot's record with every field of a received record.
    virtual void store_received(uint16_t slot, const PSET_SUM& record) = 0;
    // The name as zero-terminated text of at most 40 characters.
    virtual void set_name(uint16_t slot, const char* name) = 0;
    // Zeroes count records from first on, stopping after slot 79.
    virtual void clear_range(uint16_t first, uint16_t count) = 0;
    virtual void set_lock(uint16_t slot, uint8_t lock) = 0;
};

// The preset slot a transfer waits for, when none is waited for.
constexpr int AP_NO_PRESET = 255;

// The preset grabber as the receive handler sees it. A waiter sets its preset and clears done before it
// sends the request, so a fast reply is never lost; both are atomic in the implementation.
class tcApGrabTarget {
  public:
    virtual ~tcApGrabTarget() = default;
    // 0-79, or AP_NO_PRESET.
    virtual int waiting_preset() const = 0;
    // The grabber's own settings object, written without change notices.
    virtual tcSettings* grab_settings() = 0;
    // The last chunk for preset arrived. Ends the wait only while it is still for that preset, so an
    // answer racing a time-out never ends the next transfer.
    virtual void set_done(int preset) = 0;
};

// The preset pusher as the receive handler sees it: done when the awaited slot's summary comes back.
class tcApPushTarget {
  public:
    virtual ~tcApPushTarget() = default;
    virtual int waiting_preset() const = 0;
    // The summary of preset came back; ends the wait only while it is still for that preset.
    virtual void set_done(int preset) = 0;
};
