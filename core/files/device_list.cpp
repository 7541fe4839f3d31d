/*
 * Keeps the devices of one maps folder as entries in memory, each backed by its own small settings
 * file. A name passes the checks here before it becomes a path, and an entry that fails them has
 * no open file, which is how the list tells it apart. Building the list scans the folder and opens
 * an entry for each accepted file; later entries come from make_entry followed by add. Setters
 * change the entry first and then write through flush, which also narrows the file's permissions.
 * The current device is kept as an index, so removing an entry has to adjust it.
 */
#include "core/files/device_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "core/base/log_hooks.h"
#include "platform/confined_name.h"

const char* const DEVICE_FILE_EXTENSION = ".cfg";

namespace {

constexpr const char* kDeviceSection = "Device";
constexpr const char* kAccessSection = "Access";
constexpr const char* kDefaultAddress = "0.0.0.0";

const QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The length is bounded because a 40-byte name fills its field and leaves no terminator to stop
// at.
QByteArray field_bytes(const char* field) {
    return QByteArray(field, static_cast<qsizetype>(qstrnlen(field, DEVICE_NAME_SIZE)));
}

}  // namespace

const char* device_name_refusal(const QByteArray& name) {
    static_assert(DEVICE_NAME_SIZE == 40, "the refusal below names the size of a name field");
    if (name.size() > DEVICE_NAME_SIZE) return "A device name may hold at most 40 characters.";
    if (name.contains(':')) return "A device name may not hold a colon.";
    return confined_name_refusal(QString::fromLatin1(name));
}

bool device_name_valid(const QByteArray& name) { return device_name_refusal(name) == nullptr; }

// ---- tcDeviceEntry ----

tcDeviceEntry::tcDeviceEntry(const QString& maps_folder, const char* name) {
    // Zeroing first pads short names and keeps the field defined when name is null. A longer name
    // is cut, not refused: 45 bytes become the first 40, so the length check below cannot fail for
    // an entry.
    std::memset(m_name, 0, sizeof m_name);
    if (name) std::memcpy(m_name, name, strnlen(name, DEVICE_NAME_SIZE));
    m_address = kDefaultAddress;
    const QByteArray bytes = field_bytes(m_name);
    // Leaving here keeps m_file null and the path empty, so is_valid() is false while the name and
    // default address can still be read.
    if (!device_name_valid(bytes)) return;
    // The file must lie directly in the maps folder and be no link to somewhere else.
    const QString path =
        confined_path(maps_folder, QString::fromLatin1(bytes) + QLatin1String(DEVICE_FILE_EXTENSION));
    if (path.isEmpty() || QFileInfo(path).isSymLink()) return;
    m_path = path;
    m_file = std::make_unique<tcIniFile>(path, tcIniFile::KIND_XML, QString(), DEVICE_FILE_MAX_BYTES);
    m_file->set_write_kind(WRITE_KIND_DEVICE_FILE);
    m_file->read_string(kDeviceSection, "IPAddr", kDefaultAddress, m_address);
    m_ucrc = static_cast<uint32_t>(m_file->read_int(kAccessSection, "ucrc", 0));
    m_uflg = static_cast<uint32_t>(m_file->read_int(kAccessSection, "uflg", 0));
    m_ulck = m_file->read_int(kAccessSection, "ulck", 0) != 0;
    m_rcrc = static_cast<uint32_t>(m_file->read_int(kAccessSection, "rcrc", 0));
    m_rcrd = static_cast<uint32_t>(m_file->read_int(kAccessSection, "rcrd", 0));
}

tcDeviceEntry::~tcDeviceEntry() = default;

tcString tcDeviceEntry::name_text() const {
    tcString text;
    text.assign_n(m_name, DEVICE_NAME_SIZE);
    return text;
}

bool tcDeviceEntry::flush() {
    // A failed write is logged and reported by the store, as a device file.
    if (!m_file || !m_file->flush()) return false;
    // The file holds password checksums: whoever made it, only its owner may read it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only a file with some group or other bit set is touched: 0644 becomes 0600, while 0600 is
    // left as it is.
    if (QFile::exists(m_path) && (QFile::permissions(m_path) & others))
        QFile::setPermissions(m_path, kOwnerFile);
    return true;
}

// The members take the new values before the file is involved, so they hold even when false is
// returned.
bool tcDeviceEntry::set_access(uint32_t ucrc, uint32_t uflg, bool ulck) {
    m_ucrc = ucrc;
    m_uflg = uflg;
    m_ulck = ulck;
    if (!m_file) return false;
    // Signed, so a checksum with its top bit set reads back to the same 32 bits.
    bool stored = m_file->write_int(kAccessSection, "ucrc", static_cast<int32_t>(ucrc));
    // The write stands left of && so that it runs even when an earlier one failed; flush() comes
    // first below for the same reason.
    stored = m_file->write_int(kAccessSection, "uflg", static_cast<int32_t>(uflg)) && stored;
    stored = m_file->write_bool(kAccessSection, "ulck", ulck) && stored;
    return flush() && stored;
}

bool tcDeviceEntry::set_login_crc(uint32_t crc) {
    m_rcrc = crc;
    if (!m_file) return false;
    const bool stored = m_file->write_int(kAccessSection, "rcrc", static_cast<int32_t>(crc));
    return flush() && stored;
}

// ---- tcDeviceList ----

tcDeviceList::tcDeviceList(const QString& maps_folder) : m_maps_folder(maps_folder) {
    const QDir folder(maps_folder);
    const QStringList files =
        folder.entryList(QStringList() << QStringLiteral("*.cfg"),
                         QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive, QDir::Unsorted);
    std::vector<QByteArray> names;
    for (const QString& file : files) {
        if (!file.endsWith(QLatin1String(DEVICE_FILE_EXTENSION))) continue;
        // Just one extension comes off: "a.cfg.cfg" is the device "a.cfg".
        const QString name = file.chopped(static_cast<qsizetype>(std::strlen(DEVICE_FILE_EXTENSION)));
        const QByteArray bytes = name.toLatin1();
        // A name the entry could not turn back into this very file is not a device of this list.
        if (QString::fromLatin1(bytes) != name || !device_name_valid(bytes)) continue;
        names.push_back(bytes);
    }
    // The order is by byte value, so "B" comes before "a". Entries added later go to the end and
    // are not sorted in.
    std::sort(names.begin(), names.end());  // folder listings come in no order
    for (const QByteArray& name : names) {
        auto entry = std::make_unique<tcDeviceEntry>(maps_folder, name.constData());
        if (entry->is_valid()) m_entries.push_back(std::move(entry));
    }
}

tcDeviceList::~tcDeviceList() = default;

tcString tcDeviceList::name_at(int index) const {
    const tcDeviceEntry* entry = at(index);
    return entry ? entry->name_text() : tcString();
}

// An index of -1 gives null, which is what lets current() work when no device is selected.
tcDeviceEntry* tcDeviceList::at(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

int tcDeviceList::select(const char* name) {
    // Cleared before the search, so a null or unknown name also drops the previous selection.
    m_current = -1;
    if (!name) return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_entries[static_cast<size_t>(i)]->name_text() == name) {
            m_current = i;
            break;
        }
    }
    return m_current;
}

std::unique_ptr<tcDeviceEntry> tcDeviceList::make_entry(const char* name) const {
    return std::make_unique<tcDeviceEntry>(m_maps_folder, name);
}

tcDeviceEntry* tcDeviceList::add(std::unique_ptr<tcDeviceEntry> entry) {
    if (!entry || !entry->is_valid()) return nullptr;
    // Permissions are set only on a folder created here; one that already exists keeps its own.
    if (!QDir(m_maps_folder).exists() && QDir().mkpath(m_maps_folder))
        QFile::setPermissions(m_maps_folder, kOwnerFolder);
    tcDeviceEntry* added = entry.get();
    // The vector may move its pointers as it grows, but the entries themselves stay put, so a
    // tcDeviceEntry* remains good until remove() or the end of the list.
    m_entries.push_back(std::move(entry));
    save_address(added);
    return added;
}

bool tcDeviceList::save_address(tcDeviceEntry* entry) {
    if (!entry || !entry->file()) return false;
    const bool stored = entry->file()->write_tcstring(kDeviceSection, "IPAddr", entry->address());
    return entry->flush() && stored;
}

bool tcDeviceList::remove(tcDeviceEntry* entry) {
    // Compares addresses only; entry is not dereferenced until it is known to be in the list.
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [entry](const std::unique_ptr<tcDeviceEntry>& e) { return e.get() == entry; });
    if (!entry || it == m_entries.end()) return false;
    // Index and path are taken now because erasing destroys the entry.
    const int index = static_cast<int>(it - m_entries.begin());
    const QString path = entry->file_path();
    // The entry goes first: a store still dirty after a failed write would otherwise bring the
    // file back when it closes.
    m_entries.erase(it);
    // Later entries move down by one: with current 3, removing 1 makes it 2, and removing 5 leaves
    // it at 3.
    if (index < m_current)
        --m_current;
    else if (index == m_current)
        m_current = -1;
    // An entry whose file is not on disk counts as removed.
    if (path.isEmpty() || !QFile::exists(path)) return true;
    if (QFile::remove(path)) return true;
    const QByteArray name = path.toLocal8Bit();
    log_printf(0, LOG_LEVEL_ERROR, "Error deleting device file %s\n", name.constData());
    return false;
}
