#include "presets/preset_transfer.h"

#include <QDebug>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "core/link/ap_iface.h"
#include "ui/message_box_runner.h"

const char* const PRESET_TRANSFER_TITLE = "Preset Transfer";
const char* const PRESET_READ_FAILED_TEXT = "%1 preset(s) could not be read from the processor.";
const char* const PRESET_WRITE_FAILED_TEXT = "%1 preset(s) could not be written to the processor.";
const char* const PRESET_WRITE_LINK_LOST_TEXT =
    "%1 preset(s) could not be confirmed: the link was lost before the KR770HD answered. The preset list "
    "read on the new link shows what was stored.";
const char* const PRESET_WRITE_NO_ANSWER_TEXT =
    "%1 preset(s) could not be confirmed: the KR770HD did not answer in time. The preset list shows what "
    "was stored once the KR770HD reports it.";

namespace {

constexpr int PRESET_SLOTS = 80;

// The wait cursor for the length of one transfer.
class tcWaitCursor {
  public:
    explicit tcWaitCursor(QWidget* widget) : m_widget(widget) {
        if (m_widget) m_widget->setCursor(Qt::WaitCursor);
    }
    ~tcWaitCursor() {
        if (m_widget) m_widget->setCursor(Qt::ArrowCursor);
    }

  private:
    QWidget* m_widget;
};

// Ends the claimed wait whichever way the transfer leaves.
class tcWaitClaim {
  public:
    explicit tcWaitClaim(tcTransferWait& wait) : m_wait(wait) {}
    ~tcWaitClaim() { m_wait.end(); }

  private:
    tcTransferWait& m_wait;
};

// True while there is a protocol object and the program is on line. The protocol object is asked for
// afresh: the main window may have deleted it while the wait served its events.
bool link_usable(const tsPresetContext& context) { return context.current_iface() && context.is_online(); }

}  // namespace

void report_transfer_failures(const tsPresetContext& context, QWidget* parent, int count, const char* text) {
    if (count <= 0) return;
    message_box_runner_or_system(context.boxes)
        .show(parent, QMessageBox::Warning, QString::fromLatin1(PRESET_TRANSFER_TITLE),
              QString::fromLatin1(text).arg(count), QMessageBox::Ok, QMessageBox::Ok);
}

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
    }
}

void report_push_failures(const tsPresetContext& context, QWidget* parent, const tsPushTally& tally) {
    QStringList lines;
    const std::pair<int, const char*> kinds[] = {{tally.not_sent, PRESET_WRITE_FAILED_TEXT},
                                                 {tally.link_lost, PRESET_WRITE_LINK_LOST_TEXT},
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

int tcPresetGrabber::grab_preset(QWidget* widget, uint8_t slot, tcSettings* destination) {
    if (slot >= PRESET_SLOTS) return -1;
    qDebug("tcPresetGrabber::grab_preset %d", slot);
    if (!m_wait.begin(slot)) return -1;
    tcWaitClaim claim(m_wait);
    tcWaitCursor cursor(widget);

    tcApIface* iface = m_context.current_iface();
    if (!iface || !m_context.is_online()) return -1;
    if (iface->tx_pset_grab(slot) < 0) return -1;
    const tcTransferWait::tcResult result =
        m_wait.wait(m_timings, [this]() { return link_usable(m_context); });
    if (result != tcTransferWait::tcResult::ANSWERED) return -1;

    if (destination) destination->assign(*m_settings);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------

tcPresetPusher::tcPresetPusher(const tsPresetContext& context, const tsTransferTimings& timings)
    : m_context(context), m_timings(timings) {}

tcPresetPusher::~tcPresetPusher() = default;

int tcPresetPusher::push_preset(QWidget* widget, uint8_t slot, const tcSettings& settings,
                                const PSET_SUM& summary) {
    return push(widget, slot, [&](tcApIface& iface) {
        return iface.tx_pset(slot, settings) >= 0 && iface.tx_pset_sum(slot, summary) >= 0;
    });
}

int tcPresetPusher::push(QWidget* widget, uint8_t slot, const std::function<bool(tcApIface& iface)>& send) {
    m_outcome = tePushOutcome::NOT_SENT;
    if (slot >= PRESET_SLOTS) return -1;
    if (!m_wait.begin(slot)) return -1;
    tcWaitClaim claim(m_wait);
    tcWaitCursor cursor(widget);

    tcApIface* iface = m_context.current_iface();
    // A send fails when the link is already gone: nothing was taken in.
    if (!iface || !m_context.is_online() || !send || !send(*iface)) return -1;
    const tcTransferWait::tcResult result =
        m_wait.wait(m_timings, [this]() { return link_usable(m_context); });
    switch (result) {
        case tcTransferWait::tcResult::ANSWERED:
            m_outcome = tePushOutcome::WRITTEN;
            return 0;
        case tcTransferWait::tcResult::LINK_LOST:
            m_outcome = tePushOutcome::LINK_LOST;
            return -1;
        case tcTransferWait::tcResult::TIMED_OUT:
            m_outcome = tePushOutcome::NO_ANSWER;
            return -1;
    }
    return -1;
}
