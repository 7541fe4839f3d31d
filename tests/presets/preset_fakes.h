// Stand-ins for the preset tests: the protocol object whose socket is replaced (tests/support/fake_iface.h),
// the preset samples and frame helpers (tests/support/preset_samples.h), the window seams' stand-ins and
// short transfer waits.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>

#include "presets/transfer_wait.h"
#include "tests/support/fake_iface.h"
#include "tests/support/preset_samples.h"
#include "tests/support/ui_fakes.h"

namespace preset_test {

// Transfer waits short enough that no test waits long, long enough that a slow sanitiser build still
// answers in time; the link is looked at every 20 ms.
inline tsTransferTimings short_timings(int timeout_ms = 3000) {
    tsTransferTimings t;
    t.answer_timeout_ms = timeout_ms;
    t.link_check_ms = 20;
    return t;
}

inline void deliver(tcApIface& iface, const Bytes& frame) {
    iface.on_frame(frame.data(), static_cast<int>(frame.size()));
}

}  // namespace preset_test
