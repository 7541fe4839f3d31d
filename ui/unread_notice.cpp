/*
 * Words and shows the notices for processor state that has not been read on this link. The text
 * functions choose between not reported yet, not told in time, and on its way in an answer, by
 * asking the read state. An empty text means that nothing is missing: read_or_tell and
 * slots_read_or_tell then return true without a box, and otherwise show the text and return false.
 */
#include "ui/unread_notice.h"

#include <QStringList>
#include <algorithm>

#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "ui/message_box_runner.h"

// The formats are converted with fromLatin1, so they must stay plain ASCII or Latin-1; a
// multi-byte UTF-8 character would come out as several.
const char* const NOT_READ_FORMAT =
    "The KR770HD has not reported its %1 on this connection yet.\n"
    "Try again in a moment; if it still has not, go off line and on line again.";

const char* const NOT_TOLD_FORMAT =
    "The KR770HD did not tell its %1 on this connection in time.\n"
    "Go off line and on line again to read it anew.";

const char* const LINK_RENEWED_TEXT =
    "The link to the KR770HD was lost or made anew meanwhile. Nothing was done: try again once the KR770HD "
    "has reported its state.";

namespace {

const char* const TRY_AGAIN = "\nTry again in a moment.";

// OK is the only button, so the box's answer is not looked at.
void tell(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name, const QString& text) {
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name, text,
                                             QMessageBox::Ok, QMessageBox::Ok);
}

// Every live value not read is one a take's answer brings anew: none was simply never reported.
bool live_values_only_awaited(const tcReadState& state) {
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (!state.is_read(READ_LIVE_VALUES, id) && !state.is_awaited(READ_LIVE_VALUES, id)) return false;
    return true;
}

// "51", "51 to 53", "2, 51 to 53": runs of neighbouring slots as one range.
QString slot_list_text(const QList<int>& slot_numbers) {
    QList<int> sorted = slot_numbers;
    std::sort(sorted.begin(), sorted.end());
    // A duplicate would break a run, since the test below asks for a step of exactly one.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList runs;
    for (int i = 0; i < sorted.size();) {
        // For slots 1, 50, 51, 52 the first pass gives "2"; the next moves last from index 1 to 3
        // and gives "51 to 53". Adding 1 turns slots counted from 0 into the user's numbers.
        int last = i;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1) ++last;
        runs << (last == i ? QString::number(sorted[i] + 1)
                           : QStringLiteral("%1 to %2").arg(sorted[i] + 1).arg(sorted[last] + 1));
        i = last + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// The not-read notice for the kind, or the awaited one when everything of it that is not read is on its
// way in an answer.
QString unread_text(const tcReadState& state, tcReadKind kind) {
    // Item -1 asks whether the wait for the kind as a whole ran out. Built first, as several
    // branches below fall back on it.
    const QString not_read = not_read_text(&state, kind, -1, tcReadState::kind_text(kind));
    if (!state.is_awaited(kind)) return not_read;
    // The table is judged slot by slot: one unread slot that no answer will bring is enough for
    // the not-read notice, because waiting would not complete the table.
    if (kind == READ_PRESET_TABLE) {
        QList<int> awaited;
        for (int slot = 0; slot < WIRE_PRESET_COUNT; ++slot) {
            const auto item = static_cast<uint16_t>(slot);
            if (state.is_read(kind, item)) continue;
            if (!state.is_awaited(kind, item)) return not_read;
            awaited << slot;
        }
        return slots_awaited_text(awaited);
    }
    // An awaited kind does not settle it for the live values either; each unread one must be
    // awaited itself.
    if (kind == READ_LIVE_VALUES && !live_values_only_awaited(state)) return not_read;
    const QString awaited = awaited_text(kind);
    return awaited.isEmpty() ? not_read : awaited;
}

}  // namespace

void tell_link_renewed(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    tell(boxes, parent, action_name, QString::fromLatin1(LINK_RENEWED_TEXT));
}

void tell_not_read(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name,
                   const QString& what) {
    // Without a read state at hand this cannot tell that a wait ran out, so it uses the
    // not-reported words in every case; not_read_text makes that distinction.
    tell(boxes, parent, action_name, QString::fromLatin1(NOT_READ_FORMAT).arg(what));
}

QString awaited_text(tcReadKind kind) {
    QString text;
    switch (kind) {
        case READ_LIVE_VALUES:
        case READ_LIVE_RECORD:
            text = QStringLiteral(
                       "The KR770HD is still answering the take of a preset: the %1 come with "
                       "that answer.")
                       .arg(tcReadState::kind_text(kind));
            break;
        case READ_EVENTS:
            text = QStringLiteral("The KR770HD is still answering the request for its schedule.");
            break;
        case READ_VERSION:
            text = QStringLiteral("The KR770HD is still answering the request for its version.");
            break;
        case READ_CLOCK:
            text = QStringLiteral("The KR770HD is still answering the setting of its clock.");
            break;
        // READ_PRESET_TABLE ends here too: its answers are awaited by slot and worded by
        // slots_awaited_text.
        default:
            return QString();
    }
    return text + QLatin1String(TRY_AGAIN);
}

QString slots_awaited_text(const QList<int>& slot_numbers) {
    // One flag keeps the sentence in agreement: slot 50 alone gives "preset 51: its entry ...
    // comes", slots 50 to 52 give "presets 51 to 53: their entries ... come".
    const bool one = slot_numbers.size() == 1;
    return QStringLiteral(
               "The KR770HD is still answering the change made to %1 %2: %3 in the preset list "
               "%4 with that answer.")
               .arg(one ? QStringLiteral("preset") : QStringLiteral("presets"), slot_list_text(slot_numbers),
                    one ? QStringLiteral("its entry") : QStringLiteral("their entries"),
                    one ? QStringLiteral("comes") : QStringLiteral("come")) +
           QLatin1String(TRY_AGAIN);
}

QString not_read_text(const tcReadState* state, tcReadKind kind, int item, const QString& what) {
    // A negative item must not reach the cast, where -1 would become 65535. A null state has no
    // lapsed wait and gets the not-reported words.
    const bool lapsed =
        state && (item < 0 ? state->is_lapsed(kind) : state->is_lapsed(kind, static_cast<uint16_t>(item)));
    return QString::fromLatin1(lapsed ? NOT_TOLD_FORMAT : NOT_READ_FORMAT).arg(what);
}

QString unread_kinds_text(const tcReadState* state, std::initializer_list<tcReadKind> kinds) {
    for (tcReadKind kind : kinds) {
        // The first kind not read decides the notice and later ones are not looked at, so the
        // order of the list matters.
        if (state && state->is_read(kind)) continue;
        return state ? unread_text(*state, kind)
                     : QString::fromLatin1(NOT_READ_FORMAT).arg(tcReadState::kind_text(kind));
    }
    return QString();
}

QString unread_slots_text(const tcReadState* state, const QList<int>& slot_numbers) {
    QList<int> awaited;
    for (int slot : slot_numbers) {
        // A slot outside the list counts as not read. Its item becomes 0 only to have a valid
        // value; in_list is tested before item is used.
        const bool in_list = slot >= 0 && slot < WIRE_PRESET_COUNT;
        const auto item = static_cast<uint16_t>(in_list ? slot : 0);
        if (in_list && state && state->is_read(READ_PRESET_TABLE, item)) continue;
        // A slot never reported outweighs one whose change is being answered: only going on line anew
        // brings it.
        if (!in_list || !state || !state->is_awaited(READ_PRESET_TABLE, item))
            return not_read_text(state, READ_PRESET_TABLE, in_list ? slot : -1,
                                 tcReadState::kind_text(READ_PRESET_TABLE));
        // Gathered, but used only if the loop reaches its end: with slot 3 awaited and slot 4
        // never reported, slot 4 returns the not-read text and slot 3 goes unnamed.
        awaited << slot;
    }
    return awaited.isEmpty() ? QString() : slots_awaited_text(awaited);
}

bool read_or_tell(const tcReadState* state, std::initializer_list<tcReadKind> kinds,
                  tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    const QString text = unread_kinds_text(state, kinds);
    // An empty list of kinds gives no text, so the answer is true even with a null state.
    if (text.isEmpty()) return true;
    tell(boxes, parent, action_name, text);
    return false;
}

bool slots_read_or_tell(const tcReadState* state, const QList<int>& slot_numbers, tcMessageBoxRunner* boxes,
                        QWidget* parent, const QString& action_name) {
    const QString text = unread_slots_text(state, slot_numbers);
    if (text.isEmpty()) return true;
    tell(boxes, parent, action_name, text);
    return false;
}
