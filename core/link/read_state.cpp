#include "core/link/read_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>

#include "core/link/answer_bounds.h"
#include "core/link/ap_signals.h"
#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"

namespace {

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

// The kinds the processor tells after an accepted login, unasked.
constexpr tcReadKind LOGIN_REPORT_KINDS[] = {READ_GLOBALS, READ_LIVE_VALUES, READ_LIVE_RECORD,
                                             READ_PRESET_TABLE, READ_MAC};

int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool is_read_bit(uint8_t known, uint16_t covered) { return known != 0 && covered == 0; }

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
    const auto q = Qt::QueuedConnection;
    connect(adapter, &tcApSignals::sig_state_read, this, &tcReadState::slot_state_read, q);
    connect(adapter, &tcApSignals::sig_connect_accepted, this, &tcReadState::slot_login_accepted, q);
    connect(adapter, &tcApSignals::sig_link_state, this, &tcReadState::slot_forget_all, q);
}

void tcReadState::keep_ahead(QObject* holder) { m_ahead = holder; }

void tcReadState::set_clock(std::function<int64_t()> now_ms) {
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

bool tcReadState::fenced(tcWaitKind what) {
    switch (what) {
        case WAIT_TAKE:
        case WAIT_LOCK:
        case WAIT_RENAME:
        case WAIT_SAVE:
        case WAIT_DELETE:
        case WAIT_LIVE_RECORD:
            return true;
        default:
            return false;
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

bool tcReadState::waits_for(tcWaitKind what) const {
    return std::any_of(m_waits.begin(), m_waits.end(), [what](const tsWait& w) { return w.what == what; });
}

int64_t tcReadState::next_bound_ms() const {
    int64_t next = -1;
    const auto take = [&next](int64_t t) {
        if (next < 0 || t < next) next = t;
    };
    for (const tsWait& w : m_waits) take(w.sent_ms + m_bound_ms);
    if (m_report_since_ms >= 0) take(m_report_since_ms + m_bound_ms);
    return next;
}

// ---------------------------------------------------------------------------------------------------------
// Items

template <typename F>
void tcReadState::each_item(const tsReadItems& set, F&& fn) {
    if (!valid(set.kind)) return;
    const size_t n = m_kinds[static_cast<size_t>(set.kind)].known.size();
    if (set.whole) {
        for (size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    // Only the items listed: an empty list names none.
    for (uint16_t item : set.items) {
        const int i = item_index(set.kind, item);
        if (i >= 0) fn(static_cast<size_t>(i));
    }
}

void tcReadState::cover(const std::vector<tsReadItems>& covers, int step) {
    for (const tsReadItems& set : covers) {
        if (!valid(set.kind)) continue;
        tsKindBits& k = m_kinds[static_cast<size_t>(set.kind)];
        bool became_read = false, became_unread = false;
        each_item(set, [&](size_t i) {
            const bool was = is_read_bit(k.known[i], k.covered[i]);
            if (step > 0) {
                if (k.covered[i] < UINT16_MAX) ++k.covered[i];
            } else if (k.covered[i] > 0) {
                --k.covered[i];
            }
            const bool now = is_read_bit(k.known[i], k.covered[i]);
            if (was == now) return;
            k.count += now ? 1 : -1;
            (now ? became_read : became_unread) = true;
        });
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

// ---------------------------------------------------------------------------------------------------------
// Waits

void tcReadState::take_queued_marks() {
    // Only this object's queued calls: the adapter's marks, logins and link reports, in their order; and
    // before them, those of the object that holds the data they mark, which the link reported first.
    if (m_ahead) QCoreApplication::sendPostedEvents(m_ahead, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

uint64_t tcReadState::begin_wait(tcWaitKind what, const std::vector<tsReadItems>& covers, int detail) {
    if (!valid(what) || what == WAIT_LOGIN_REPORT) return 0;
    take_queued_marks();
    tsWait w;
    w.what = what;
    w.detail = detail;
    for (const tsReadItems& set : covers) {
        if (!valid(set.kind) || (!set.whole && set.items.empty())) continue;
        w.covers.push_back(set);
        if (set.kind == READ_PRESET_TABLE) w.count += set.whole ? WIRE_PRESET_COUNT : int(set.items.size());
    }
    // A replacing request that names nothing replaces nothing: there is no answer to wait for.
    if (fenced(what) && w.covers.empty()) return 0;
    if (m_asked_anew[static_cast<size_t>(what)]) {
        w.attempt = 2;
        m_asked_anew[static_cast<size_t>(what)] = false;
    }
    if (what == WAIT_METERS) {
        // A new meter request makes the earlier ones void: the receiver keeps only records answering it.
        m_waits.erase(std::remove_if(m_waits.begin(), m_waits.end(),
                                     [](const tsWait& x) { return x.what == WAIT_METERS; }),
                      m_waits.end());
    }
    // The version request that follows a replacing request, or that reads the version, is counted here:
    // the n-th version reply answers the n-th request.
    w.sent_ms = now_ms();
    if (fenced(what) || what == WAIT_VERSION) {
        w.fence = ++m_version_asked;
        m_version_sent_ms.push_back(w.sent_ms);
    }
    if (what == WAIT_SCHEDULE) m_schedule_asked.push_back({w.sent_ms, m_schedules_sent});
    w.id = m_next_wait++;
    m_waits.push_back(w);
    cover(w.covers, +1);
    emit sig_wait_begun();
    return w.id;
}

bool tcReadState::join_read(tcWaitKind what) {
    if (what != WAIT_SCHEDULE && what != WAIT_VERSION) return false;
    take_queued_marks();
    // A read asked anew after its wait ran out goes out again.
    if (m_asked_anew[static_cast<size_t>(what)]) return false;
    int64_t since = -1;
    if (what == WAIT_VERSION && !m_version_sent_ms.empty()) since = m_version_sent_ms.back();
    // A schedule request answers a new read only while no schedule went since it.
    if (what == WAIT_SCHEDULE && !m_schedule_asked.empty() &&
        m_schedule_asked.back().schedules_sent == m_schedules_sent)
        since = m_schedule_asked.back().sent_ms;
    if (since < 0 || now_ms() - since >= m_bound_ms) return false;
    tsWait w;
    w.what = what;
    w.id = m_next_wait++;
    w.sent_ms = since;
    m_waits.push_back(w);
    emit sig_wait_begun();
    return true;
}

void tcReadState::end_wait(size_t index) {
    const tsWait w = m_waits[index];
    m_waits.erase(m_waits.begin() + static_cast<std::ptrdiff_t>(index));
    cover(w.covers, -1);
}

void tcReadState::withdraw(uint64_t wait) {
    for (size_t n = 0; n < m_waits.size(); ++n) {
        const tsWait& w = m_waits[n];
        if (w.id != wait) continue;
        // The request was the last one counted (it is withdrawn in the call that made it).
        if (w.fence != 0 && w.fence == m_version_asked) {
            --m_version_asked;
            m_version_sent_ms.pop_back();
        }
        if (w.what == WAIT_SCHEDULE && !m_schedule_asked.empty()) m_schedule_asked.pop_back();
        end_wait(n);
        return;
    }
}

void tcReadState::fence_lost(uint64_t wait) {
    for (tsWait& w : m_waits) {
        if (w.id != wait || w.fence == 0) continue;
        if (w.fence == m_version_asked) {
            --m_version_asked;
            m_version_sent_ms.pop_back();
        }
        w.fence = 0;
        return;
    }
}

void tcReadState::end_waits(tcWaitKind what) {
    for (size_t n = m_waits.size(); n-- > 0;)
        if (m_waits[n].what == what) end_wait(n);
}

void tcReadState::drop_waits(tcWaitKind what) {
    if (what != WAIT_SCHEDULE && what != WAIT_VERSION && what != WAIT_METERS) return;
    end_waits(what);
    m_asked_anew[static_cast<size_t>(what)] = false;
}

void tcReadState::version_answered() {
    // A reply with no request on its way (none of this link's) answers nothing, though it tells the version.
    if (m_version_answered < m_version_asked) {
        ++m_version_answered;
        m_version_sent_ms.pop_front();
    }
    for (size_t n = m_waits.size(); n-- > 0;) {
        const tsWait& w = m_waits[n];
        // Every version reply tells the version, whichever request it answers.
        const bool ends =
            w.what == WAIT_VERSION || (fenced(w.what) && w.fence != 0 && w.fence <= m_version_answered);
        if (ends) end_wait(n);
    }
    told(READ_VERSION, tsReadItems::all(READ_VERSION));
}

void tcReadState::schedule_answered() {
    bool counts = true;
    if (!m_schedule_asked.empty()) {
        // Made before the processor took a schedule the program sent since: not what it holds now.
        counts = m_schedule_asked.front().schedules_sent == m_schedules_sent;
        m_schedule_asked.pop_front();
    }
    if (!counts) return;
    end_waits(WAIT_SCHEDULE);
    told(READ_EVENTS, tsReadItems::all(READ_EVENTS));
}

void tcReadState::schedule_changed() {
    ++m_schedules_sent;
    forget(READ_EVENTS);
}

std::vector<tsLapsedWait> tcReadState::take_lapsed() {
    std::vector<tsLapsedWait> out;
    const int64_t now = now_ms();
    std::vector<tcReadKind> lapsed_kinds;
    for (size_t n = 0; n < m_waits.size();) {
        const tsWait w = m_waits[n];
        if (now - w.sent_ms < m_bound_ms) {
            ++n;
            continue;
        }
        tsLapsedWait l;
        l.what = w.what;
        l.detail = w.detail;
        l.count = w.count;
        l.attempt = w.attempt;
        if (fenced(w.what)) {
            // Its answer may still come and replace what the program holds: that is not known any more.
            for (const tsReadItems& set : w.covers) {
                tsKindBits& k = m_kinds[static_cast<size_t>(set.kind)];
                each_item(set, [&k](size_t i) {
                    if (is_read_bit(k.known[i], k.covered[i])) --k.count;
                    k.known[i] = 0;
                    k.lapsed[i] = 1;
                });
                if (std::find(l.kinds.begin(), l.kinds.end(), set.kind) == l.kinds.end())
                    l.kinds.push_back(set.kind);
            }
        } else if (w.what == WAIT_SCHEDULE || w.what == WAIT_VERSION || w.what == WAIT_METERS) {
            if (w.attempt == 1) {
                m_asked_anew[static_cast<size_t>(w.what)] = true;
            } else if (w.what != WAIT_METERS) {
                const tcReadKind kind = w.what == WAIT_SCHEDULE ? READ_EVENTS : READ_VERSION;
                m_kinds[static_cast<size_t>(kind)].lapsed.assign(1, 1);
                l.kinds.push_back(kind);
            }
        }
        for (tcReadKind kind : l.kinds)
            if (std::find(lapsed_kinds.begin(), lapsed_kinds.end(), kind) == lapsed_kinds.end())
                lapsed_kinds.push_back(kind);
        end_wait(n);
        out.push_back(l);
    }
    if (m_report_since_ms >= 0 && now - m_report_since_ms >= m_bound_ms) {
        tsLapsedWait l;
        for (tcReadKind kind : LOGIN_REPORT_KINDS) {
            tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
            bool due = false;
            for (size_t i = 0; i < k.report_due.size(); ++i) {
                if (k.report_due[i] == 0) continue;
                k.report_due[i] = 0;
                k.lapsed[i] = 1;
                due = true;
            }
            if (!due) continue;
            l.kinds.push_back(kind);
            if (std::find(lapsed_kinds.begin(), lapsed_kinds.end(), kind) == lapsed_kinds.end())
                lapsed_kinds.push_back(kind);
        }
        m_report_since_ms = -1;
        if (!l.kinds.empty()) out.push_back(l);
    }
    for (tcReadKind kind : lapsed_kinds) emit sig_lapsed(kind);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Forgetting

void tcReadState::login_accepted() {
    forget_all();
    for (tcReadKind kind : LOGIN_REPORT_KINDS) {
        tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
        k.report_due.assign(k.report_due.size(), 1);
    }
    m_report_since_ms = now_ms();
    emit sig_wait_begun();
}

void tcReadState::forget(tcReadKind kind) {
    if (!valid(kind)) return;
    take_queued_marks();
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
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
    m_waits.clear();
    m_report_since_ms = -1;
    m_version_asked = 0;
    m_version_answered = 0;
    m_version_sent_ms.clear();
    m_schedule_asked.clear();
    m_schedules_sent = 0;
    m_asked_anew.fill(false);
    ++m_epoch;
    emit sig_forgotten();
}

// ---------------------------------------------------------------------------------------------------------
// The adapter's reports

std::vector<uint16_t> tcReadState::item_list(const QByteArray& items) {
    std::vector<uint16_t> list;
    list.reserve(static_cast<size_t>(items.size() / 2));
    for (int i = 0; i + 1 < items.size(); i += 2)
        list.push_back(frame_get_u16(reinterpret_cast<const uint8_t*>(items.constData()) + i));
    return list;
}

void tcReadState::slot_state_read(int kind, const QByteArray& items) {
    if (!valid(static_cast<tcReadKind>(kind))) return;
    const std::vector<uint16_t> list = item_list(items);
    mark_items(static_cast<tcReadKind>(kind), list.empty() ? nullptr : list.data(),
               static_cast<int>(list.size()));
}

void tcReadState::slot_forget_all() { forget_all(); }

void tcReadState::slot_login_accepted() { login_accepted(); }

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
