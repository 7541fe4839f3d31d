#include "platform/profile_file.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QList>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/plain_file.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

QByteArray trim_blanks(const QByteArray& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && is_blank(text[first])) ++first;
    while (last > first && is_blank(text[last - 1])) --last;
    return text.mid(first, last - first);
}

bool same_name(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct tsProfileLine {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    QByteArray name;   // section or key name, trimmed
    QByteArray value;  // key value, trimmed, quotes not yet removed
};

tsProfileLine classify(const QByteArray& raw) {
    tsProfileLine line;
    const QByteArray text = trim_blanks(raw);
    if (text.startsWith('[')) {
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0) {
            line.kind = tsProfileLine::kSection;
            line.name = trim_blanks(text.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype equals = text.indexOf('=');
    if (equals > 0) {
        line.kind = tsProfileLine::kKey;
        line.name = trim_blanks(text.left(equals));
        line.value = trim_blanks(text.mid(equals + 1));
    }
    return line;
}

QByteArray unquoted(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The file split at LF; each piece keeps a CR it had, so joining with LF gives the bytes back.
struct tsProfileText {
    bool readable = false;
    QList<QByteArray> lines;
};

tsProfileText load(const QString& path) {
    tsProfileText text;
    // Only a plain file of a sane size: a FIFO would wait for a writer, and every call splits the whole file.
    QByteArray bytes;
    if (read_plain_file(path, PROFILE_MAX_FILE_BYTES, &bytes) != tePlainFile::opened) return text;
    text.readable = true;
    text.lines = bytes.split('\n');
    return text;
}

// Index range [first, end) of the lines after the first header naming section; first = -1 when none.
void find_section(const QList<QByteArray>& lines, const QByteArray& section, qsizetype* first,
                  qsizetype* end) {
    *first = -1;
    *end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const tsProfileLine line =
            classify(i == 0 && lines[i].startsWith("\xEF\xBB\xBF") ? lines[i].mid(3) : lines[i]);
        if (line.kind != tsProfileLine::kSection) continue;
        if (*first >= 0) {
            *end = i;
            return;
        }
        if (same_name(line.name, section)) *first = i + 1;
    }
}

qsizetype find_key(const QList<QByteArray>& lines, qsizetype first, qsizetype end, const QByteArray& key) {
    for (qsizetype i = first; i < end; ++i) {
        const tsProfileLine line = classify(lines[i]);
        if (line.kind == tsProfileLine::kKey && same_name(line.name, key)) return i;
    }
    return -1;
}

QByteArrayView trim_view(QByteArrayView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && is_blank(text[first])) ++first;
    while (last > first && is_blank(text[last - 1])) --last;
    return text.sliced(first, last - first);
}

bool same_name(QByteArrayView a, const QByteArray& b) {
    return same_name(QByteArray::fromRawData(a.data(), a.size()), b);
}

// The value when section and key exist; false otherwise. Every call reads the file afresh, so the lines are
// looked at where they lie, one pass and nothing copied but the value found: a file of a million tiny lines
// costs a millisecond or two, not a list of a million lines.
bool lookup(const char* section, const char* key, const QString& path, QByteArray* value) {
    if (!section || !key) return false;
    QByteArray bytes;
    if (read_plain_file(path, PROFILE_MAX_FILE_BYTES, &bytes) != tePlainFile::opened) return false;
    const QByteArray section_name = trim_blanks(section);
    const QByteArray key_name = trim_blanks(key);
    const QByteArrayView all(bytes);
    bool in_section = false;
    for (qsizetype start = 0; start <= all.size();) {
        // An empty file has no bytes to look through at all (its data may be null).
        const void* newline = start < all.size() ? std::memchr(all.data() + start, '\n',
                                                               static_cast<size_t>(all.size() - start))
                                                 : nullptr;
        const qsizetype end = newline ? static_cast<const char*>(newline) - all.data() : all.size();
        QByteArrayView line = all.sliced(start, end - start);
        if (start == 0 && line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3);
        line = trim_view(line);
        start = end + 1;
        if (line.startsWith('[')) {
            qsizetype close = line.size() - 1;
            while (close > 0 && line[close] != ']') --close;
            if (close <= 0) continue;
            // Only the first section of that name counts, and it ends at the next header.
            if (in_section) return false;
            in_section = same_name(trim_view(line.sliced(1, close - 1)), section_name);
            continue;
        }
        if (!in_section) continue;
        qsizetype equals = 0;
        while (equals < line.size() && line[equals] != '=') ++equals;
        if (equals == line.size()) continue;
        if (equals <= 0 || !same_name(trim_view(line.first(equals)), key_name)) continue;
        *value = unquoted(trim_view(line.sliced(equals + 1)).toByteArray());
        return true;
    }
    return false;
}

bool has_line_break(const char* s) { return strchr(s, '\n') || strchr(s, '\r'); }

}  // namespace

int profile_read_string(const char* section, const char* key, const char* default_text, char* buffer,
                        int size, const QString& path) {
    if (!buffer || size <= 0) return 0;
    QByteArray value;
    if (!lookup(section, key, path, &value)) {
        value = default_text ? QByteArray(default_text) : QByteArray();
        while (!value.isEmpty() && is_blank(value.back())) value.chop(1);
    }
    const int n = static_cast<int>(qMin<qsizetype>(value.size(), size - 1));
    memcpy(buffer, value.constData(), n);
    buffer[n] = 0;
    return n;
}

int32_t profile_read_int(const char* section, const char* key, int32_t default_value, const QString& path) {
    QByteArray value;
    if (!lookup(section, key, path, &value) || value.isEmpty()) return default_value;
    const char* p = value.constData();
    while (is_blank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t result = 0;  // unsigned, so larger numbers wrap instead of overflowing
    for (;; ++p) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<uint32_t>(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = static_cast<uint32_t>(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = static_cast<uint32_t>(*p - 'A' + 10);
        else
            break;
        result = result * base + digit;
    }
    return static_cast<int32_t>(negative ? 0u - result : result);
}

bool profile_write_string(const char* section, const char* key, const char* value, const QString& path,
                          QString* error) {
    auto refuse = [error](const char* why) {
        if (error) *error = QString::fromLatin1(why);
        return false;
    };
    if (!section || !key) return refuse("no section or key");
    if (!value) value = "";
    const QByteArray section_name = trim_blanks(section);
    const QByteArray key_name = trim_blanks(key);
    // Anything that would read back as another line, section or key is refused, not written.
    if (section_name.isEmpty() || key_name.isEmpty()) return refuse("empty section or key name");
    if (has_line_break(section) || has_line_break(key) || has_line_break(value))
        return refuse("line break in a profile entry");
    if (key_name.contains('=') || key_name.startsWith('[')) return refuse("key name the file cannot hold");

    tsProfileText text = load(path);
    if (!text.readable && QFileInfo::exists(path)) return refuse("the file cannot be read");
    QList<QByteArray>& lines = text.lines;
    if (!text.readable) lines = {QByteArray()};
    const bool crlf = !text.readable || lines.size() == 1 || lines.front().endsWith('\r');
    const QByteArray cr = crlf ? QByteArray("\r") : QByteArray();

    qsizetype first = 0;
    qsizetype end = 0;
    find_section(lines, section_name, &first, &end);
    if (first < 0) {
        // Appended after the last line; a last line without an end gets one first.
        if (!lines.back().isEmpty()) {
            lines.back() += cr;
            lines.append(QByteArray());
        }
        lines.back() = "[" + section_name + "]" + cr;
        lines.append(key_name + "=" + value + cr);
        lines.append(QByteArray());
    } else {
        const qsizetype at = find_key(lines, first, end, key_name);
        if (at >= 0) {
            const QByteArray raw = lines[at];
            const QByteArray name_in_file = trim_blanks(raw.left(raw.indexOf('=')));
            const QByteArray line =
                name_in_file + "=" + value + (raw.endsWith('\r') ? QByteArray("\r") : QByteArray());
            if (line == raw) return true;  // unchanged: the file is not touched
            lines[at] = line;
        } else {
            // After the section's last non-blank line, so blank separators stay below it.
            qsizetype insert = end;
            while (insert > first && trim_blanks(lines[insert - 1]).isEmpty()) --insert;
            if (insert == lines.size()) {
                if (!lines.back().isEmpty()) lines.back() += cr;
                lines.append(QByteArray());
                insert = lines.size() - 1;
            }
            lines.insert(insert, key_name + "=" + value + cr);
        }
    }
    // What this file's own reader would refuse is not written: the file stays as it was.
    const QByteArray bytes = lines.join('\n');
    if (bytes.size() > PROFILE_MAX_FILE_BYTES) {
        if (error) *error = plain_file_would_pass_text(PROFILE_MAX_FILE_BYTES);
        return false;
    }
    return write_file_atomically(path, bytes, error);
}
