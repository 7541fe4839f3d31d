// The mirror of the processor's 80 preset summaries, kept current by the protocol's receive handlers and
// read by every preset view.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/link/ap_hooks.h"
#include "core/model/pset_sum.h"

class tcSettings;

constexpr int PSET_TABLE_SIZE = 80;

// Written on the link thread (received summaries, renames, deletes, locks) and on the GUI thread (a save),
// read on the GUI thread. Every record is copied in and out under one small lock, so a reader never sees a
// record half written. The lock is taken alone: nothing is called while it is held. Every operation
// ignores a slot above 79.
//
// Besides the records shown, the table keeps each slot as the processor last reported it: a save shows its
// preset at once, before the processor has confirmed it, and one it never confirms is undone from there.
class PSET_SUM_TABLE : public tcApPresetTable {
  public:
    // Every record zero: every slot empty.
    PSET_SUM_TABLE();
    PSET_SUM_TABLE(const PSET_SUM_TABLE&) = delete;
    PSET_SUM_TABLE& operator=(const PSET_SUM_TABLE&) = delete;

    // Zeroes the name field and copies in at most 40 characters (no terminator from 40 on); nothing
    // else of the record changes.
    void set_name(uint16_t slot, const char* name) override;
    // A preset just saved into the slot, shown before the processor confirms it: the source's fields
    // (PSET_SUM::copy_from, the two blocks and the two fields that belong to the keeper stay zero), used set,
    // and the three checksums and counts of the given settings.
    void store(uint16_t slot, const tcSettings& settings, const PSET_SUM& source);
    // Zeroes count records from first on, stopping after slot 79.
    void clear_range(uint16_t first, uint16_t count) override;
    void set_lock(uint16_t slot, uint8_t lock) override;
    // A record the processor reported: every field taken as it is.
    void store_received(uint16_t slot, const PSET_SUM& record) override;
    // Every record zero (the link went off line).
    void clear_all();
    // The slot shows again what the processor last reported for it (a zero record when it reported nothing):
    // a save it never confirmed is undone.
    void restore_reported(uint16_t slot);

    // A copy of the slot's record; false, with out zeroed, for a slot above 79.
    bool get(uint16_t slot, PSET_SUM& out) const;
    // The slot's record, or a zero record for a slot above 79.
    PSET_SUM record(uint16_t slot) const;
    // All 80 records, copied in one step.
    void snapshot(PSET_SUM (&out)[PSET_TABLE_SIZE]) const;
    // The used byte is non-zero.
    bool occupied(uint16_t slot) const;

  private:
    mutable std::mutex m_lock;
    PSET_SUM m_records[PSET_TABLE_SIZE];
    // What the processor reported; every operation but store writes both arrays alike.
    PSET_SUM m_reported[PSET_TABLE_SIZE];
};
