// What the program has read from the processor of the current link since that link logged in: the one
// place every road asks before it shows, sends, stores or compares something that is the processor's own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class tcApSignals;

// The kinds of processor state the program keeps. Some are read item by item: the device-wide settings by
// id, the live preset's values by parameter id, the preset summaries by slot; a kind counts as read once
// every item of it has come.
enum tcReadKind : int {
    READ_GLOBALS = 0,   // device-wide settings (GLOBALS_MSG), items: GLOBAL_DICT ids
    READ_LIVE_VALUES,   // the live preset's values (SETTINGS_MSG for live slot 0), items: PARAM_DICT ids
    READ_LIVE_RECORD,   // the live preset's summary record (SETTINGS_INFO_MSG for live slot 0)
    READ_PRESET_TABLE,  // the 80 preset summaries (PSET_SUM_MSG, PSET_DELETE_MSG), items: slots
    READ_EVENTS,        // the schedule (EVENTS_MSG), whole
    READ_CLOCK,         // the clock and its SNTP settings, from the meter records
    READ_MAC,           // the MAC address (MACADDR_MSG)
    READ_VERSION,       // the version reply (VERSION_MSG)
    READ_KIND_COUNT
};

// GUI thread only. The link thread's reports reach it through the protocol's signal adapter as queued calls,
// in the order the link made them, so a mark for a link always comes after the report that opened that link
// and before the one that ended it. Every link state report and every accepted login forget everything:
// what an earlier link (or another processor) told is no longer used.
class tcReadState : public QObject {
    Q_OBJECT
  public:
    explicit tcReadState(QObject* parent = nullptr);

    // Connects the adapter's link state reports and accepted logins (forget everything) and its reports of
    // state read (mark), queued.
    void listen_to(tcApSignals* adapter);

    // Every item of the kind has been read on this link.
    bool is_read(tcReadKind kind) const;
    // This item (an id or a slot) has been read on this link; false for an item the kind does not have.
    bool is_read(tcReadKind kind, uint16_t item) const;

    // A request whose answer tells the kind (or this item) anew is on its way: what the program holds of it
    // is being replaced, not merely never told. The report after a login is no such request: state it has
    // not told yet was never told on this link.
    bool is_awaited(tcReadKind kind) const;
    bool is_awaited(tcReadKind kind, uint16_t item) const;

    // Marks the whole kind read, whatever requests for it are on their way: for an answer that proves itself
    // newer than every one of them (a meter record answering the newest meter request). Announced only
    // when it was not read whole before.
    void mark(tcReadKind kind);
    // The items were told: by an answer, by the processor's report after a login, or by a report of its own.
    // The processor answers in order on one connection, so while more requests for an item are on their
    // way than answers have come, what came is an earlier answer and the item stays unread; the answer to
    // the last request marks it read. Items the kind does not have are passed over.
    void mark_items(tcReadKind kind, const uint16_t* items, int count);
    // A request whose answer tells these items anew is going out (a take, a lock, a saved summary, a delete,
    // a rename, a request for the schedule or the version, a time setting): they are not read from now until
    // the answer to the last such request comes, and if it never comes, until the link is made anew. Marks
    // already on their way from frames taken before the request are taken first, so none of them can count
    // as its answer. A kind without items is given as a null list.
    void await_answer(tcReadKind kind, const uint16_t* items, int count);
    // An answer that tells only part of an item's record (a lock or rename echo): it counts as an answer,
    // and once the last one came the item is read again if the rest of its record was read (before the
    // first request, or by a whole answer since); one never read stays as it was.
    void mark_answered(tcReadKind kind, const uint16_t* items, int count);
    // The request await_answer was told of did not go: its answer is not awaited; once no other is, the item
    // is read again if it was read whole before.
    void withdraw(tcReadKind kind, const uint16_t* items, int count);
    // An accepted login: the processor tells everything it shows after it (device-wide settings, the live
    // preset's values and record, the preset list, the MAC address), and that report is the answer the
    // login awaits. Forgets everything first.
    void login_accepted();
    // The kind is no longer read (a request for it goes out anew). Requests already on their way still are:
    // their answers count as before.
    void forget(tcReadKind kind);
    // Nothing is read any more: the link went, came anew or logged in anew, or another device was chosen.
    void forget_all();

    // Counts forget_all: a road that keeps what it took from the processor can tell, by the number it took
    // it under, whether that still belongs to the link of now.
    uint32_t epoch() const { return m_epoch; }

    // What the kind is called in a message: "preset list", "live preset's settings", ...
    static QString kind_text(tcReadKind kind);

  signals:
    // Something of the kind was marked read.
    void sig_read(int kind);
    // Something of the kind is no longer read: a request whose answer tells it anew went out.
    void sig_awaited(int kind);
    // Everything was forgotten.
    void sig_forgotten();

  public slots:
    // The adapter's report: items as little-endian 16-bit ids or slots; a kind without items is marked
    // whole.
    void slot_state_read(int kind, const QByteArray& items);
    // The adapter's report of an answer that tells part of an item's record (mark_answered).
    void slot_state_answered(int kind, const QByteArray& items);
    void slot_forget_all();
    void slot_login_accepted();

  private:
    struct tsKindBits {
        std::vector<uint8_t> read;        // one per item
        std::vector<uint16_t> awaiting;   // one per item: requests on their way whose answer tells it anew,
                                          // the login counted as one while its report of the item is due
        std::vector<uint8_t> report_due;  // one per item: the login's report of it has not come yet
        std::vector<uint8_t> restorable;  // one per item: its whole record was read, so a partial answer
                                          // that ends the wait restores it
        int count = 0;                    // items read
    };
    // Calls fn with the index of each item listed, or of every item for a null list or a kind without items.
    template <typename F>
    void each_item(tcReadKind kind, const uint16_t* items, int count, F&& fn);
    // The whole item or kind (a null list) is told: the counted answer of mark_items.
    void told(tcReadKind kind, const uint16_t* items, int count, bool whole_record);
    // Delivers the marks that the adapter queued for this object before now.
    void take_queued_marks();
    static std::vector<uint16_t> item_list(const QByteArray& items);
    static int item_index(tcReadKind kind, uint16_t item);
    static bool valid(tcReadKind kind) { return kind >= 0 && kind < READ_KIND_COUNT; }

    std::array<tsKindBits, READ_KIND_COUNT> m_kinds;
    uint32_t m_epoch = 0;
};
