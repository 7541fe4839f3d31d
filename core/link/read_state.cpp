#include "core/link/read_state.h"

#include <QCoreApplication>
#include <QEvent>

#include "core/link/ap_signals.h"
#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"

namespace {

int item_count(tcReadKind kind) {
    switch (kind) {
        case READ_GLOBALS:
            return globals_count();
        case READ_LIVE_VALUES:
            return param_count();
        case READ_PRESET_TABLE:
            return WIRE_PRESET_COUNT;
        default:
            return 1;
    }
}

}  // namespace

tcReadState::tcReadState(QObject* parent) : QObject(parent) {
    for (int k = 0; k < READ_KIND_COUNT; ++k) {
        const auto n = static_cast<size_t>(item_count(static_cast<tcReadKind>(k)));
        tsKindBits& bits = m_kinds[static_cast<size_t>(k)];
        bits.read.assign(n, 0);
        bits.awaiting.assign(n, 0);
        bits.report_due.assign(n, 0);
        bits.restorable.assign(n, 0);
    }
}

void tcReadState::listen_to(tcApSignals* adapter) {
    if (!adapter) return;
    const auto q = Qt::QueuedConnection;
    connect(adapter, &tcApSignals::sig_state_read, this, &tcReadState::slot_state_read, q);
    connect(adapter, &tcApSignals::sig_state_answered, this, &tcReadState::slot_state_answered, q);
    connect(adapter, &tcApSignals::sig_connect_accepted, this, &tcReadState::slot_login_accepted, q);
    connect(adapter, &tcApSignals::sig_link_state, this, &tcReadState::slot_forget_all, q);
}

int tcReadState::item_index(tcReadKind kind, uint16_t item) {
    switch (kind) {
        case READ_GLOBALS:
            return globals_index(item);
        case READ_LIVE_VALUES:
            return param_index(item);
        case READ_PRESET_TABLE:
            return item < WIRE_PRESET_COUNT ? item : -1;
        default:
            return item == 0 ? 0 : -1;
    }
}

bool tcReadState::is_read(tcReadKind kind) const {
    if (!valid(kind)) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return k.count == static_cast<int>(k.read.size());
}

bool tcReadState::is_read(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    return i >= 0 && m_kinds[static_cast<size_t>(kind)].read[static_cast<size_t>(i)] != 0;
}

bool tcReadState::is_awaited(tcReadKind kind) const {
    if (!valid(kind)) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    for (size_t i = 0; i < k.awaiting.size(); ++i)
        if (k.awaiting[i] > k.report_due[i]) return true;
    return false;
}

bool tcReadState::is_awaited(tcReadKind kind, uint16_t item) const {
    if (!valid(kind)) return false;
    const int i = item_index(kind, item);
    if (i < 0) return false;
    const tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    return k.awaiting[static_cast<size_t>(i)] > k.report_due[static_cast<size_t>(i)];
}

void tcReadState::mark(tcReadKind kind) {
    if (!valid(kind)) return;
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    // Marked again and again (the clock, at every meter record): only a change is announced.
    if (k.count == static_cast<int>(k.read.size())) return;
    k.read.assign(k.read.size(), 1);
    k.awaiting.assign(k.awaiting.size(), 0);
    k.report_due.assign(k.report_due.size(), 0);
    k.restorable.assign(k.restorable.size(), 1);
    k.count = static_cast<int>(k.read.size());
    emit sig_read(kind);
}

template <typename F>
void tcReadState::each_item(tcReadKind kind, const uint16_t* items, int count, F&& fn) {
    // A kind without items, or a null list, is the kind as a whole.
    if (item_count(kind) == 1 || !items) {
        for (size_t i = 0; i < m_kinds[static_cast<size_t>(kind)].read.size(); ++i) fn(i);
        return;
    }
    for (int n = 0; n < count; ++n) {
        const int i = item_index(kind, items[n]);
        if (i >= 0) fn(static_cast<size_t>(i));
    }
}

void tcReadState::told(tcReadKind kind, const uint16_t* items, int count, bool whole_record) {
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    bool changed = false;
    const auto tell = [&](size_t i) {
        if (k.awaiting[i] != 0) --k.awaiting[i];
        // Answers come in order: the first after a login is its report.
        k.report_due[i] = 0;
        if (whole_record) k.restorable[i] = 1;
        // An earlier answer, while the last request's answer is still on its way, is not the state.
        if (k.awaiting[i] != 0 || k.read[i] != 0 || k.restorable[i] == 0) return;
        k.read[i] = 1;
        ++k.count;
        changed = true;
    };
    each_item(kind, items, count, tell);
    if (changed) emit sig_read(kind);
}

void tcReadState::mark_items(tcReadKind kind, const uint16_t* items, int count) {
    if (!valid(kind) || (!items && item_count(kind) != 1)) return;
    told(kind, items, count, true);
}

void tcReadState::take_queued_marks() {
    // Only this object's queued calls: the adapter's marks, logins and link reports, in their order.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void tcReadState::await_answer(tcReadKind kind, const uint16_t* items, int count) {
    if (!valid(kind)) return;
    take_queued_marks();
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    bool taken = false;
    const auto take_back = [&k, &taken](size_t i) {
        // The first request on its way decides whether a partial answer can restore the item: only what
        // was read whole before it.
        if (k.awaiting[i] == 0) k.restorable[i] = k.read[i];
        if (k.awaiting[i] < UINT16_MAX) ++k.awaiting[i];
        if (k.read[i] == 0) return;
        k.read[i] = 0;
        --k.count;
        taken = true;
    };
    each_item(kind, items, count, take_back);
    if (taken) emit sig_awaited(kind);
}

void tcReadState::mark_answered(tcReadKind kind, const uint16_t* items, int count) {
    if (!valid(kind) || !items) return;
    // An echo that answers no request of this link (one on a new link, or a report of the processor's own)
    // restores nothing: the item's record may have changed in ways the echo does not tell.
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    std::vector<uint16_t> answered;
    for (int n = 0; n < count; ++n) {
        const int i = item_index(kind, items[n]);
        if (i >= 0 && k.awaiting[static_cast<size_t>(i)] != 0) answered.push_back(items[n]);
    }
    // An empty list is no null list: it tells nothing, not the whole kind.
    if (!answered.empty()) told(kind, answered.data(), static_cast<int>(answered.size()), false);
}

void tcReadState::withdraw(tcReadKind kind, const uint16_t* items, int count) {
    if (!valid(kind)) return;
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    bool changed = false;
    const auto give_back = [&](size_t i) {
        if (k.awaiting[i] == 0) return;
        --k.awaiting[i];
        if (k.awaiting[i] != 0 || k.read[i] != 0 || k.restorable[i] == 0) return;
        k.read[i] = 1;
        ++k.count;
        changed = true;
    };
    each_item(kind, items, count, give_back);
    if (changed) emit sig_read(kind);
}

void tcReadState::forget(tcReadKind kind) {
    if (!valid(kind)) return;
    take_queued_marks();
    tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
    k.read.assign(k.read.size(), 0);
    k.restorable.assign(k.restorable.size(), 0);
    k.count = 0;
}

void tcReadState::forget_all() {
    for (auto& k : m_kinds) {
        k.read.assign(k.read.size(), 0);
        k.awaiting.assign(k.awaiting.size(), 0);
        k.report_due.assign(k.report_due.size(), 0);
        k.restorable.assign(k.restorable.size(), 0);
        k.count = 0;
    }
    ++m_epoch;
    emit sig_forgotten();
}

void tcReadState::login_accepted() {
    forget_all();
    // A request made while this report is still on its way (a take into a live preset whose values are not
    // all told yet) is answered after it: the report is the first of the answers counted.
    for (tcReadKind kind : {READ_GLOBALS, READ_LIVE_VALUES, READ_LIVE_RECORD, READ_PRESET_TABLE, READ_MAC}) {
        tsKindBits& k = m_kinds[static_cast<size_t>(kind)];
        k.awaiting.assign(k.awaiting.size(), 1);
        k.report_due.assign(k.report_due.size(), 1);
    }
}

std::vector<uint16_t> tcReadState::item_list(const QByteArray& items) {
    std::vector<uint16_t> list;
    list.reserve(static_cast<size_t>(items.size() / 2));
    for (int i = 0; i + 1 < items.size(); i += 2)
        list.push_back(frame_get_u16(reinterpret_cast<const uint8_t*>(items.constData()) + i));
    return list;
}

void tcReadState::slot_state_answered(int kind, const QByteArray& items) {
    if (!valid(static_cast<tcReadKind>(kind))) return;
    const std::vector<uint16_t> list = item_list(items);
    mark_answered(static_cast<tcReadKind>(kind), list.data(), static_cast<int>(list.size()));
}

void tcReadState::slot_state_read(int kind, const QByteArray& items) {
    if (!valid(static_cast<tcReadKind>(kind))) return;
    const std::vector<uint16_t> list = item_list(items);
    // A kind read item by item is never marked whole by a report that names no item; a kind without items
    // is told whole, as its one item.
    if (item_count(static_cast<tcReadKind>(kind)) == 1)
        mark_items(static_cast<tcReadKind>(kind), nullptr, 0);
    else if (!list.empty())
        mark_items(static_cast<tcReadKind>(kind), list.data(), static_cast<int>(list.size()));
}

void tcReadState::slot_forget_all() { forget_all(); }

void tcReadState::slot_login_accepted() { login_accepted(); }

QString tcReadState::kind_text(tcReadKind kind) {
    switch (kind) {
        case READ_GLOBALS:
            return QStringLiteral("device-wide settings");
        case READ_LIVE_VALUES:
            return QStringLiteral("live preset's settings");
        case READ_LIVE_RECORD:
            return QStringLiteral("live preset's name and checksums");
        case READ_PRESET_TABLE:
            return QStringLiteral("preset list");
        case READ_EVENTS:
            return QStringLiteral("schedule");
        case READ_CLOCK:
            return QStringLiteral("clock");
        case READ_MAC:
            return QStringLiteral("MAC address");
        case READ_VERSION:
            return QStringLiteral("version");
        default:
            return QString();
    }
}
