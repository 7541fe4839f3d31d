// What the user is told, once, when the processor's answer to a request the program waited on did not come
// within its bound: which answer it was, and what the program did or the user can do about it.
#pragma once

#include <QString>
#include <vector>

#include "core/link/read_state.h"

class QWidget;
class tcMessageBoxRunner;

// The box's title: the action the request belongs to.
QString lapsed_wait_title(const tsLapsedWait& wait);
// The box's text; bound_ms is the wait that ran out (twice for a read asked anew).
QString lapsed_wait_text(const tsLapsedWait& wait, int bound_ms);
// Shows it in an information box over the parent; boxes null: the toolkit's own.
void tell_lapsed_wait(tcMessageBoxRunner* boxes, QWidget* parent, const tsLapsedWait& wait, int bound_ms);

// How the link that lost writes ended.
enum class tcLinkEnd {
    LOST,     // it broke, or the processor closed it
    RENEWED,  // the program closed it to read anew what an answer that did not come left unknown
    LEFT,     // the user went off line or chose another device
};
// The writes (tcReadState::take_lost) a link took with it before the processor was known to have taken
// them: what may not have reached the processor, and what to do. One box, titled by the write when there
// is one, else "Connection".
QString lost_writes_title(const std::vector<tsLapsedWait>& writes);
QString lost_writes_text(const std::vector<tsLapsedWait>& writes, tcLinkEnd how);
// Shows them in a warning box; nothing for none.
void tell_lost_writes(tcMessageBoxRunner* boxes, QWidget* parent, const std::vector<tsLapsedWait>& writes,
                      tcLinkEnd how);
