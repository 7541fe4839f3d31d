#include "core/files/preset_file.h"

#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/base/locale_free.h"
#include "core/base/log_hooks.h"
#include "core/base/rc4.h"
#include "core/files/cipher_keys.h"
#include "core/model/param_dict.h"
#include "platform/atomic_file.h"
#include "platform/plain_file.h"

const char* const PSET_FILE_MAGIC_SG = "TALMEX TS8800 SG PRESET";
const char* const PSET_FILE_MAGIC_OLD = "TALMEX TS8800 PRESET";
const char* const PSET_FILE_MAGIC_TEXT = "TS8800 PRESET FILE";

namespace {

// The header line is read as a line of at most this many characters.
constexpr int kMaxHeaderLine = 1023;

constexpr const char* kNameSpecials = "~!@#$%^&()_-+={}[];,";

enum class tcForm { Sg, Old, Text };

// One value as the file holds it: the binary forms carry the 32 bits, the text form the text.
struct tsFileValue {
    uint16_t id;
    uint32_t bits;
    QByteArray text;
};

// Everything a preset file says, parsed before anything is applied.
struct tsPresetFile {
    tcForm form = tcForm::Sg;
    QByteArray name;
    uint32_t opaque_c = 0;
    uint32_t opaque_d = 0;
    uint8_t block_a[PSET_BLOCK_SIZE] = {};
    uint8_t block_b[PSET_BLOCK_SIZE] = {};
    uint16_t map_version = 0;
    std::vector<tsFileValue> values;
};

uint16_t u16_at(const QByteArray& bytes, qsizetype at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32_at(const QByteArray& bytes, qsizetype at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void put_u16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void put_u32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A line's text ends at its first CR, LF or NUL, as the header's fields always have.
QByteArray line_text(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != '\r' && line[end] != '\n' && line[end] != '\0') ++end;
    return line.left(end);
}

// The first and second colon-separated fields of a line; the rest is ignored.
void split_fields(const QByteArray& text, QByteArray* first, QByteArray* second) {
    const qsizetype colon = text.indexOf(':');
    *first = colon < 0 ? text : text.left(colon);
    if (colon < 0) {
        *second = QByteArray();
        return;
    }
    const QByteArray rest = text.mid(colon + 1);
    const qsizetype next = rest.indexOf(':');
    *second = next < 0 ? rest : rest.left(next);
}

int read_whole_file(const QString& path, QByteArray* data) {
    // Only a plain file is opened, and one larger than a preset file can be is not read at all: a FIFO of
    // that name would hold the program until some writer came.
    switch (read_plain_file(path, PSET_FILE_MAX_SIZE, data)) {
        case tePlainFile::opened:
            return PSET_FILE_OK;
        case tePlainFile::too_large:
            return PSET_FILE_BAD_TYPE;
        default:  // nothing of that name, a folder, FIFO or device, or a file that cannot be read
            return PSET_FILE_UNREADABLE;
    }
}

int parse_binary(const QByteArray& data, tsPresetFile* out) {
    const qsizetype lf = data.left(kMaxHeaderLine).indexOf('\n');
    if (lf < 0) return PSET_FILE_BAD_TYPE;  // no complete first line: the body has no start
    QByteArray magic;
    QByteArray name;
    split_fields(line_text(data.left(lf)), &magic, &name);
    if (magic == PSET_FILE_MAGIC_SG)
        out->form = tcForm::Sg;
    else if (magic == PSET_FILE_MAGIC_OLD)
        out->form = tcForm::Old;
    else
        return PSET_FILE_BAD_TYPE;
    out->name = name;

    QByteArray body = data.mid(lf + 1);
    const int fields = out->form == tcForm::Sg ? PSET_FILE_HEADER_FIELDS_SG : PSET_FILE_HEADER_FIELDS_OLD;
    if (body.size() < fields) return PSET_FILE_TRUNCATED;
    const QByteArray key = cipher_keys().preset_file();
    tsRc4State rc4;
    if (rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size())) != 0) return PSET_FILE_UNREADABLE;
    rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));  // one keystream for the whole body

    out->opaque_c = u32_at(body, 4);
    out->opaque_d = u32_at(body, 8);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        out->block_a[i] = static_cast<uint8_t>(~static_cast<uint8_t>(body[12 + i]));
        out->block_b[i] = static_cast<uint8_t>(~static_cast<uint8_t>(body[52 + i]));
    }
    out->map_version = out->form == tcForm::Sg ? u16_at(body, 92) : 0;
    // Records run to the end; a cut last record is not a value.
    for (qsizetype at = fields; at + PSET_FILE_RECORD_SIZE <= body.size(); at += PSET_FILE_RECORD_SIZE)
        out->values.push_back({u16_at(body, at), u32_at(body, at + 2), QByteArray()});
    return PSET_FILE_OK;
}

// The id field of a text line, [begin, end), read as a whole line's first field always was: blanks, a sign,
// digits.
int32_t field_int(const char* begin, const char* end) {
    char small[32];
    const size_t length = static_cast<size_t>(end - begin);
    if (length < sizeof small) {
        std::memcpy(small, begin, length);
        small[length] = '\0';
        return parse_int32_wrapped(small);
    }
    return parse_int32_wrapped(QByteArray(begin, static_cast<qsizetype>(length)).constData());
}

int parse_text(const QByteArray& data, tsPresetFile* out) {
    if (data.isEmpty()) return PSET_FILE_BAD_TYPE;
    const qsizetype first_end = data.indexOf('\n');
    QByteArray magic;
    QByteArray name;
    split_fields(line_text(first_end < 0 ? data : data.left(first_end)), &magic, &name);
    if (magic != PSET_FILE_MAGIC_TEXT) return PSET_FILE_BAD_TYPE;
    out->form = tcForm::Text;
    out->name = name;
    // The lines after the first are looked at where they lie, without copying: only the value of a line
    // whose id a parameter may have is kept.
    const char* at = data.constData() + (first_end < 0 ? data.size() : first_end + 1);
    const char* const end = data.constData() + data.size();
    while (first_end >= 0 && at <= end) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* line_end = lf ? lf : end;
        // As line_text: the text ends at the first CR or NUL; the fields are split at colons within it.
        const char* text_end = at;
        while (text_end < line_end && *text_end != '\r' && *text_end != '\0') ++text_end;
        const char* colon =
            static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(text_end - at)));
        const int32_t id = field_int(at, colon ? colon : text_end);
        if (id > 0 && id < PARAM_END_ID) {  // not an empty line, nor an id no parameter can have
            QByteArray value;
            if (colon) {
                const char* value_begin = colon + 1;
                const char* next = static_cast<const char*>(
                    std::memchr(value_begin, ':', static_cast<size_t>(text_end - value_begin)));
                const char* value_end = next ? next : text_end;
                value = QByteArray(value_begin, static_cast<qsizetype>(value_end - value_begin));
            }
            out->values.push_back({static_cast<uint16_t>(id), 0, value});
        }
        if (!lf) break;
        at = lf + 1;
    }
    return PSET_FILE_OK;
}

// Reads and parses the file: the binary forms, and the text form when text is allowed and the
// file is not binary.
int parse_file(const QString& path, bool binary, bool text, tsPresetFile* out) {
    QByteArray data;
    const int read = read_whole_file(path, &data);
    if (read != PSET_FILE_OK) return read;
    int result = PSET_FILE_BAD_TYPE;
    if (binary) {
        *out = tsPresetFile();
        result = parse_binary(data, out);
    }
    if (text && result == PSET_FILE_BAD_TYPE) {
        *out = tsPresetFile();
        result = parse_text(data, out);
    }
    return result;
}

void store_header(const tsPresetFile& file, PSET_SUM& record) {
    pset_set_name(record.name, file.name.constData());
    if (file.form == tcForm::Text) return;
    record.opaque_c = file.opaque_c;
    record.opaque_d = file.opaque_d;
    std::memcpy(record.block_a, file.block_a, PSET_BLOCK_SIZE);
    std::memcpy(record.block_b, file.block_b, PSET_BLOCK_SIZE);
    record.map_version = file.map_version;
}

void apply_binary_value(const tsFileValue& v, tcSettings& settings) {
    switch (param_id_type(v.id)) {
        case PARAM_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, &v.bits, sizeof f);
            if (!std::isnan(f)) settings.set_float(v.id, f, NOTIFY_BOTH);
            break;
        }
        case PARAM_TYPE_INT:
            settings.set_int(v.id, v.bits, NOTIFY_BOTH);
            break;
        case PARAM_TYPE_BOOL:
            settings.set_bool(v.id, v.bits != 0 ? 1 : 0, NOTIFY_BOTH);
            break;
        default:  // id 0 and ids no dictionary row has
            break;
    }
}

void apply_text_value(const tsFileValue& v, tcSettings& settings) {
    switch (param_id_type(v.id)) {
        case PARAM_TYPE_FLOAT: {
            const float f = static_cast<float>(c_locale_strtod(v.text.constData()));
            if (!std::isnan(f)) settings.set_float(v.id, f, NOTIFY_BOTH);
            break;
        }
        case PARAM_TYPE_INT:
            settings.set_int(v.id, static_cast<uint32_t>(parse_int32_wrapped(v.text.constData())),
                             NOTIFY_BOTH);
            break;
        case PARAM_TYPE_BOOL:
            settings.set_bool(v.id, parse_int32_wrapped(v.text.constData()) != 0 ? 1 : 0, NOTIFY_BOTH);
            break;
        default:
            break;
    }
}

// The values into the settings, then what the record keeps of the body.
void apply_body(const tsPresetFile& file, PSET_SUM& record, tcSettings& settings) {
    for (const tsFileValue& v : file.values) {
        if (file.form == tcForm::Text)
            apply_text_value(v, settings);
        else
            apply_binary_value(v, settings);
    }
    if (file.form != tcForm::Text) record.map_version = file.map_version;
    settings.store_checksums(record);
}

int read_body(PSET_SUM& record, tcSettings& settings, const QString& path, bool binary) {
    tsPresetFile file;
    const int result = parse_file(path, binary, !binary, &file);
    if (result != PSET_FILE_OK) return result;
    apply_body(file, record, settings);
    return PSET_FILE_OK;
}

// Header and, when settings are given, body of either form into a record rebuilt from zero.
int load_record(PSET_SUM& record, tcSettings* settings, const QString& path) {
    tsPresetFile file;
    const int result = parse_file(path, true, true, &file);
    if (result != PSET_FILE_OK) return result;
    PSET_SUM fresh;
    std::memset(&fresh, 0, sizeof fresh);
    store_header(file, fresh);
    if (settings) {
        apply_body(file, fresh, *settings);
        fresh.used = 1;
    }
    record = fresh;
    return PSET_FILE_OK;
}

bool name_char_valid(char c) {
    if (c == ' ') return true;
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return c != '\0' && std::strchr(kNameSpecials, c) != nullptr;
}

// The name rules over the bytes themselves, so a NUL inside a name counts as a bad character
// instead of cutting the name short.
bool check_name_bytes(const char* text, int length, tcString* reason) {
    if (length < 1 || length > PSET_NAME_SIZE) {
        if (reason) *reason = "Invalid length";
        return false;
    }
    if (text[0] == ' ' || text[length - 1] == ' ') {
        if (reason) *reason = "Can not start or end with a space";
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (!name_char_valid(text[i])) {
            if (reason) {
                *reason = "There are invalid characters in the name\n";
                *reason += "Valid characters: ";
                *reason += "A-Z a-z space ";
                *reason += kNameSpecials;
            }
            return false;
        }
    }
    if (reason) *reason = "Okay";
    return true;
}
}  // namespace

tcString pset_result_text(int code) {
    switch (code) {
        case PSET_FILE_OK:
            return tcString("Success");
        case PSET_FILE_BAD_TYPE:
            return tcString("Invalid File Type");
        case PSET_FILE_UNREADABLE:
            return tcString("Unable to open file");
        case PSET_FILE_TRUNCATED:
            return tcString("File is truncated");
        default:
            return tcString("Unknown Error");
    }
}

int pset_file_write(const PSET_SUM& record, const tcSettings& settings, const QString& path, QString* error) {
    // A line end in a name would end the header early and shift the whole body.
    QByteArray name(record.name_text().text());
    name.replace('\r', ' ').replace('\n', ' ');
    QByteArray out = QByteArray(PSET_FILE_MAGIC_SG) + ':' + name + ": \n";

    QByteArray body;
    body.reserve(PSET_FILE_HEADER_FIELDS_SG + PSET_FILE_RECORD_SIZE * PARAM_DICT_COUNT);
    put_u32(body, static_cast<uint32_t>(static_cast<uint64_t>(time(nullptr)) & 0xFFFFFFFFu));
    put_u32(body, 0);
    put_u32(body, 0);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) body.append(static_cast<char>(~record.block_a[i]));
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) body.append(static_cast<char>(~record.block_b[i]));
    put_u16(body, record.map_version);
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        uint32_t bits = 0;
        switch (param_id_type(id)) {
            case PARAM_TYPE_FLOAT: {
                const float f = settings.get_float(id);
                std::memcpy(&bits, &f, sizeof bits);
                break;
            }
            case PARAM_TYPE_INT:
                bits = settings.get_int(id);
                break;
            case PARAM_TYPE_BOOL:
                bits = settings.get_bool(id) ? 1u : 0u;
                break;
            default:
                break;
        }
        put_u16(body, id);
        put_u32(body, bits);
    }

    const QByteArray key = cipher_keys().preset_file();
    tsRc4State rc4;
    QString why;
    if (rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size())) != 0) {
        why = QStringLiteral("no usable preset-file key");
    } else {
        rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));
        out += body;
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther;
        if (write_file_atomically(path, out, &why, permissions)) return 0;
    }
    const QByteArray file_name = path.toLocal8Bit();
    const QByteArray reason = why.toLocal8Bit();
    log_printf(0, LOG_LEVEL_ERROR, "Error writing preset file %s: %s\n", file_name.constData(),
               reason.constData());
    if (error) *error = why;
    return -1;
}

int pset_file_read_header(PSET_SUM& record, const QString& path) {
    tsPresetFile file;
    const int result = parse_file(path, true, false, &file);
    if (result == PSET_FILE_OK) store_header(file, record);
    return result;
}

int pset_text_read_header(PSET_SUM& record, const QString& path) {
    tsPresetFile file;
    const int result = parse_file(path, false, true, &file);
    if (result == PSET_FILE_OK) store_header(file, record);
    return result;
}

int pset_file_read_body(PSET_SUM& record, tcSettings& settings, const QString& path) {
    return read_body(record, settings, path, true);
}

int pset_text_read_body(PSET_SUM& record, tcSettings& settings, const QString& path) {
    return read_body(record, settings, path, false);
}

int pset_file_read_sum(PSET_SUM& record, const QString& path) { return load_record(record, nullptr, path); }

int pset_file_load(PSET_SUM& record, tcSettings& settings, const QString& path) {
    return load_record(record, &settings, path);
}

int pset_file_resave(const QString& path, const tcString& new_name) {
    PSET_SUM record;
    record.init();
    SETTINGS settings;
    settings.init();
    const int result = pset_file_load(record, settings, path);
    if (result != PSET_FILE_OK) return result;
    pset_set_name_str(record.name, new_name);
    return pset_file_write(record, settings, path) == 0 ? PSET_FILE_OK : -1;
}

QString pset_file_error_text(const QString& format, int code) {
    QString text = format;
    const qsizetype at = text.lastIndexOf(QLatin1String("%s"));
    if (at >= 0) text.replace(at, 2, QString::fromLatin1(pset_result_text(code).text()));
    return text;
}

void pset_file_error_box(QWidget* parent, const QString& format, int code) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), pset_file_error_text(format, code),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);  // file names are shown as they are, never as markup
    box.exec();
}

bool pset_name_check(const tcString& name, tcString* reason) {
    return check_name_bytes(name.text(), name.length(), reason);
}

bool pset_name_check(const QString& name, tcString* reason) {
    const QByteArray bytes = name.toLatin1();
    return check_name_bytes(bytes.constData(), static_cast<int>(bytes.size()), reason);
}
