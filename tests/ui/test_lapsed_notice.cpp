// The words of the notice of an answer that did not come within its bound: which presets a change to slots
// named, as the user numbers them, and how long a read asked twice was waited for.
#include <gtest/gtest.h>

#include "core/link/answer_bounds.h"
#include "tests/support/qt_printers.h"
#include "ui/lapsed_notice.h"

namespace {

tsLapsedWait change_to_slots(tcWaitKind what, int first_slot, int count) {
    tsLapsedWait wait;
    wait.what = what;
    wait.detail = first_slot;
    wait.count = count;
    wait.kinds = {READ_PRESET_TABLE};
    return wait;
}

// The slots as the library numbers them, from 1: one preset by itself, several as the range they span.
TEST(LapsedNotice, AChangeToSlotsNamesThePresetsFromOne) {
    const struct {
        const char* name;
        tsLapsedWait wait;
        QString presets;
    } cases[] = {
        {"a lock of one slot", change_to_slots(WAIT_LOCK, 28, 1), QStringLiteral("preset 29")},
        {"a rename of the first slot", change_to_slots(WAIT_RENAME, 0, 1), QStringLiteral("preset 1")},
        {"a delete of three slots", change_to_slots(WAIT_DELETE, 28, 3), QStringLiteral("presets 29 to 31")},
        {"a delete of the last two", change_to_slots(WAIT_DELETE, 78, 2), QStringLiteral("presets 79 to 80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lapsed_wait_title(c.wait), QStringLiteral("Preset Library"));
        EXPECT_EQ(
            lapsed_wait_text(c.wait, ANSWER_WAIT_MS),
            QStringLiteral("The KR770HD did not answer the change made to %1 within 15 seconds, so what "
                           "it holds there is not known.\nThe link is made anew to read the preset list "
                           "again.")
                .arg(c.presets));
    }
}

// The meters are told once their request was asked anew and that ran out too: two bounds in all.
TEST(LapsedNotice, TheMetersAskedTwiceAreToldWithBothBounds) {
    tsLapsedWait wait;
    wait.what = WAIT_METERS;
    wait.attempt = 2;
    EXPECT_EQ(lapsed_wait_title(wait), QStringLiteral("Meters"));
    EXPECT_EQ(
        lapsed_wait_text(wait, ANSWER_WAIT_MS),
        QStringLiteral("No meter records came from the KR770HD in answer to the meter request, asked "
                       "twice in 30 seconds: the meters and the KR770HD's clock are not shown.\nA firewall "
                       "may hold back the meter datagrams; the TCP meters option on the System page "
                       "brings them over the link instead."));
}

}  // namespace
