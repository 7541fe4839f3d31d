/*
 * Puts into words two kinds of trouble with requests: an answer that did not come within its
 * bound, and writes whose link ended before they were confirmed. For each, a title and a text are
 * chosen from the wait's kind and handed to the message box runner. The code only tells: where a
 * text says that the link is made anew, the caller must be the one that does it. A new kind of
 * wait needs its case in each switch that can meet it, since the defaults give general words or
 * none.
 */
#include "ui/lapsed_notice.h"

#include <QStringList>

#include "ui/message_box_runner.h"

namespace {

// Rounds up, so that a short bound is never told as 0 seconds: 1 to 1000 ms give "1", 2500 ms
// gives "3".
QString seconds(int bound_ms) { return QString::number((bound_ms + 999) / 1000); }

// "preset 51", "presets 51 to 53"
QString slots_text(const tsLapsedWait& wait) {
    // The slot in detail counts from 0 while the user's presets count from 1. With detail 50, a
    // count of 1 gives 51; a count of 3 ends at 50 + 3 = 53, the last slot touched. A count of 0
    // reads as one preset.
    if (wait.count <= 1) return QStringLiteral("preset %1").arg(wait.detail + 1);
    return QStringLiteral("presets %1 to %2").arg(wait.detail + 1).arg(wait.detail + wait.count);
}

// Joins the names as a sentence would: "a", "a and b", "a, b and c". No kinds give an empty
// string, and the early return keeps takeLast from being called on an empty list.
QString kinds_text(const std::vector<tcReadKind>& kinds) {
    QStringList names;
    for (tcReadKind kind : kinds) names << tcReadState::kind_text(kind);
    if (names.size() <= 1) return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// What a write was, as the user made it.
QString write_text(const tsLapsedWait& wait) {
    switch (wait.what) {
        case WAIT_TAKE:
            return QStringLiteral("the take of preset %1").arg(wait.detail + 1);
        case WAIT_LOCK:
            return QStringLiteral("the lock or unlock of %1").arg(slots_text(wait));
        case WAIT_RENAME:
            return QStringLiteral("the rename of %1").arg(slots_text(wait));
        case WAIT_SAVE:
            return QStringLiteral("the preset saved into %1").arg(slots_text(wait));
        case WAIT_DELETE:
            return QStringLiteral("the delete of %1").arg(slots_text(wait));
        case WAIT_LIVE_RECORD:
            return QStringLiteral("the live preset's new name and checksums");
        case WAIT_TIME_SET:
            return QStringLiteral("the clock setting");
        case WAIT_SCHEDULE_SENT:
            return QStringLiteral("the schedule sent");
        case WAIT_PASSWORD:
            return QStringLiteral("the new password");
        // Waits for something to be read, such as WAIT_METERS, have no words here: callers must
        // pass writes only.
        default:
            return QString();
    }
}

// What to do about a write that may not have arrived.
QString write_advice(const tsLapsedWait& wait) {
    // Writes that are checked in the same way share one text word for word; lost_writes_text
    // relies on that to print it once.
    switch (wait.what) {
        case WAIT_TAKE:
        case WAIT_LIVE_RECORD:
            return QStringLiteral(
                "The live preset is read anew on the next link: take or save it again if "
                "it is not what you chose.");
        case WAIT_LOCK:
        case WAIT_RENAME:
        case WAIT_SAVE:
        case WAIT_DELETE:
            return QStringLiteral(
                "The preset list is read anew on the next link: check the preset there, "
                "and make the change again if it did not arrive.");
        case WAIT_TIME_SET:
            return QStringLiteral("Check the clock once on line again, and set it again if need be.");
        case WAIT_SCHEDULE_SENT:
            return QStringLiteral(
                "Open the scheduler once on line again: it shows the schedule the KR770HD "
                "holds; send yours again if it is not that one.");
        case WAIT_PASSWORD:
            return QStringLiteral(
                "If it did not arrive, the KR770HD still takes the old password: change it "
                "again once on line.");
        default:
            return QString();
    }
}

}  // namespace

// The box can bear an action's name only when a single write was lost; none or several give the
// general title.
QString lost_writes_title(const std::vector<tsLapsedWait>& writes) {
    if (writes.size() != 1) return QStringLiteral("Connection");
    // The schedule sent and the password are titled here because lapsed_wait_title has no case for
    // them and would answer "Connection".
    if (writes[0].what == WAIT_SCHEDULE_SENT) return QStringLiteral("Event Scheduler");
    if (writes[0].what == WAIT_PASSWORD) return QStringLiteral("Password Update");
    return lapsed_wait_title(writes[0]);
}

QString lost_writes_text(const std::vector<tsLapsedWait>& writes, tcLinkEnd how) {
    // Each reason is the opening of a sentence that goes on with "before". The first ends in a
    // comma to close its inserted clause; LOST is what remains after the two tests.
    const QString reason = how == tcLinkEnd::RENEWED
                               ? QStringLiteral("The link was made anew, for an answer that did not come,")
                           : how == tcLinkEnd::LEFT ? QStringLiteral("The program left the link")
                                                    : QStringLiteral("The link to the KR770HD was lost");
    if (writes.size() == 1) {
        // One arg call with three strings fills the markers in a single pass, so a percent sign
        // within an inserted text is not taken for a marker.
        return QStringLiteral("%1 before the KR770HD confirmed %2: it may not have reached the KR770HD.\n%3")
            .arg(reason, write_text(writes[0]), write_advice(writes[0]));
    }
    QStringList lines;
    lines << QStringLiteral("%1 before the KR770HD confirmed these, which may not have reached it:")
                 .arg(reason);
    QStringList advice;
    for (const tsLapsedWait& w : writes) {
        lines << QStringLiteral("- ") + write_text(w);
        const QString a = write_advice(w);
        // Advice is kept once, in the order first met. A lock and a rename lost together give one
        // heading, two write lines and one line of advice.
        if (!advice.contains(a)) advice << a;
    }
    return (lines + advice).join(QLatin1Char('\n'));
}

void tell_lost_writes(tcMessageBoxRunner* boxes, QWidget* parent, const std::vector<tsLapsedWait>& writes,
                      tcLinkEnd how) {
    // Without this return, no writes would still bring up a box with a heading and nothing under
    // it.
    if (writes.empty()) return;
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Warning, lost_writes_title(writes),
                                             lost_writes_text(writes, how), QMessageBox::Ok, QMessageBox::Ok);
}

// The four changes to stored presets share one title, since they belong to the same window's work;
// the text then names the slots.
QString lapsed_wait_title(const tsLapsedWait& wait) {
    switch (wait.what) {
        case WAIT_TAKE:
            return QStringLiteral("Preset Take");
        case WAIT_LOCK:
        case WAIT_RENAME:
        case WAIT_SAVE:
        case WAIT_DELETE:
            return QStringLiteral("Preset Library");
        case WAIT_LIVE_RECORD:
            return QStringLiteral("Live Preset");
        case WAIT_TIME_SET:
            return QStringLiteral("Set Time");
        case WAIT_SCHEDULE:
            return QStringLiteral("Event Scheduler");
        case WAIT_VERSION:
            return QStringLiteral("KR770HD Version");
        case WAIT_METERS:
            return QStringLiteral("Meters");
        default:
            return QStringLiteral("Connection");
    }
}

// Requests that are asked a second time before the user is told (schedule, version, meters) quote
// twice the bound; the others quote it once.
QString lapsed_wait_text(const tsLapsedWait& wait, int bound_ms) {
    const QString s = seconds(bound_ms);
    // The bound is doubled before it is rounded: 1500 ms gives "3", where doubling the rounded 2
    // would give "4".
    const QString twice = seconds(2 * bound_ms);
    switch (wait.what) {
        case WAIT_TAKE:
            // Chained arg calls each fill the lowest marker left, so the preset number must come
            // before the seconds.
            return QStringLiteral(
                       "The KR770HD did not answer the take of preset %1 within %2 seconds, so its live "
                       "preset is not known.\nThe link is made anew to read it again.")
                .arg(wait.detail + 1)
                .arg(s);
        case WAIT_LOCK:
        case WAIT_RENAME:
        case WAIT_SAVE:
        case WAIT_DELETE:
            return QStringLiteral(
                       "The KR770HD did not answer the change made to %1 within %2 seconds, so what it "
                       "holds there is not known.\nThe link is made anew to read the preset list again.")
                .arg(slots_text(wait), s);
        case WAIT_LIVE_RECORD:
            return QStringLiteral(
                       "The KR770HD did not confirm the live preset's name and checksums it was sent within "
                       "%1 seconds.\nThe link is made anew to read them again.")
                .arg(s);
        case WAIT_TIME_SET:
            // No new link is spoken of here: the meter records go on telling the processor's
            // clock, so the true time stays in view.
            return QStringLiteral(
                       "The KR770HD did not take the clock setting within %1 seconds: its meter records do "
                       "not show it.\nThe clock shows what the KR770HD reports.")
                .arg(s);
        case WAIT_SCHEDULE:
            return QStringLiteral(
                       "The KR770HD did not answer the request for its schedule, asked twice in %1 "
                       "seconds.\nClose the scheduler and open it again to ask once more, or go off line and "
                       "on line again.")
                .arg(twice);
        case WAIT_VERSION:
            return QStringLiteral(
                       "The KR770HD did not answer the request for its version, asked twice in %1 "
                       "seconds.\nOpen the version window again to ask once more, or go off line and on line "
                       "again.")
                .arg(twice);
        case WAIT_METERS:
            return QStringLiteral(
                       "No meter records came from the KR770HD in answer to the meter request, asked twice "
                       "in %1 seconds: the meters and the KR770HD's clock are not shown.\nA firewall may "
                       "hold back the meter datagrams; the TCP meters option on the System page brings them "
                       "over the link instead.")
                .arg(twice);
        // The login's first reads end here, the one case that uses wait.kinds; the names follow
        // the order of that list.
        default:
            return QStringLiteral(
                       "The KR770HD did not report its %1 within %2 seconds of accepting the login: what it "
                       "did not report is not shown and not sent.\nGo off line and on line again to read it "
                       "anew.")
                .arg(kinds_text(wait.kinds), s);
    }
}

// An information box, where lost writes get a warning: here the user learns of a missing answer.
// With the toolkit's runner the call returns only after the box is closed, so the caller's state
// may have changed meanwhile.
void tell_lapsed_wait(tcMessageBoxRunner* boxes, QWidget* parent, const tsLapsedWait& wait, int bound_ms) {
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, lapsed_wait_title(wait),
                                             lapsed_wait_text(wait, bound_ms), QMessageBox::Ok,
                                             QMessageBox::Ok);
}
