// What the user is told, once, when the processor's answer to a request the program waited on did not come
// within its bound: which answer it was, and what the program did or the user can do about it.
#pragma once

#include <QString>

#include "core/link/read_state.h"

class QWidget;
class tcMessageBoxRunner;

// The box's title: the action the request belongs to.
QString lapsed_wait_title(const tsLapsedWait& wait);
// The box's text; bound_ms is the wait that ran out (twice for a read asked anew).
QString lapsed_wait_text(const tsLapsedWait& wait, int bound_ms);
// Shows it in an information box over the parent; boxes null: the toolkit's own.
void tell_lapsed_wait(tcMessageBoxRunner* boxes, QWidget* parent, const tsLapsedWait& wait, int bound_ms);
