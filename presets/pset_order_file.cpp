#include "presets/pset_order_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <functional>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/base/write_failures.h"
#include "platform/atomic_file.h"
#include "platform/confined_name.h"
#include "platform/folder_files.h"
#include "platform/plain_file.h"

const char* const PSET_ORDER_FILE = "kr770x_pset_idx.txt";
const char* const PSET_FILE_SUFFIX = ".kr770x";

namespace {

QString order_path(const QDir& folder) {
    return folder.absoluteFilePath(QString::fromLatin1(PSET_ORDER_FILE));
}

QByteArray local_path(const QString& path) { return QFile::encodeName(path); }

bool latin1_only(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

bool has_control(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

struct tsOrder {
    QStringList lines;
    bool readable = true;
};

// The strings of the short lines of one file: a short line's bytes and length make an exact key, and a slot
// chosen by the key keeps the string last made for it, so lines that repeat share one string. A line that
// finds its slot taken by another costs no more than a string of its own.
class tcShortLines {
  public:
    // Slots for about as many lines as the file has, up to 2^MAX_SLOT_BITS: a file of a few names costs a
    // few slots.
    explicit tcShortLines(qsizetype lines) {
        while (m_bits < MAX_SLOT_BITS && (qsizetype{1} << m_bits) < lines) ++m_bits;
        m_slots.resize(size_t(1) << m_bits);
    }
    QString line(const char* text, qsizetype length) {
        if (length > SHORT) return QString::fromLatin1(text, length);
        quint64 key = static_cast<quint64>(length);
        for (qsizetype i = 0; i < length; ++i) key = (key << 8) | static_cast<uint8_t>(text[i]);
        tsSlot& slot = m_slots[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits))];
        if (slot.text.isNull() || slot.key != key) {
            slot.key = key;
            slot.text = QString::fromLatin1(text, length);
        }
        return slot.text;
    }

  private:
    struct tsSlot {
        quint64 key = 0;
        QString text;
    };
    // With its length, a line of this many bytes fits the 64 bits of a key.
    static constexpr qsizetype SHORT = 7;
    static constexpr int MAX_SLOT_BITS = 14;
    int m_bits = 1;
    std::vector<tsSlot> m_slots;
};

tsOrder read_order(const QDir& folder) {
    tsOrder order;
    QByteArray bytes;
    switch (read_plain_file(order_path(folder), PSET_ORDER_FILE_MAX_SIZE, &bytes)) {
        case tePlainFile::opened:
            break;
        case tePlainFile::missing:
            return order;
        default:  // a folder, FIFO or device of that name, one too large, or one that cannot be read
            order.readable = false;
            return order;
    }
    // Lines are cut straight out of the bytes. Short lines are few kinds in any file, however many lines
    // it has: each kind is made once and shared by the lines that repeat it.
    const qsizetype line_count = bytes.count('\n') + 1;
    tcShortLines short_lines(line_count);
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    order.lines.reserve(line_count);
    while (at < end) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* line_end = lf ? lf : end;
        const char* text_end = line_end > at && line_end[-1] == '\r' ? line_end - 1 : line_end;
        if (text_end > at) order.lines.append(short_lines.line(at, text_end - at));
        at = line_end + 1;
    }
    return order;
}

bool names_writable(const QStringList& names) {
    for (const QString& name : names)
        if (name.isEmpty() || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')) ||
            !latin1_only(name))
            return false;
    return true;
}

void log_skipped(const QDir& folder, const char* why) {
    log_printf(0, LOG_LEVEL_ERROR, "Order file %s %s: left as it is\n",
               local_path(order_path(folder)).constData(), why);
}

// Writes the lines; the caller has read the file (or knows it may replace it).
int write_lines(const QDir& folder, const QStringList& names) {
    const QString path = order_path(folder);
    if (QFileInfo(path).isSymLink()) {
        log_skipped(folder, "is a symbolic link");
        return PSET_ORDER_FAILED;
    }
    // A file the next read refuses would lose the folder's order: such an edit is not made.
    qint64 size = 0;
    for (const QString& name : names) size += name.size() + 2;
    if (size > PSET_ORDER_FILE_MAX_SIZE) {
        const QString why =
            QStringLiteral("it would be ") + plain_file_too_large_text(PSET_ORDER_FILE_MAX_SIZE);
        log_printf(0, LOG_LEVEL_ERROR, "Order file %s not written, %s: left as it is\n",
                   local_path(path).constData(), why.toLocal8Bit().constData());
        report_edit_refused(WRITE_KIND_PRESET, path, why);
        return PSET_ORDER_FAILED;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(size));
    for (const QString& name : names) {
        bytes.append(name.toLatin1());
        bytes.append("\r\n", 2);
    }
    QString error;
    if (!write_file_atomically(path, bytes, &error)) {
        log_printf(0, LOG_LEVEL_ERROR, "Error writing order file %s: %s\n", local_path(path).constData(),
                   error.toLocal8Bit().constData());
        report_write_failure(WRITE_KIND_PRESET, path, error);
        return PSET_ORDER_FAILED;
    }
    return PSET_ORDER_WRITTEN;
}

// Reads the file, lets change edit its lines, and writes them back when change says so (or always).
int update_order(const QDir& folder, bool always_write, const std::function<bool(QStringList&)>& change) {
    tsOrder order = read_order(folder);
    if (!order.readable) {
        log_skipped(folder, "cannot be read");
        return PSET_ORDER_FAILED;
    }
    const bool changed = change(order.lines);
    if (!changed && !always_write) return PSET_ORDER_UNCHANGED;
    return write_lines(folder, order.lines);
}

int move_shown(const QDir& folder, const QString& name, int direction) {
    if (!pset_order_plain_name(name)) return PSET_ORDER_FAILED;
    return update_order(folder, false, [&](QStringList& lines) {
        const qsizetype at = lines.indexOf(name);
        if (at < 0) return false;
        const std::vector<bool> shown = pset_order_shown_lines(lines, pset_order_folder_files(folder));
        if (!shown[static_cast<size_t>(at)]) return false;
        for (qsizetype other = at + direction; other >= 0 && other < lines.size(); other += direction) {
            if (!shown[static_cast<size_t>(other)]) continue;
            lines.swapItemsAt(at, other);
            return true;
        }
        return false;
    });
}

}  // namespace

bool pset_is_preset_file_name(const QString& name) {
    return name.endsWith(QString::fromLatin1(PSET_FILE_SUFFIX), Qt::CaseInsensitive);
}

QString pset_file_stem(const QString& name) {
    if (!pset_is_preset_file_name(name)) return name;
    return name.left(name.size() - static_cast<qsizetype>(qstrlen(PSET_FILE_SUFFIX)));
}

bool pset_order_plain_name(const QString& name) {
    return pset_is_preset_file_name(name) && confined_name_ok(name) && !has_control(name) &&
           latin1_only(name);
}

bool pset_order_names_file(const QDir& folder, const QString& name) {
    if (!pset_order_plain_name(name)) return false;
    const QFileInfo info(confined_path(folder.absolutePath(), name));
    return info.isFile() && !info.isSymLink() && !info.isHidden();
}

QSet<QString> pset_order_folder_files(const QDir& folder) {
    QSet<QString> files;
    for (const QString& name : plain_file_names(folder.absolutePath()))
        if (pset_order_plain_name(name)) files.insert(name);
    return files;
}

std::vector<bool> pset_order_shown_lines(const QStringList& lines, const QSet<QString>& files) {
    std::vector<bool> shown(static_cast<size_t>(lines.size()), false);
    // Only names of the folder's files can be shown: those are few, and only they need to be remembered.
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& name = lines[i];
        if (!files.contains(name) || seen.contains(name)) continue;
        seen.insert(name);
        shown[static_cast<size_t>(i)] = pset_order_plain_name(name);
    }
    return shown;
}

QStringList pset_order_read(const QDir& folder, bool* readable) {
    tsOrder order = read_order(folder);
    if (readable) *readable = order.readable;
    return order.lines;
}

QStringList pset_order_shown(const QDir& folder) {
    const QStringList lines = read_order(folder).lines;
    if (lines.isEmpty()) return {};  // nothing to look up in the folder
    const std::vector<bool> shown = pset_order_shown_lines(lines, pset_order_folder_files(folder));
    QStringList names;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (shown[static_cast<size_t>(i)]) names.append(lines[i]);
    return names;
}

int pset_order_write(const QDir& folder, const QStringList& names) {
    if (!names_writable(names)) return PSET_ORDER_FAILED;
    return update_order(folder, true, [&](QStringList& lines) {
        lines = names;
        return true;
    });
}

int pset_order_remove(const QDir& folder, const QString& name) {
    if (!pset_order_plain_name(name)) return PSET_ORDER_FAILED;
    return update_order(folder, true, [&](QStringList& lines) { return lines.removeAll(name) > 0; });
}

int pset_order_rename(const QDir& folder, const QString& old_name, const QString& new_name) {
    if (!pset_order_plain_name(old_name) || !pset_order_plain_name(new_name)) return PSET_ORDER_FAILED;
    return update_order(folder, false, [&](QStringList& lines) {
        const qsizetype at = lines.indexOf(old_name);
        if (at < 0) return false;
        lines[at] = new_name;
        return true;
    });
}

int pset_order_add(const QDir& folder, const QString& name) { return pset_order_add_all(folder, {name}); }

int pset_order_add_all(const QDir& folder, const QStringList& names) {
    for (const QString& name : names)
        if (!pset_order_plain_name(name)) return PSET_ORDER_FAILED;
    return update_order(folder, false, [&](QStringList& lines) {
        // One pass over the lines finds which of the names are listed already.
        QSet<QString> listed;
        const QSet<QString> wanted(names.begin(), names.end());
        for (const QString& line : lines)
            if (wanted.contains(line)) listed.insert(line);
        bool added = false;
        for (const QString& name : names) {
            if (listed.contains(name)) continue;
            lines.append(name);
            listed.insert(name);
            added = true;
        }
        return added;
    });
}

int pset_order_up(const QDir& folder, const QString& name) { return move_shown(folder, name, -1); }

int pset_order_down(const QDir& folder, const QString& name) { return move_shown(folder, name, +1); }
