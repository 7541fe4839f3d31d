/*
 * Carries one preset at a time between the program and a processor slot, waiting for the answer
 * before returning, and tells the user how many transfers failed. Grab and push run alike: claim
 * the wait for the slot, set the wait cursor, check the link, send, then wait while the link stays
 * usable; two guards undo the claim and the cursor on every way out. A grab copies its settings to
 * the caller only after an answer. A push leaves its result in m_outcome, in the form tsPushTally
 * counts and report_push_failures turns into text.
 */
#include "presets/preset_transfer.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "core/link/ap_iface.h"
#include "core/link/read_state.h"
#include "presets/device_send.h"
#include "ui/message_box_runner.h"

const char* const PRESET_TRANSFER_TITLE = "Preset Transfer";
// In this text and the ones below, %1 is where QString::arg puts the count, so a reworded text
// must keep it.
const char* const PRESET_READ_FAILED_TEXT = "%1 preset(s) could not be read from the processor.";
const char* const PRESET_WRITE_FAILED_TEXT = "%1 preset(s) could not be written to the processor.";
const char* const PRESET_WRITE_LINK_LOST_TEXT =
    "%1 preset(s) could not be confirmed: the link was lost before the KR770HD answered. The preset list "
    "read on the new link shows what was stored.";
const char* const PRESET_WRITE_NO_ANSWER_TEXT =
    "%1 preset(s) could not be confirmed: the KR770HD did not answer in time. The preset list shows what "
    "was stored once the KR770HD reports it.";
const char* const PRESET_WRITE_RENEWED_TEXT =
    "%1 preset(s) could not be confirmed: the link was made anew, for another answer that did not come, "
    "before the KR770HD answered. The preset list read on the new link shows what was stored.";

namespace {

// Slots count from 0 here: 79 is the last one accepted, and 80 is refused.
constexpr int PRESET_SLOTS = 80;

// The wait cursor for the length of one transfer.
class tcWaitCursor {
  public:
    // A null widget is allowed and leaves the cursor alone.
    explicit tcWaitCursor(QWidget* widget) : m_widget(widget) {
        if (m_widget) m_widget->setCursor(Qt::WaitCursor);
    }
    ~tcWaitCursor() {
        if (m_widget) m_widget->setCursor(Qt::ArrowCursor);
    }

  private:
    // Used again in the destructor, after a wait that serves events: the widget must outlive the
    // transfer.
    QWidget* m_widget;
};

// Ends the claimed wait whichever way the transfer leaves.
class tcWaitClaim {
  public:
    // Make one only after begin() has succeeded; otherwise a refused transfer would end a wait it
    // never claimed.
    explicit tcWaitClaim(tcTransferWait& wait) : m_wait(wait) {}
    ~tcWaitClaim() { m_wait.end(); }

  private:
    tcTransferWait& m_wait;
};

// True while there is a protocol object and the program is on line. The protocol object is asked for
// afresh: the main window may have deleted it while the wait served its events.
bool link_usable(const tsPresetContext& context) { return context.current_iface() && context.is_online(); }

}  // namespace

// The text must contain %1 for the count; a count of 0 or less shows no box.
void report_transfer_failures(const tsPresetContext& context, QWidget* parent, int count, const char* text) {
    if (count <= 0) return;
    message_box_runner_or_system(context.boxes)
        .show(parent, QMessageBox::Warning, QString::fromLatin1(PRESET_TRANSFER_TITLE),
              QString::fromLatin1(text).arg(count), QMessageBox::Ok, QMessageBox::Ok);
}

// A written preset is not counted, so a tally left at zeros means there is nothing to report.
void tsPushTally::count(tePushOutcome outcome) {
    switch (outcome) {
        case tePushOutcome::WRITTEN:
            break;
        case tePushOutcome::NOT_SENT:
            ++not_sent;
            break;
        case tePushOutcome::LINK_LOST:
            ++link_lost;
            break;
        case tePushOutcome::NO_ANSWER:
            ++no_answer;
            break;
        case tePushOutcome::LINK_RENEWED:
            ++renewed;
            break;
    }
}

void report_push_failures(const tsPresetContext& context, QWidget* parent, const tsPushTally& tally) {
    QStringList lines;
    // The order here is the order of the lines in the box. With not_sent 2 and no_answer 1, for
    // example, one box shows two lines, and the kinds at 0 leave none.
    const std::pair<int, const char*> kinds[] = {{tally.not_sent, PRESET_WRITE_FAILED_TEXT},
                                                 {tally.link_lost, PRESET_WRITE_LINK_LOST_TEXT},
                                                 {tally.renewed, PRESET_WRITE_RENEWED_TEXT},
                                                 {tally.no_answer, PRESET_WRITE_NO_ANSWER_TEXT}};
    for (const auto& [count, text] : kinds)
        if (count > 0) lines << QString::fromLatin1(text).arg(count);
    if (lines.isEmpty()) return;
    message_box_runner_or_system(context.boxes)
        .show(parent, QMessageBox::Warning, QString::fromLatin1(PRESET_TRANSFER_TITLE),
              lines.join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------------------------

tcPresetGrabber::tcPresetGrabber(const tsPresetContext& context, const tsTransferTimings& timings)
    : m_context(context), m_timings(timings), m_settings(new SETTINGS) {
    m_settings->init();
}

tcPresetGrabber::~tcPresetGrabber() = default;

// Returns 0 only after the processor answered. On -1 the destination is untouched, whether the
// slot was out of range, the wait could not be claimed, the link was gone, the send failed or no
// answer came.
int tcPresetGrabber::grab_preset(QWidget* widget, uint8_t slot, tcSettings* destination) {
    if (slot >= PRESET_SLOTS) return -1;
    qDebug("tcPresetGrabber::grab_preset %d", slot);
    // The wait is claimed before the request goes out, so it already stands for this slot when the
    // answer arrives.
    if (!m_wait.begin(slot)) return -1;
    tcWaitClaim claim(m_wait);
    tcWaitCursor cursor(widget);

    tcApIface* iface = m_context.current_iface();
    if (!iface || !m_context.is_online()) return -1;
    if (iface->tx_pset_grab(slot) < 0) return -1;
    const tcTransferWait::tcResult result =
        m_wait.wait(m_timings, [this]() { return link_usable(m_context); });
    if (result != tcTransferWait::tcResult::ANSWERED) return -1;

    // The destination may be null; the transfer then still reports whether the answer came.
    if (destination) destination->assign(*m_settings);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------

tcPresetPusher::tcPresetPusher(const tsPresetContext& context, const tsTransferTimings& timings)
    : m_context(context), m_timings(timings) {}

tcPresetPusher::~tcPresetPusher() = default;

int tcPresetPusher::push_preset(QWidget* widget, uint8_t slot, const tcSettings& settings,
                                const PSET_SUM& summary) {
    // The summary goes out only after the settings were sent; if either send fails, the whole push
    // counts as not sent.
    return push(widget, slot, [&](tcApIface& iface) {
        return iface.tx_pset(slot, settings) >= 0 && iface.tx_pset_sum(slot, summary) >= 0;
    });
}

int tcPresetPusher::push(QWidget* widget, uint8_t slot, const std::function<bool(tcApIface& iface)>& send) {
    // Set first, so that the early returns below leave this outcome and not the one of an earlier
    // push.
    m_outcome = tePushOutcome::NOT_SENT;
    if (slot >= PRESET_SLOTS) return -1;
    if (!m_wait.begin(slot)) return -1;
    tcWaitClaim claim(m_wait);
    tcWaitCursor cursor(widget);

    tcApIface* iface = m_context.current_iface();
    // A send fails when the link is already gone: nothing was taken in.
    if (!iface || !m_context.is_online() || !send) return -1;
    tcReadState* record = iface->context().read_state;
    // Brackets the send: end_owning() then hands back the ids of the waits that belong to this
    // push. They are released on both ways out, after a failed send and after the wait.
    if (record) record->begin_owning();
    bool sent;
    {
        // The batch lives only in this block, so it has ended before the ids are collected and the
        // waiting starts.
        const tcSendBatch together(*iface);
        sent = send(*iface);
    }
    const std::vector<uint64_t> waits = record ? record->end_owning() : std::vector<uint64_t>();
    if (!sent) {
        // What did go may be lost with the link that refused the rest: told as not written, with the rest.
        if (record) record->release(waits);
        return -1;
    }
    tcTransferWait::tcResult result;
    bool renewed = false;
    // Without a read state, or when the send opened no owned wait, only the slot's own wait can
    // tell that the answer came.
    if (waits.empty()) {
        result = m_wait.wait(m_timings, [this]() { return link_usable(m_context); });
    } else {
        // The record ends each request on its own answer and bounds it: the slot's echo alone may be a
        // report of the processor's own, and a second bound here would tell one silence twice.
        const QMetaObject::Connection poke = QObject::connect(record, &tcReadState::sig_owned_wait_ended,
                                                              &m_wait, [this](quint64) { m_wait.poke(); });
        // The record may be deleted while the wait serves events; the pointer then turns null and
        // is checked before each use.
        const QPointer<tcReadState> alive(record);
        result = m_wait.wait_decided(
            m_timings, [this]() { return link_usable(m_context); },
            [&](tcTransferWait::tcResult& decided) {
                // With the record gone, nothing can be decided from its waits, so this leaves the
                // end to the wait itself.
                if (!alive) return false;
                // One failed wait decides at once, while success needs all of them. With the
                // states answered, open and lapsed, the second clears "all" and the third ends the
                // push as timed out; with only answered and open, false is returned and the
                // waiting goes on.
                bool all = true;
                for (uint64_t w : waits) {
                    switch (alive->wait_end(w)) {
                        case END_ANSWERED:
                            break;
                        case END_LAPSED:
                            decided = tcTransferWait::tcResult::TIMED_OUT;
                            return true;
                        case END_LINK_GONE:
                        // An id the record does not know can no longer be confirmed, so it counts
                        // like a lost link.
                        case END_UNKNOWN:
                            decided = tcTransferWait::tcResult::LINK_LOST;
                            return true;
                        // Any other state counts as still open.
                        default:
                            all = false;
                            break;
                    }
                }
                if (all) decided = tcTransferWait::tcResult::ANSWERED;
                return all;
            });
        // Each push makes its own connection; left in place, they would pile up and poke later
        // waits several times over.
        QObject::disconnect(poke);
        // The program closed the link itself, to read anew what another request left unknown.
        renewed = result == tcTransferWait::tcResult::LINK_LOST && alive && alive->renewing();
        // Released only now, because the waits are asked for their ends up to this point.
        if (alive) alive->release(waits);
    }
    // The flag "renewed" matters only for a lost link: it separates a link the program itself made
    // anew from one that dropped.
    switch (result) {
        case tcTransferWait::tcResult::ANSWERED:
            m_outcome = tePushOutcome::WRITTEN;
            return 0;
        case tcTransferWait::tcResult::LINK_LOST:
            m_outcome = renewed ? tePushOutcome::LINK_RENEWED : tePushOutcome::LINK_LOST;
            return -1;
        case tcTransferWait::tcResult::TIMED_OUT:
            m_outcome = tePushOutcome::NO_ANSWER;
            return -1;
    }
    // Reached only by a result without a case above; m_outcome then still says NOT_SENT.
    return -1;
}
