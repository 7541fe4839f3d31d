// Reader and writer of skin files.
#include "tools/packer/skin_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/confined_name.h"
#include "platform/plain_file.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

// On Windows a colon in a file name selects a drive or an alternate data stream, so it is refused
// on every platform.
bool skin_entry_name_is_plain(const QString& name) {
    return confined_name_ok(name) && !name.contains(QLatin1Char(':'));
}

QString skin_entry_failure_text(teSkinEntry result, const QString& name, const QString& target_dir,
                                const QString& skin_file) {
    // A name field can hold up to 65535 characters. One of 300 is quoted as its first 256 plus
    // "...", while one of exactly 256 stays whole.
    const QString entry_name = name.size() > SKIN_ENTRY_NAME_QUOTE_MOST
                                   ? name.left(SKIN_ENTRY_NAME_QUOTE_MOST) + QStringLiteral("...")
                                   : name;
    switch (result) {
        case teSkinEntry::create_failed:
            // Both values go into one arg() call, which fills the places in a single pass, so a
            // "%2" inside an entry name is not itself replaced.
            return QStringLiteral("Failed attempting to create file \"%1\" in directory \"%2\"")
                .arg(entry_name, target_dir);
        case teSkinEntry::link_in_place:
            return QStringLiteral(
                       "Failed attempting to create file \"%1\" in directory \"%2\": a symbolic link "
                       "stands in its place")
                .arg(entry_name, target_dir);
        case teSkinEntry::write_failed:
            return QStringLiteral("Failed attempting to write file \"%1\" in directory \"%2\"")
                .arg(entry_name, target_dir);
        case teSkinEntry::truncated:
            return QStringLiteral(
                       "Failed attempting to read file \"%1\" from skin \"%2\": the skin ends inside it")
                .arg(entry_name, skin_file);
        case teSkinEntry::too_many:
            return QStringLiteral("Failed attempting to read skin \"%1\": it holds more than %2 files")
                .arg(skin_file)
                .arg(SKIN_FILE_MAX_ENTRIES);
        // These results do not stop an unpack with an error. They are listed instead of using a
        // default label, so a compiler that warns about unhandled enum values can point out a new
        // one.
        case teSkinEntry::written:
        case teSkinEntry::skipped:
        case teSkinEntry::end:
            break;
    }
    return QString();
}

namespace {

// A link is kept apart from other failures so that read_entry can report it as link_in_place.
enum class teOpenResult { opened, symlink, failed };

// Creates or truncates the file for one entry. A symbolic link already in the folder is never followed, not
// even one that is put there between the check and the open.
teOpenResult open_entry_file(const QString& path, QFile& file) {
    if (QFileInfo(path).isSymLink()) return teOpenResult::symlink;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO of that name from stalling the unpack; it changes nothing for plain files.
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // With O_NOFOLLOW, open() fails with ELOOP when the last part of the path is a symbolic link,
    // even if the link appeared after the check above.
    if (fd < 0) return errno == ELOOP ? teOpenResult::symlink : teOpenResult::failed;
    struct stat st;
    // The test looks at the opened descriptor, not the path, so it describes the very object that
    // would be written. A FIFO that has a reader, or a device, opens without error and is turned
    // away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return teOpenResult::failed;
    }
    // QFile owns the descriptor only once this open succeeds, so the failing paths close it
    // themselves. Unbuffered makes a write error show at the write() that caused it.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return teOpenResult::failed;
    }
    return teOpenResult::opened;
#else
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
               ? teOpenResult::opened
               : teOpenResult::failed;
#endif
}

}  // namespace

tcSkinReader::tcSkinReader(QIODevice& in) : m_in(in), m_buffer(SKIN_COPY_PIECE) {}

// One read() may deliver less than was asked for, so it is repeated. An error counts like the end
// of the data: the bytes already read are the answer, never a negative number.
qint64 tcSkinReader::read_fully(char* dest, qint64 count) {
    qint64 got = 0;
    while (got < count) {
        const qint64 n = m_in.read(dest + got, count - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

bool tcSkinReader::pass_over(qint64 count) {
    if (!m_in.isSequential()) {
        // The bytes left are compared first because a seek beyond the end of a file can succeed.
        // With 100 bytes left and a count of 300, the device goes to its end and the answer is
        // false.
        const qint64 left = m_in.size() - m_in.pos();
        if (left < count) {
            m_in.seek(m_in.size());
            return false;
        }
        return m_in.seek(m_in.pos() + count);
    }
    // A sequential device cannot seek, so the data are read and dropped: 150000 bytes go as 65536,
    // 65536 and 18928.
    while (count > 0) {
        const qint64 n = read_fully(m_buffer.data(), std::min<qint64>(count, SKIN_COPY_PIECE));
        if (n <= 0) return false;
        count -= n;
    }
    return true;
}

// Must run before the first read_entry, since it moves the device past the 16 header bytes. Only
// the first four are tested.
teSkinHeader tcSkinReader::read_header() {
    unsigned char header[SKIN_HEADER_SIZE];
    if (read_fully(reinterpret_cast<char*>(header), SKIN_HEADER_SIZE) < SKIN_HEADER_SIZE)
        return teSkinHeader::too_short;
    if (qFromLittleEndian<quint32>(header) != SKIN_MAGIC) return teSkinHeader::bad_magic;
    return teSkinHeader::ok;
}

// Leaves the device at the next entry header only after written or skipped. After other results it
// may stand in the middle of an entry, so reading on would take file data for a header.
teSkinEntry tcSkinReader::read_entry(const QString& target_dir) {
    m_name.clear();
    m_size = 0;

    unsigned char header[SKIN_ENTRY_HEADER_SIZE];
    if (read_fully(reinterpret_cast<char*>(header), SKIN_ENTRY_HEADER_SIZE) < SKIN_ENTRY_HEADER_SIZE)
        return teSkinEntry::end;
    // Tested after a whole header was read, so a file with exactly 1024 entries still finishes
    // with end and only a 1025th header gives too_many. The name is still empty then.
    if (m_entries >= SKIN_FILE_MAX_ENTRIES) return teSkinEntry::too_many;
    ++m_entries;
    const quint16 name_size = qFromLittleEndian<quint16>(header + 2);
    m_size = qFromLittleEndian<quint32>(header + 4);

    // The name field fits the copy buffer: its size is a 16-bit number.
    char* buffer = m_buffer.data();
    const qint64 got = read_fully(buffer, name_size);
    // The name stops at its first zero byte, or fills the field if there is none. An 8-byte field
    // holding "a.png", a zero and two more bytes gives a length of 5.
    const void* zero = std::memchr(buffer, 0, static_cast<size_t>(got));
    const qint64 length = zero ? static_cast<const char*>(zero) - buffer : got;
    m_name = QString::fromLatin1(buffer, static_cast<qsizetype>(length));
    // Checked after m_name is set, so the failure text can quote the part of the name that was
    // there.
    if (got < name_size) return teSkinEntry::truncated;

    if (!skin_entry_name_is_plain(m_name))
        return pass_over(m_size) ? teSkinEntry::skipped : teSkinEntry::truncated;

    const QString path = confined_path(target_dir, m_name);
    if (path.isEmpty()) return teSkinEntry::create_failed;
    QFile file;
    switch (open_entry_file(path, file)) {
        case teOpenResult::opened:
            break;
        case teOpenResult::symlink:
            // Never followed, and never passed over in silence: the skin would lack the file.
            return teSkinEntry::link_in_place;
        case teOpenResult::failed:
            return teSkinEntry::create_failed;
    }

    // The name is already copied into m_name, so the buffer is free for the data. A size of 0
    // skips the loop and leaves an empty file.
    qint64 left = m_size;
    while (left > 0) {
        const qint64 n = m_in.read(buffer, std::min<qint64>(left, SKIN_COPY_PIECE));
        if (n <= 0) break;
        if (file.write(buffer, n) != n) return teSkinEntry::write_failed;
        left -= n;
    }
    file.close();
    // Asked after close() so that an error reported only on closing counts too. It takes
    // precedence over a truncated entry.
    if (file.error() != QFileDevice::NoError) return teSkinEntry::write_failed;
    return left > 0 ? teSkinEntry::truncated : teSkinEntry::written;
}

teSkinEntry tcSkinReader::read_entries(const QString& target_dir) {
    // The loop is bounded: each turn that continues has used up an entry header, and read_entry
    // stops at SKIN_FILE_MAX_ENTRIES.
    for (;;) {
        const teSkinEntry result = read_entry(target_dir);
        if (result != teSkinEntry::written && result != teSkinEntry::skipped) return result;
    }
}

tcSkinWriter::tcSkinWriter(QIODevice& out) : m_out(out), m_buffer(SKIN_COPY_PIECE) {}

bool tcSkinWriter::write_header() {
    // Zero-filled, so the 12 bytes after the magic number are written as zeros.
    char header[SKIN_HEADER_SIZE] = {};
    qToLittleEndian<quint32>(SKIN_MAGIC, header);
    if (m_out.write(header, SKIN_HEADER_SIZE) < 0) return false;
    m_written = SKIN_HEADER_SIZE;
    return true;
}

// The checks on name, size and limits precede the first write, so a refusal there leaves the
// output as it was. A failure while copying leaves a started entry behind, and the output cannot
// be continued after that.
teSkinEntryWrite tcSkinWriter::write_entry(const QString& source_path) {
    QFile source;
    // Only a plain file: a FIFO put in its place would stall the pack until somebody wrote to it.
    if (open_plain_file(source_path, source) != tePlainFile::opened) return teSkinEntryWrite::source_failed;
    // The size is taken once and goes into the header. If the file grows meanwhile, only this many
    // bytes are copied.
    const qint64 size = source.size();

    // Names are stored as single bytes; a name that has no single-byte form would come back as another name.
    const QString name = QFileInfo(source_path).fileName();
    const QByteArray latin1 = name.toLatin1();
    // toLatin1() substitutes characters it cannot store, which the comparison detects. A zero
    // inside the name would end it early in the reader. The longest name, 0xFFFE, plus its zero
    // byte just fits the 16-bit field.
    if (name.isEmpty() || name.size() > SKIN_MAX_ENTRY_NAME_LENGTH || QString::fromLatin1(latin1) != name ||
        latin1.contains('\0'))
        return teSkinEntryWrite::source_failed;
    if (size < 0 || size > SKIN_MAX_DATA_SIZE) return teSkinEntryWrite::source_failed;
    // What the readers would refuse is not written.
    const qint64 entry_bytes = SKIN_ENTRY_HEADER_SIZE + latin1.size() + 1 + size;
    // The limit covers header, name, zero byte and data: a 5-character name with 100 bytes of data
    // needs 8 + 5 + 1 + 100 = 114.
    if (m_entries >= SKIN_FILE_MAX_ENTRIES || entry_bytes > SKIN_FILE_MAX_BYTES - m_written)
        return teSkinEntryWrite::too_large;

    char header[SKIN_ENTRY_HEADER_SIZE];
    qToLittleEndian<quint16>(SKIN_ENTRY_TAG, header);
    qToLittleEndian<quint16>(static_cast<quint16>(latin1.size() + 1), header + 2);
    qToLittleEndian<quint32>(static_cast<quint32>(size), header + 4);
    // QByteArray keeps a zero byte after its contents, so writing size() + 1 bytes stores the
    // name's terminator as well.
    if (m_out.write(header, SKIN_ENTRY_HEADER_SIZE) != SKIN_ENTRY_HEADER_SIZE ||
        m_out.write(latin1.constData(), latin1.size() + 1) != latin1.size() + 1)
        return teSkinEntryWrite::output_failed;
    m_written += entry_bytes;
    ++m_entries;

    char* buffer = m_buffer.data();
    qint64 left = size;
    while (left > 0) {
        const qint64 n = source.read(buffer, std::min<qint64>(left, SKIN_COPY_PIECE));
        // A file that shrank while being packed would leave the entry short of its stated size.
        if (n <= 0) return teSkinEntryWrite::source_failed;
        if (m_out.write(buffer, n) != n) return teSkinEntryWrite::output_failed;
        left -= n;
    }
    return teSkinEntryWrite::ok;
}
