// What the program has read from the processor of the current link since that link logged in, and what it
// waits for: the one place every road asks before it shows, sends, stores or compares something that is the
// processor's own, and the one record of the requests whose answers are on their way, each with its bound.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>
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

// What the program waits for: the answer to one of its requests, or the state the processor tells after a
// login.
enum tcWaitKind : int {
    WAIT_LOGIN_REPORT = 0,  // the state told after an accepted login (no request of the program's)
    // Requests that replace what the program holds. Their answers look like the processor's reports of its
    // own changes and carry no request number: each waits for a frame of its answer's own form (below),
    // and is followed by a version request whose reply, the processor answering in order, tells which of
    // several frames of that form is the answer (the last one before it). It ends once both came.
    WAIT_TAKE,         // a take into the live preset: its values, then its record
    WAIT_LOCK,         // a lock, factory lock or unlock of a slot: its lock, or its summary
    WAIT_RENAME,       // a rename of a slot: its name, or its summary
    WAIT_SAVE,         // a summary pushed into a slot (a save, a paste): its summary
    WAIT_DELETE,       // a delete of slots: each slot's delete, or its summary
    WAIT_LIVE_RECORD,  // the live preset's record the program set (a save, a file take): no answer but the
                       // reply
    // A setting taken in by the processor and applied later: until a meter record shows it.
    WAIT_TIME_SET,
    // Writes the processor answers nothing to: the schedule sent, a new password. Their wait only bounds
    // the time in which a lost link may have lost them; it ends at its bound, silently.
    WAIT_SCHEDULE_SENT,
    WAIT_PASSWORD,
    // Reads: each answer is known by its form. A read replaces nothing.
    WAIT_SCHEDULE,  // a request for the schedule
    WAIT_VERSION,   // a request for the version
    WAIT_METERS,    // a meter request, until a record answers it
    WAIT_KIND_COUNT
};

// The frames by which the processor answers a replacing request, each about one item (a slot; the live
// record has the one item 0). The same frames come as reports of changes made on the processor.
enum tcAnswerForm : int {
    ANSWER_LIVE_RECORD = 0,  // the live preset's record (SETTINGS_INFO_MSG for the live slot)
    ANSWER_SLOT_SUMMARY,     // a slot's summary (PSET_SUM_MSG)
    ANSWER_SLOT_RENAME,      // a slot's name (PSET_RENAME_MSG)
    ANSWER_SLOT_LOCK,        // a slot's lock (PSET_LOCK_MSG)
    ANSWER_SLOT_DELETE,      // a slot emptied (PSET_DELETE_MSG)
    ANSWER_FORM_COUNT
};

// How an owned wait ended (begin_owning).
enum tcWaitEnd : int {
    END_PENDING = 0,  // not yet
    END_ANSWERED,     // its answer came
    END_LAPSED,       // its bound ran out first
    END_LINK_GONE,    // the link went first (lost, made anew, or left)
    END_UNKNOWN,      // no such wait, or its end was released
};

// Items of a kind: the whole kind (every item), or the items listed. An empty list is no item.
struct tsReadItems {
    tcReadKind kind = READ_GLOBALS;
    bool whole = false;
    std::vector<uint16_t> items;

    static tsReadItems all(tcReadKind kind);
    static tsReadItems of(tcReadKind kind, const uint16_t* items, int count);
    static tsReadItems of(tcReadKind kind, std::initializer_list<uint16_t> items);
};

// A wait whose bound ran out, as the record hands it to whoever acts on it.
struct tsLapsedWait {
    tcWaitKind what = WAIT_LOGIN_REPORT;
    int detail = -1;  // the slot a take or a change to slots named first (0 to 79), else -1
    int count = 0;    // the slots a change named
    int attempt = 1;  // a read: 1, or 2 when it was asked anew
    // The state the wait leaves not known: what a replacing request took back, what the login's report
    // did not tell.
    std::vector<tcReadKind> kinds;
    // Its owner tells how it ended (begin_owning): whoever takes it only acts on it.
    bool owned = false;
};

// GUI thread only. The link thread's reports reach it through the protocol's signal adapter as queued calls,
// in the order the link made them, so a mark for a link always comes after the report that opened that link
// and before the one that ended it. Every link state report and every accepted login forget everything:
// what an earlier link (or another processor) told is no longer used.
//
// Every wait has a bound, measured from when its request went (or, for the login's report, from the
// login's acceptance): take_lapsed hands over the waits whose bound ran out, and the caller asks a read
// anew once, renews the link, or tells the user.
class tcReadState : public QObject {
    Q_OBJECT
  public:
    explicit tcReadState(QObject* parent = nullptr);

    // Connects the adapter's link state reports and accepted logins (forget everything) and its reports of
    // state read (mark), queued.
    void listen_to(tcApSignals* adapter);
    // An object that takes the adapter's reports of the data the marks are about (the schedule, the version,
    // the MAC address): when this record takes its queued marks early, as a request goes out, that object's
    // queued reports are taken first, so a mark never announces data the object does not hold yet.
    void keep_ahead(QObject* holder);

    // The steady clock the bounds are measured on (milliseconds), and the bound. Defaults: the system's
    // steady clock and ANSWER_WAIT_MS.
    void set_clock(std::function<int64_t()> now_ms);
    void set_bound_ms(int ms);
    int bound_ms() const { return m_bound_ms; }
    int64_t now_ms() const;

    // Every item of the kind has been read on this link and no request that replaces it is on its way.
    bool is_read(tcReadKind kind) const;
    // This item (an id or a slot) has been read; false for an item the kind does not have.
    bool is_read(tcReadKind kind, uint16_t item) const;

    // A request of the program's whose answer tells the kind (or this item) anew is on its way: what the
    // program holds of it is being replaced (or, for the schedule and the version, asked for), not merely
    // never told. The report after a login is no such request: state it has not told yet was never told on
    // this link.
    bool is_awaited(tcReadKind kind) const;
    bool is_awaited(tcReadKind kind, uint16_t item) const;
    // A wait for (some of) the kind ran out on this link without its answer: what was asked was not told.
    bool is_lapsed(tcReadKind kind) const;
    bool is_lapsed(tcReadKind kind, uint16_t item) const;
    // A wait of this kind is on its way.
    bool waits_for(tcWaitKind what) const;

    // Marks the whole kind read and drops every wait that covers it: for a record in which the processor
    // has told everything (tests) and an answer that proves itself newer than every request of it.
    void mark(tcReadKind kind);
    // The items were told whole: by the processor's report after a login, a report of its own, or an
    // answer. An item a replacing request is on its way for stays unread all the same: what came may be a
    // report made before the processor took the request, and only the end of its answer counts. Items the
    // kind does not have are passed over; a kind without items is told whole by a null list.
    void mark_items(tcReadKind kind, const uint16_t* items, int count);

    // A request of the kind is going out: the state it covers is not read from now until its answer (for
    // a replacing request: the reply to the version request sent right behind it), or until its bound runs
    // out. Marks already on their way from frames taken before the request are taken first. detail: the
    // first slot the request names (a take, a change to slots), for the user's notice. Answers an id for
    // withdraw, or 0 when there is nothing to wait for (a change of no slot).
    uint64_t begin_wait(tcWaitKind what, const std::vector<tsReadItems>& covers = {}, int detail = -1);
    // A read of the schedule or the version that a request already on its way, within its bound, answers
    // (a version request behind a replacing request tells the version as well): the wait joins it, measured
    // from when it went, and true; false when a request must go (none on its way, its wait ran out, or a
    // schedule was sent since it).
    bool join_read(tcWaitKind what);
    // The request did not go: its answer is not awaited (what was read before it is read again).
    void withdraw(uint64_t wait);
    // The version request behind a replacing request did not go: only the bound ends the wait.
    void fence_lost(uint64_t wait);
    // The answers of a kind known by their form came (a meter record answering the newest request, one
    // showing the time setting): its waits end.
    void end_waits(tcWaitKind what);
    // Nobody waits for these answers any more (the dialog that asked was closed): no bound runs out for
    // them. Replacing requests are never dropped.
    void drop_waits(tcWaitKind what);
    // The program sent the processor a schedule: what it held of the schedule is not known any more, and
    // the answer to a request made before counts no more.
    void schedule_changed();

    // Waits whose bound ran out by now, taken out of the record: a replacing request leaves its state not
    // known (its answer may still come and replace it), a read is asked again (the next request of its kind
    // counts as its second attempt) or, on its second attempt, left lapsed, as is what the login's report
    // did not tell; a time setting leaves the clock to what the meter records report.
    std::vector<tsLapsedWait> take_lapsed();
    // When the next bound runs out on the steady clock, or -1 when nothing is waited for.
    int64_t next_bound_ms() const;

    // An accepted login: the processor tells everything it shows after it (device-wide settings, the live
    // preset's values and record, the preset list, the MAC address). Forgets everything first.
    void login_accepted();
    // The kind is no longer read (a request for it goes out anew). Waits already on their way still are.
    void forget(tcReadKind kind);
    // Nothing is read and nothing waited for any more: the link went, came anew or logged in anew, or another
    // device was chosen.
    void forget_all();

    // Counts forget_all: a road that keeps what it took from the processor can tell, by the number it took
    // it under, whether that still belongs to the link of now.
    uint32_t epoch() const { return m_epoch; }

    // What the kind is called in a message: "preset list", "live preset's settings", ...
    static QString kind_text(tcReadKind kind);
    // The requests answered by the version reply sent right behind them.
    static bool fenced(tcWaitKind what);
    // The requests that change what the processor holds: one the link loses before it is known to have
    // been taken is told.
    static bool is_write(tcWaitKind what);
    // A frame of this form about an item answers a wait of that kind.
    static bool answers(tcAnswerForm form, tcWaitKind what);

    // A frame of an answer's own form came (after the marks of what it told): it answers the oldest wait
    // on its way that takes that form for that item and has not had it yet.
    void answer_came(tcAnswerForm form, const uint16_t* items, int count);

    // Requests sent in one go, for one action of the user's (the rows of a lock, the parts of a save): their
    // waits count from one moment, so they run out together and are told once. Nests.
    void begin_batch();
    void end_batch();

    // The waits begun from now until end_owning are the caller's, who tells the user how they end: their
    // bound running out is still handed to take_lapsed (marked owned) and their link going is not counted
    // among the writes lost, but each end is kept for wait_end until released.
    void begin_owning();
    // The waits begun since begin_owning, in the order they began.
    std::vector<uint64_t> end_owning();
    tcWaitEnd wait_end(uint64_t wait) const;
    // The owner tells the user how its writes ended: their ends are kept no longer, and one still on its way
    // stays the owner's, told by no one else when its bound runs out or its link goes.
    void release(const std::vector<uint64_t>& waits);

    // Writes on their way when the link went (forget_all), each as a tsLapsedWait (what, detail, count),
    // taken out: the program tells the user they may not have reached the processor. Owned ones are not
    // among them.
    std::vector<tsLapsedWait> take_lost();
    // The program closes the link itself to read state anew (an answer did not come): the end of this link
    // is its own doing, not a loss. Holds until the next accepted login.
    void note_renewal() { m_renewing = true; }
    bool renewing() const { return m_renewing; }

    // The processor's report after the login of this link has not told this item yet, and its bound has
    // not run out: a change of it made before would be undone by that report, so it waits.
    bool report_owes(tcReadKind kind, uint16_t item) const;
    // Takes the marks the link queued before now, so the questions answer for everything taken in so far.
    // Not under a model lock: the marks' receivers may take it.
    void catch_up();

  signals:
    // Something of the kind was marked read.
    void sig_read(int kind);
    // Something of the kind is no longer read: a request whose answer tells it anew went out.
    void sig_awaited(int kind);
    // A wait for the kind ran out without its answer.
    void sig_lapsed(int kind);
    // Everything was forgotten.
    void sig_forgotten();
    // A wait began: the next bound may have moved.
    void sig_wait_begun();
    // An owned wait ended (wait_end tells how).
    void sig_owned_wait_ended(quint64 wait);
    // The link went with writes on their way: take_lost hands them over.
    void sig_writes_lost();

  public slots:
    // The adapter's report: items as little-endian 16-bit ids or slots; a kind without items is marked
    // whole.
    void slot_state_read(int kind, const QByteArray& items);
    // The adapter's report of an answer's form (tcAnswerForm) about items, as slot_state_read.
    void slot_answer_came(int form, const QByteArray& items);
    void slot_forget_all();
    void slot_login_accepted();

  private:
    struct tsKindBits {
        std::vector<uint8_t> known;       // one per item: told whole on this link, and not taken back since
        std::vector<uint16_t> covered;    // one per item: requests on their way whose answer replaces it
        std::vector<uint8_t> report_due;  // one per item: the login's report of it has not come yet
        std::vector<uint8_t> lapsed;      // one per item: a wait for it ran out
        int count = 0;                    // items read: known and not covered
    };
    struct tsWait {
        uint64_t id = 0;
        tcWaitKind what = WAIT_LOGIN_REPORT;
        std::vector<tsReadItems> covers;
        int detail = -1;
        int count = 0;
        int attempt = 1;
        int64_t sent_ms = 0;
        uint32_t fence = 0;  // the version request behind it (fenced requests); 0: none
        bool fence_answered = false;
        // The items whose frame of the answer's own form has not come yet (fenced requests with a form).
        std::vector<uint16_t> form_due;
        bool owned = false;
        // Owned, and released by its owner while still on its way: its end is kept for no one.
        bool released = false;
    };

    // Calls fn with the index of each item the set names.
    template <typename F>
    void each_item(const tsReadItems& set, F&& fn);
    void cover(const std::vector<tsReadItems>& covers, int step);
    bool read_on_its_way(tcReadKind kind) const;
    void told(tcReadKind kind, const tsReadItems& set);
    // The version reply to a request came: the fenced waits up to it have their reply, and end once their
    // answer came too.
    void version_answered();
    void schedule_answered();
    // Ends the wait when it has what it waits for; true when it did.
    bool end_if_answered(size_t index);
    void end_wait(size_t index, tcWaitEnd how = END_ANSWERED);
    // The link went: every wait ends with it (owned ones told to their owners, writes kept as lost).
    void drop_all_waits();
    // Delivers the marks that the adapter queued for this object before now.
    void take_queued_marks();
    static std::vector<uint16_t> item_list(const QByteArray& items);
    static int item_index(tcReadKind kind, uint16_t item);
    static bool valid(tcReadKind kind) { return kind >= 0 && kind < READ_KIND_COUNT; }
    static bool valid(tcWaitKind what) { return what >= 0 && what < WAIT_KIND_COUNT; }

    std::array<tsKindBits, READ_KIND_COUNT> m_kinds;
    std::vector<tsWait> m_waits;
    uint64_t m_next_wait = 1;
    // The login's report: when the login was accepted, while items of it are due.
    int64_t m_report_since_ms = -1;
    // Version requests sent and replies taken on this link: the n-th reply answers the n-th request; and
    // when each request not answered yet went.
    uint32_t m_version_asked = 0;
    uint32_t m_version_answered = 0;
    std::deque<int64_t> m_version_sent_ms;
    // For every schedule request not answered yet, in order: when it went, and the number of schedules the
    // program had sent then. Its answer counts only when no schedule went since.
    struct tsScheduleAsked {
        int64_t sent_ms;
        uint32_t schedules_sent;
    };
    std::deque<tsScheduleAsked> m_schedule_asked;
    uint32_t m_schedules_sent = 0;
    // A read whose first wait ran out: the next request of its kind is its second attempt.
    std::array<bool, WAIT_KIND_COUNT> m_asked_anew{};
    std::function<int64_t()> m_clock;
    int m_bound_ms;
    QPointer<QObject> m_ahead;
    uint32_t m_epoch = 0;
    // Owned waits: while begin_owning holds, the ids begun; the ends kept for their owners.
    bool m_owning = false;
    std::vector<uint64_t> m_owning_ids;
    std::vector<std::pair<uint64_t, tcWaitEnd>> m_owned_ends;
    // Writes the link lost, for take_lost.
    std::vector<tsLapsedWait> m_lost;
    bool m_renewing = false;
    // An open batch, and when its first request went (-1: none yet).
    int m_batch_depth = 0;
    int64_t m_batch_ms = -1;
};
