// Records of what has been read from the processor, as tests without a link need them: everything read (a
// processor that has told its whole state), or nothing.
#pragma once

#include "core/link/read_state.h"

// A processor that has told everything it keeps, on this link.
inline void mark_everything_read(tcReadState& state) {
    for (int kind = 0; kind < READ_KIND_COUNT; ++kind) state.mark(static_cast<tcReadKind>(kind));
}

// A record in which everything is read from the start.
class tcEverythingRead : public tcReadState {
  public:
    tcEverythingRead() { mark_everything_read(*this); }
};
