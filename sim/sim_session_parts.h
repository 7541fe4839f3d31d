// What the session's files share and no one outside them uses: the walk over every parameter id and the
// slowing of one answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/model/param_dict.h"
#include "sim/sim_session.h"

// The live parameter the front panel turns before a take (panel-before-take): the analog input gain, which a
// take with Follow I/O off leaves as it is.
constexpr uint16_t PANEL_GAIN_ID = 0x1001;

inline std::vector<uint16_t> all_param_ids() {
    std::vector<uint16_t> ids;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) ids.push_back(id);
    return ids;
}

// For the life of the object, the frames the session puts are held back for the slowing fault's time (its
// number; none: until released), when that fault is on, or for the time given, and what the session sends
// after them waits behind them.
class tcSlowAnswer {
  public:
    tcSlowAnswer(tcSimSession& session, tcSimFault fault)
        : tcSlowAnswer(session, session.m_faults.on(fault), session.m_faults.param(fault)) {}
    // Held for ms (0: until released).
    tcSlowAnswer(tcSimSession& session, int ms) : tcSlowAnswer(session, true, ms) {}
    ~tcSlowAnswer() {
        m_session.m_slowing = m_was_slowing;
        m_session.m_slow_ms = m_previous;
    }
    tcSlowAnswer(const tcSlowAnswer&) = delete;
    tcSlowAnswer& operator=(const tcSlowAnswer&) = delete;

  private:
    tcSlowAnswer(tcSimSession& session, bool slow, int ms)
        : m_session(session), m_was_slowing(session.m_slowing), m_previous(session.m_slow_ms) {
        if (slow) {
            session.m_slowing = true;
            session.m_slow_ms = std::max(0, ms);
            session.m_answer = ++session.m_answers;
        }
    }

    tcSimSession& m_session;
    bool m_was_slowing;
    int m_previous;
};
