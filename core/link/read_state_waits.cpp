// The waits of the record of what was read: each request the program waits on, with the time it went, what
// its answer replaces, how its answer is known (its own form, the version reply behind it), its bound, and
// what becomes of it when the bound runs out or the link goes.
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

#include "core/link/read_state.h"
#include "core/link/read_state_parts.h"
#include "core/link/wire_codec.h"

// ---------------------------------------------------------------------------------------------------------
// What a wait is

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

bool tcReadState::is_write(tcWaitKind what) {
    return fenced(what) || what == WAIT_TIME_SET || what == WAIT_SCHEDULE_SENT || what == WAIT_PASSWORD;
}

bool tcReadState::answers(tcAnswerForm form, tcWaitKind what) {
    switch (what) {
        case WAIT_TAKE:
            // The values come first and the record last: a report of some values alone is no answer.
            return form == ANSWER_LIVE_RECORD;
        case WAIT_LOCK:
            return form == ANSWER_SLOT_LOCK || form == ANSWER_SLOT_SUMMARY;
        case WAIT_RENAME:
            return form == ANSWER_SLOT_RENAME || form == ANSWER_SLOT_SUMMARY;
        case WAIT_SAVE:
            return form == ANSWER_SLOT_SUMMARY;
        case WAIT_DELETE:
            // A slot the processor would not empty (locked) is answered by its summary as it stands.
            return form == ANSWER_SLOT_DELETE || form == ANSWER_SLOT_SUMMARY;
        default:
            return false;
    }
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
// Beginning and ending

void tcReadState::take_queued_marks() {
    // Only this object's queued calls: the adapter's marks, logins and link reports, in their order; and
    // before them, those of the object that holds the data they mark, which the link reported first.
    if (m_ahead) QCoreApplication::sendPostedEvents(m_ahead, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

uint64_t tcReadState::begin_wait(tcWaitKind what, const std::vector<tsReadItems>& covers, int detail) {
    if (!valid(what) || what == WAIT_LOGIN_REPORT) return 0;
    // Frames taken in before the request goes are no answer to it: they are marked first.
    take_queued_marks();
    tsWait w;
    w.what = what;
    w.detail = detail;
    for (const tsReadItems& set : covers) {
        if (!valid(set.kind) || (!set.whole && set.items.empty())) continue;
        w.covers.push_back(set);
        if (set.kind == READ_PRESET_TABLE) {
            w.count += set.whole ? WIRE_PRESET_COUNT : int(set.items.size());
            // A change to slots is answered slot by slot.
            if (what != WAIT_TAKE && what != WAIT_LIVE_RECORD) {
                if (set.whole)
                    for (uint16_t s = 0; s < WIRE_PRESET_COUNT; ++s) w.form_due.push_back(s);
                else
                    w.form_due.insert(w.form_due.end(), set.items.begin(), set.items.end());
            }
        }
    }
    // A replacing request that names nothing replaces nothing: there is no answer to wait for.
    if (fenced(what) && w.covers.empty()) return 0;
    // A take ends with the live preset's record.
    if (what == WAIT_TAKE) w.form_due.push_back(0);
    if (m_asked_anew[static_cast<size_t>(what)]) {
        w.attempt = 2;
        m_asked_anew[static_cast<size_t>(what)] = false;
    }
    // The version request that follows a replacing request, or that reads the version, is counted here:
    // the n-th version reply answers the n-th request.
    w.sent_ms = now_ms();
    if (m_batch_depth > 0) {
        if (m_batch_ms < 0) m_batch_ms = w.sent_ms;
        w.sent_ms = m_batch_ms;
    }
    if (fenced(what) || what == WAIT_VERSION) {
        w.fence = ++m_version_asked;
        m_version_sent_ms.push_back(w.sent_ms);
    }
    if (what == WAIT_SCHEDULE) m_schedule_asked.push_back({w.sent_ms, m_schedules_sent});
    w.id = m_next_wait++;
    if (m_owning) {
        w.owned = true;
        m_owning_ids.push_back(w.id);
    }
    m_waits.push_back(w);
    cover(w.covers, +1);
    if (what == WAIT_METERS || what == WAIT_TIME_SET) {
        // A new meter request makes the earlier ones void: the receiver keeps only records answering it,
        // and they answer the earlier ones too. A new time setting replaces the one before: the processor
        // takes them in order, and a record can only show the last; the earlier one is not lost, it is
        // superseded. (Ended after the new one covers what they covered, so nothing reads as read between.)
        for (size_t n = m_waits.size() - 1; n-- > 0;)
            if (m_waits[n].what == what) end_wait(n);
    }
    emit sig_wait_begun();
    return w.id;
}

bool tcReadState::join_read(tcWaitKind what) {
    if (what != WAIT_SCHEDULE && what != WAIT_VERSION) return false;
    take_queued_marks();
    // A read asked anew after its wait ran out goes out again.
    if (m_asked_anew[static_cast<size_t>(what)]) return false;
    int64_t since = -1;
    // Only a version request still unanswered: a reply already taken told nothing newer than itself.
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

void tcReadState::end_wait(size_t index, tcWaitEnd how) {
    const tsWait w = m_waits[index];
    m_waits.erase(m_waits.begin() + static_cast<std::ptrdiff_t>(index));
    cover(w.covers, -1);
    if (!w.owned || w.released) return;
    m_owned_ends.emplace_back(w.id, how);
    emit sig_owned_wait_ended(w.id);
}

bool tcReadState::end_if_answered(size_t index) {
    const tsWait& w = m_waits[index];
    // Both the answer's own frames and the reply behind the request: whichever came later ends it. The
    // reply alone never does where the answer has a form of its own, and a frame of that form alone could
    // be a report made before the processor took the request.
    if (!fenced(w.what) || !w.fence_answered || !w.form_due.empty()) return false;
    end_wait(index, END_ANSWERED);
    return true;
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
        // Nothing went: its owner has no wait to follow.
        m_owning_ids.erase(std::remove(m_owning_ids.begin(), m_owning_ids.end(), wait), m_owning_ids.end());
        m_waits[n].owned = false;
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

// ---------------------------------------------------------------------------------------------------------
// Answers

void tcReadState::version_answered() {
    // A reply with no request on its way (one sent twice, or unasked) answers nothing, though it tells the
    // version.
    if (m_version_answered < m_version_asked) {
        ++m_version_answered;
        m_version_sent_ms.pop_front();
        for (size_t n = m_waits.size(); n-- > 0;) {
            tsWait& w = m_waits[n];
            // Every version reply tells the version, whichever request it answers.
            if (w.what == WAIT_VERSION) {
                end_wait(n);
                continue;
            }
            if (!fenced(w.what) || w.fence == 0 || w.fence > m_version_answered) continue;
            w.fence_answered = true;
            end_if_answered(n);
        }
    }
    told(READ_VERSION, tsReadItems::all(READ_VERSION));
}

void tcReadState::answer_came(tcAnswerForm form, const uint16_t* items, int count) {
    if (form < 0 || form >= ANSWER_FORM_COUNT || !items) return;
    for (int i = 0; i < count; ++i) {
        // The oldest wait still owed that frame takes it: the processor carries requests of one kind out in
        // the order they came, and a later one's answer cannot come before the earlier one's.
        for (size_t n = 0; n < m_waits.size(); ++n) {
            tsWait& w = m_waits[n];
            if (!answers(form, w.what)) continue;
            const auto due = std::find(w.form_due.begin(), w.form_due.end(), items[i]);
            if (due == w.form_due.end()) continue;
            w.form_due.erase(due);
            end_if_answered(n);
            break;
        }
    }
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

// ---------------------------------------------------------------------------------------------------------
// Bounds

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
        // A write with no answer of any kind counts as taken once the link kept it for the bound.
        if (w.what == WAIT_SCHEDULE_SENT || w.what == WAIT_PASSWORD) {
            end_wait(n);
            continue;
        }
        tsLapsedWait l;
        l.what = w.what;
        l.detail = w.detail;
        l.count = w.count;
        l.attempt = w.attempt;
        l.owned = w.owned;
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
        end_wait(n, END_LAPSED);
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
// Owners and losses

void tcReadState::begin_batch() {
    if (m_batch_depth++ == 0) m_batch_ms = -1;
}

void tcReadState::end_batch() {
    if (m_batch_depth > 0) --m_batch_depth;
}

void tcReadState::begin_owning() {
    m_owning = true;
    m_owning_ids.clear();
}

std::vector<uint64_t> tcReadState::end_owning() {
    m_owning = false;
    std::vector<uint64_t> ids;
    ids.swap(m_owning_ids);
    return ids;
}

tcWaitEnd tcReadState::wait_end(uint64_t wait) const {
    for (const tsWait& w : m_waits)
        if (w.id == wait) return END_PENDING;
    for (const auto& [id, how] : m_owned_ends)
        if (id == wait) return how;
    return END_UNKNOWN;
}

void tcReadState::release(const std::vector<uint64_t>& waits) {
    m_owned_ends.erase(std::remove_if(m_owned_ends.begin(), m_owned_ends.end(),
                                      [&waits](const std::pair<uint64_t, tcWaitEnd>& e) {
                                          return std::find(waits.begin(), waits.end(), e.first) !=
                                                 waits.end();
                                      }),
                       m_owned_ends.end());
    // A wait still on its way stays its owner's: the owner tells it with the rest of what it sent (it saw
    // the link gone before this record took the link's report, or another wait of the same send ran out),
    // and the watch or the writes lost would tell it a second time.
    for (tsWait& w : m_waits)
        if (std::find(waits.begin(), waits.end(), w.id) != waits.end()) w.released = true;
}

std::vector<tsLapsedWait> tcReadState::take_lost() {
    std::vector<tsLapsedWait> lost;
    lost.swap(m_lost);
    return lost;
}

void tcReadState::drop_all_waits() {
    // The link went: no answer to what went on it will come on the next one. A write still unanswered may
    // not have reached the processor; its owner, or the watch, tells so.
    std::vector<tsWait> waits;
    waits.swap(m_waits);
    bool lost = false;
    for (const tsWait& w : waits) {
        if (w.owned) {
            if (w.released) continue;
            m_owned_ends.emplace_back(w.id, END_LINK_GONE);
            emit sig_owned_wait_ended(w.id);
        } else if (is_write(w.what)) {
            tsLapsedWait l;
            l.what = w.what;
            l.detail = w.detail;
            l.count = w.count;
            m_lost.push_back(l);
            lost = true;
        }
    }
    if (lost) emit sig_writes_lost();
}
