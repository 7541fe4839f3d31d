/*
 * Keeps, for each kind of processor state, per-item marks of what was told on this link and how
 * many requests on their way will replace it. An item counts as read while it is known and covered
 * by no request. State reports arrive in a slot and go through mark_items to told, which sets
 * items known, while cover raises and lowers the request counts. forget_all empties everything
 * when the link changes or logs in. The count in each kind must follow every change of its bits,
 * because is_read for a whole kind looks at nothing else.
 */
#include "core/link/read_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>

#include "core/link/answer_bounds.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state_parts.h"
#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"

namespace {

// Sizes the per-item vectors, so it must agree with item_index, whose results index them. A kind
// that is not read item by item has the single item 0.
int item_count(tcReadKind kind) {
    switch (kind) {
        case READ_GLOBALS:
            return globals_count();
        case READ_LIVE_VALUES:
            return param_count();
        case READ_PRESET_TABLE:
            return WIRE_PRESET_COUNT;
        default:
            return 1;
    }
}

int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

tsReadItems tsReadItems::all(tcReadKind kind) {
    tsReadItems set;
    set.kind = kind;
    set.whole = true;
    return set;
}

tsReadItems tsReadItems::of(tcReadKind kind, const uint16_t* items, int count) {
    tsReadItems set;
    set.kind = kind;
    // A null list or a count of zero or less leaves the set naming no item, which is not the same
    // as the whole kind.
    if (items && count > 0) set.items.assign(items, items + count);
    return set;
}

tsReadItems tsReadItems::of(tcReadKind kind, std::initializer_list<uint16_t> items) {
    tsReadItems set;
    set.kind = kind;
    set.items.assign(items.begin(), items.end());
    return set;
}

tcReadState::tcReadState(QObject* parent) : QObject(parent), m_clock(&steady_ms), m_bound_ms(ANSWER_WAIT_MS) {
    for (int k = 0; k < READ_KIND_COUNT; ++k) {
        const auto n = static_cast<size_t>(item_count(static_cast<tcReadKind>(k)));
        tsKindBits& bits = m_kinds[static_cast<size_t>(k)];
        bits.known.assign(n, 0);
        bits.covered.assign(n, 0);
        bits.report_due.assign(n, 0);
        bits.lapsed.assign(n, 0);
    }
}

void tcReadState::listen_to(tcApSignals* adapter) {
    if (!adapter) return;
    // All four use the queue, so a login or link report cannot overtake the marks sent before it.
    const auto q = Qt::QueuedConnection;
    connect(adapter, &tcApSignals::sig_state_read, this, &tcReadState::slot_state_read, q);
    connect(adapter, &tcApSignals::sig_answer_came, this, &tcReadState::slot_answer_came, q);
    connect(adapter, &tcApSignals::sig_connect_accepted, this, &tcReadState::slot_login_accepted, q);
    connect(adapter, &tcApSignals::sig_link_state, this, &tcReadState::slot_forget_all, q);
}

void tcReadState::keep_ahead(QObject* holder) { m_ahead = holder; }

void tcReadState::set_clock(std::function<int64_t()> now_ms) {
    // An empty function brings back the system's steady clock, so m_clock can always be called.
    m_clock = now_ms ? std::move(now_ms) : &steady_ms;
}

void tcReadState::set_bound_ms(int ms) { m_bound_ms = std::max(1, ms); }

int64_t tcReadState::now_ms() const { return m_clock(); }

int tcReadState::item_index(tcReadKind kind, uint16_t item) {
    switch (kind) {
        case READ_GLOBALS:
            return globals_index(item);
        case READ_LIVE_VALUES:
            return param_index(item);
        case READ_PRESET_TABLE:
            return item < WIRE_PRESET_COUNT ? item : -1;
        default:
            return item == 0 ? 0 : -1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Questions

bool tcReadState::is_read(tcReadKind kind) const {
    if (!valid(kind)) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return k.count == static_cast<int>(k.known.size());
}

bool tcReadState::is_read(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    if (i < 0) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return is_read_bit(k.known[static_cast<size_t>(i)], k.covered[static_cast<size_t>(i)]);
}

bool tcReadState::read_on_its_way(tcReadKind kind) const {
    // A read replaces nothing, but what it asks for is on its way all the same.
    return (kind == READ_EVENTS && waits_for(WAIT_SCHEDULE)) ||
           (kind == READ_VERSION && waits_for(WAIT_VERSION));
}

bool tcReadState::is_awaited(tcReadKind kind) const {
    if (!valid(kind)) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return std::any_of(k.covered.begin(), k.covered.end(), [](uint16_t c) { return c != 0; }) ||
           read_on_its_way(kind);
}

bool tcReadState::is_awaited(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    // An item the kind does not have is never awaited, even while a read of the kind is on its
    // way.
    return i >= 0 &&
           (m_kinds[static_cast<size_t>(kind)].covered[static_cast<size_t>(i)] != 0 || read_on_its_way(kind));
}

bool tcReadState::is_lapsed(tcReadKind kind) const {
    if (!valid(kind)) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return std::any_of(k.lapsed.begin(), k.lapsed.end(), [](uint8_t l) { return l != 0; });
}

bool tcReadState::is_lapsed(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    return i >= 0 && m_kinds[static_cast<size_t>(kind)].lapsed[static_cast<size_t>(i)] != 0;
}

// ---------------------------------------------------------------------------------------------------------
// Items

void tcReadState::cover(const std::vector<tsReadItems>& covers, int step) {
    // A positive step adds a request and any other takes one away. If two requests cover slot 5,
    // its count goes 0, 1, 2; the end of the first leaves 1 and the slot unread, and only the end
    // of the second brings it back, provided it is known.
    for (const tsReadItems& set : covers) {
        if (!valid(set.kind)) continue;
        tsKindBits& k = m_kinds[static_cast<size_t>(set.kind)];
        bool became_read = false, became_unread = false;
        each_item(set, [&](size_t i) {
            const bool was = is_read_bit(k.known[i], k.covered[i]);
            if (step > 0) {
                // Stopping at the maximum keeps the count from wrapping to 0, which would pass the
                // item off as uncovered.
                if (k.covered[i] < UINT16_MAX) ++k.covered[i];
            } else if (k.covered[i] > 0) {
                --k.covered[i];
            }
            const bool now = is_read_bit(k.known[i], k.covered[i]);
            if (was == now) return;
            k.count += now ? 1 : -1;
            (now ? became_read : became_unread) = true;
        });
        // Announced after the loop, so a receiver that asks back finds bits and count in
        // agreement, and gets one signal for the set instead of one per item.
        if (became_unread) emit sig_awaited(set.kind);
        if (became_read) emit sig_read(set.kind);
    }
}

void tcReadState::told(tcReadKind kind, const tsReadItems& set) {
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    bool became_read = false;
    each_item(set, [&](size_t i) {
        const bool was = is_read_bit(k.known[i], k.covered[i]);
        k.known[i] = 1;
        k.report_due[i] = 0;
        k.lapsed[i] = 0;
        // An item still covered becomes known here without counting as read; cover adds it to the
        // count when the last request over it ends. One that was read already must not be counted
        // twice.
        if (was || !is_read_bit(k.known[i], k.covered[i])) return;
        ++k.count;
        became_read = true;
    });
    if (m_report_since_ms >= 0) {
        // The login's report is over once every item of it has come: nothing of it is waited for then.
        bool due = false;
        for (tcReadKind r : LOGIN_REPORT_KINDS) {
            const tsKindBits& b = m_kinds[static_cast<size_t>(r)];
            due = due || std::any_of(b.report_due.begin(), b.report_due.end(), [](uint8_t d) { return d; });
        }
        if (!due) m_report_since_ms = -1;
    }
    if (became_read) emit sig_read(kind);
}

void tcReadState::mark(tcReadKind kind) {
    if (!valid(kind)) return;
    // Whatever covers the kind no longer does.
    for (tsWait& w : m_waits)
        w.covers.erase(std::remove_if(w.covers.begin(), w.covers.end(),
                                      [kind](const tsReadItems& s) { return s.kind == kind; }),
                       w.covers.end());
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    const bool was = k.count == static_cast<int>(k.known.size());
    // The counts can go to zero only because the waits gave up their covers above; a wait ending
    // later would otherwise count down a newer request's cover.
    k.covered.assign(k.covered.size(), 0);
    k.lapsed.assign(k.lapsed.size(), 0);
    k.report_due.assign(k.report_due.size(), 0);
    k.known.assign(k.known.size(), 1);
    k.count = static_cast<int>(k.known.size());
    // Marked again and again (a record telling its kind each time): only a change is announced.
    if (!was) emit sig_read(kind);
}

void tcReadState::mark_items(tcReadKind kind, const uint16_t* items, int count) {
    if (!valid(kind)) return;
    // With one item there is nothing to name, so the list is ignored.
    if (item_count(kind) == 1) {
        // A reply to a request counted by its order: it answers the oldest one on its way.
        if (kind == READ_VERSION) {
            version_answered();
        } else if (kind == READ_EVENTS) {
            schedule_answered();
        } else {
            told(kind, tsReadItems::all(kind));
        }
        return;
    }
    // A kind read item by item is never told whole by a report that names no item.
    if (!items || count <= 0) return;
    told(kind, tsReadItems::of(kind, items, count));
}

void tcReadState::catch_up() { take_queued_marks(); }

bool tcReadState::report_owes(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    // With no report pending, due bits left set count for nothing.
    return m_report_since_ms >= 0 && i >= 0 &&
           m_kinds[static_cast<size_t>(kind)].report_due[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------------------------------------
// Forgetting

void tcReadState::login_accepted() {
    // Must come first, as it clears the due bits and the start time set below. It also emits
    // sig_forgotten while renewing() still has its old value.
    forget_all();
    // The link of this login is one the program did not close itself.
    m_renewing = false;
    for (tcReadKind kind : LOGIN_REPORT_KINDS) {
        tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
        k.report_due.assign(k.report_due.size(), 1);
    }
    m_report_since_ms = now_ms();
    emit sig_wait_begun();
}

void tcReadState::forget(tcReadKind kind) {
    if (!valid(kind)) return;
    // Marks from frames taken in earlier are applied before the bits are cleared; left in the
    // queue, they would make the kind read again right after.
    take_queued_marks();
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    // covered and report_due stay as they are, so waits still run their course and the login's
    // report is still expected.
    k.known.assign(k.known.size(), 0);
    k.lapsed.assign(k.lapsed.size(), 0);
    k.count = 0;
}

void tcReadState::forget_all() {
    for (auto& k : m_kinds) {
        k.known.assign(k.known.size(), 0);
        k.covered.assign(k.covered.size(), 0);
        k.report_due.assign(k.report_due.size(), 0);
        k.lapsed.assign(k.lapsed.size(), 0);
        k.count = 0;
    }
    drop_all_waits();
    m_report_since_ms = -1;
    // Replies are matched to version requests by order, so both numbers restart together; a
    // leftover from the old link would shift every later pairing.
    m_version_asked = 0;
    m_version_answered = 0;
    m_version_sent_ms.clear();
    m_schedule_asked.clear();
    m_schedules_sent = 0;
    m_asked_anew.fill(false);
    // Advanced before the signal, so receivers already read the new number.
    ++m_epoch;
    emit sig_forgotten();
}

// ---------------------------------------------------------------------------------------------------------
// The adapter's reports

std::vector<uint16_t> tcReadState::item_list(const QByteArray& items) {
    std::vector<uint16_t> list;
    list.reserve(static_cast<size_t>(items.size() / 2));
    // Two bytes make an item and an odd last byte is ignored: 5 bytes give 2 items.
    for (int i = 0; i + 1 < items.size(); i += 2)
        list.push_back(frame_get_u16(reinterpret_cast<const uint8_t*>(items.constData()) + i));
    return list;
}

void tcReadState::slot_state_read(int kind, const QByteArray& items) {
    // The number becomes an array index further on, so one out of range is dropped here.
    if (!valid(static_cast<tcReadKind>(kind))) return;
    const std::vector<uint16_t> list = item_list(items);
    // An empty array becomes a null list: it marks a kind without items whole and leaves an
    // itemised kind unchanged.
    mark_items(static_cast<tcReadKind>(kind), list.empty() ? nullptr : list.data(),
               static_cast<int>(list.size()));
}

void tcReadState::slot_answer_came(int form, const QByteArray& items) {
    const std::vector<uint16_t> list = item_list(items);
    answer_came(static_cast<tcAnswerForm>(form), list.data(), static_cast<int>(list.size()));
}

void tcReadState::slot_forget_all() { forget_all(); }

void tcReadState::slot_login_accepted() { login_accepted(); }

// Phrases without an article, to be set into a message; a value outside the kinds gives an empty
// string.
QString tcReadState::kind_text(tcReadKind kind) {
    switch (kind) {
        case READ_GLOBALS:
            return QStringLiteral("device-wide settings");
        case READ_LIVE_VALUES:
            return QStringLiteral("live preset's settings");
        case READ_LIVE_RECORD:
            return QStringLiteral("live preset's name and checksums");
        case READ_PRESET_TABLE:
            return QStringLiteral("preset list");
        case READ_EVENTS:
            return QStringLiteral("schedule");
        case READ_CLOCK:
            return QStringLiteral("clock");
        case READ_MAC:
            return QStringLiteral("MAC address");
        case READ_VERSION:
            return QStringLiteral("version");
        default:
            return QString();
    }
}
