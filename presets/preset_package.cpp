#include "presets/preset_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include "core/base/log_hooks.h"
#include "core/base/quoted_text.h"
#include "core/files/preset_file.h"
#include "platform/confined_name.h"
#include "platform/plain_file.h"
#include "presets/pset_order_file.h"
#include "presets/pset_packages_list.h"
#include "ui/message_box_runner.h"

const char* const PSET_PACKAGE_INSTALL_TITLE = "Install Preset";
const char* const PSET_PACKAGE_NOT_OURS_TEXT = "This is not an %s preset package.";

namespace {

// Data is moved through memory in pieces of this size, whatever the entry's length says.
constexpr qint64 COPY_CHUNK = 1024;
constexpr const char* PRODUCT_NAME = "KR770HD";
// The staging folder of an install: hidden, so no tree shows it while it fills.
constexpr const char* STAGING_TEMPLATE = ".kr770x-install-XXXXXX";

QByteArray local_path(const QString& path) { return QFile::encodeName(path); }

void put_u16(char* at, uint16_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}

void put_u32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t get_u32(const char* at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(at[i]);
    return v;
}

uint16_t get_u16(const char* at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | (static_cast<uint8_t>(at[1]) << 8));
}

void complement(QByteArray& bytes) {
    for (char& c : bytes) c = static_cast<char>(~static_cast<uint8_t>(c));
}

bool set_error(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

int failed(QString* error, const QString& text) {
    set_error(error, text);
    return -1;
}

// The failure text of a write into the package: it names the package file when the output is one.
QString write_failure(const QIODevice& output) {
    const auto* file = qobject_cast<const QFileDevice*>(&output);
    return QStringLiteral("Unable to write ") + (file ? file->fileName() : QStringLiteral("the package"));
}

bool can_enter(const QFileInfo& folder) {
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

bool is_control(char16_t c) { return c < 0x20 || c == 0x7F; }

// A folder name of the favourites root that the installer may make.
bool folder_name_ok(const QString& name) {
    if (!confined_name_ok(name)) return false;
    for (QChar c : name)
        if (is_control(c.unicode())) return false;
    return true;
}

// The package file's name up to its first dot; ";" would split the installed packages list and control
// characters have no place in a folder name, so both become "_".
QString package_base_name(const QString& package) {
    QString base = QFileInfo(package).fileName().section(QLatin1Char('.'), 0, 0);
    for (QChar& c : base)
        if (c == QLatin1Char(';') || is_control(c.unicode())) c = QLatin1Char('_');
    return base;
}

// A name from a package as the log may show it: control bytes become "?", and a long one is cut.
QString printable(const QByteArray& name) {
    QString text = QString::fromLatin1(name);
    for (QChar& c : text)
        if (is_control(c.unicode())) c = QLatin1Char('?');
    return quoted_text(text);
}

bool write_all(QIODevice& output, const char* data, qint64 size) { return output.write(data, size) == size; }

// The most a file of this name may hold to be packed: what the program itself would read of it as a preset
// or an order file, and never more than an entry's data length can say.
qint64 entry_size_bound(const QString& name) {
    if (pset_is_preset_file_name(name)) return PSET_FILE_MAX_SIZE;
    if (name == QLatin1String(PSET_ORDER_FILE)) return PSET_ORDER_FILE_MAX_SIZE;
    return static_cast<qint64>(UINT32_MAX);
}

// Counts what an install makes of a package, so that the builder and the installer hold it to the same
// bound: a file for every entry, and each folder on the way to one the first time a name needs it.
class tcPackageBudget {
  public:
    // Takes the entry of that name (a valid entry name). The folders it needs that no earlier name needed go
    // to *made_folders, the topmost first; false when they and the file would pass the bound.
    bool take(const QString& name, QStringList* made_folders = nullptr) {
        QStringList missing;
        for (qsizetype cut = name.lastIndexOf(QLatin1Char('/')); cut > 0;
             cut = name.lastIndexOf(QLatin1Char('/'), cut - 1)) {
            const QString folder = name.left(cut);
            if (m_folders.contains(folder)) break;
            missing.append(folder);
        }
        m_made += missing.size() + 1;
        if (m_made > PSET_PACKAGE_MAX_ENTRIES) return false;
        for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
            m_folders.insert(*it);
            if (made_folders) made_folders->append(*it);
        }
        return true;
    }

  private:
    QSet<QString> m_folders;
    qint64 m_made = 0;
};

QString too_many_text() {
    return QStringLiteral("more than %1 files and folders").arg(PSET_PACKAGE_MAX_ENTRIES);
}

// Reads one package entry and writes its file below the staging folder.
class tcEntryReader {
  public:
    tcEntryReader(QFile& package, const QDir& staging) : m_package(package), m_staging(staging) {}

    bool next(QString& why) {
        const QByteArray head = m_package.read(PSET_PACKAGE_ENTRY_HEAD_SIZE);
        if (head.size() != PSET_PACKAGE_ENTRY_HEAD_SIZE)
            return set_error(&why, QStringLiteral("cut entry head"));
        if (get_u16(head.constData()) != PSET_PACKAGE_TAG)
            return set_error(&why, QStringLiteral("bad entry tag"));
        const int name_length = get_u16(head.constData() + 2);
        const uint32_t data_length = get_u32(head.constData() + 4);
        if (name_length >= PSET_PACKAGE_NAME_LIMIT)
            return set_error(&why, QStringLiteral("entry name too long"));
        const QByteArray name = m_package.read(name_length);
        if (name.size() != name_length) return set_error(&why, QStringLiteral("cut entry name"));
        if (!pset_package_entry_name_ok(name))
            return set_error(&why, QStringLiteral("entry name not allowed: ") + printable(name));

        const QString relative = QString::fromLatin1(name);
        // What the program would not read as a preset or order file is not written as one.
        if (data_length > entry_size_bound(relative.section(QLatin1Char('/'), -1)))
            return set_error(&why, QStringLiteral("entry too large: ") + printable(name));
        QStringList folders;
        if (!m_budget.take(relative, &folders)) return set_error(&why, too_many_text());
        // Each folder is made once, top first, the first time a name needs it.
        for (const QString& folder : folders)
            if (!m_staging.mkdir(folder))
                return set_error(&why, QStringLiteral("cannot make folder ") + quoted_text(folder));
        QFile target(m_staging.absoluteFilePath(relative));
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return set_error(&why, QStringLiteral("cannot write ") + printable(name) + QStringLiteral(": ") +
                                       target.errorString());
        qint64 remaining = data_length;
        while (remaining > 0) {
            QByteArray chunk = m_package.read(std::min(remaining, COPY_CHUNK));
            if (chunk.isEmpty()) return set_error(&why, QStringLiteral("cut entry data: ") + printable(name));
            complement(chunk);
            if (!write_all(target, chunk.constData(), chunk.size()))
                return set_error(&why, QStringLiteral("cannot write ") + printable(name) +
                                           QStringLiteral(": ") + target.errorString());
            remaining -= chunk.size();
        }
        if (!target.flush()) return set_error(&why, QStringLiteral("cannot write ") + printable(name));
        target.close();
        return true;
    }

  private:
    QFile& m_package;
    QDir m_staging;
    tcPackageBudget m_budget;
};

}  // namespace

bool pset_package_entry_name_ok(const QByteArray& name) {
    if (name.isEmpty() || name.count('/') > PSET_PACKAGE_MAX_DEPTH) return false;
    for (const QByteArray& part : name.split('/')) {
        if (!confined_name_ok(QString::fromLatin1(part))) return false;
        for (char c : part)
            if (is_control(static_cast<uint8_t>(c))) return false;
    }
    return true;
}

namespace {

QString package_too_large_text() {
    return QStringLiteral("The package would be ") + plain_file_too_large_text(PSET_PACKAGE_MAX_SIZE);
}

// One entry, counted against the budget (when given) and held with the package to its size bound.
int pack_file(const QString& prefix, const QString& file, QIODevice& output, QString* error,
              tcPackageBudget* budget) {
    const QString path = QFileInfo(file).absoluteFilePath();
    const qint64 bound = entry_size_bound(QFileInfo(path).fileName());
    QFile input;
    switch (open_plain_file(path, input, nullptr, bound)) {
        case tePlainFile::opened:
            break;
        case tePlainFile::too_large:
            return failed(error, QStringLiteral("Too large for a package: ") + path);
        default:  // gone since it was listed, a FIFO or folder in its place, or no permission
            return failed(error, QStringLiteral("Unable to read ") + path);
    }
    // Only the part below the packaged folder goes into the package: the folders above may be named in
    // any script.
    const QString relative = path.mid(prefix.size());
    bool latin1 = path.startsWith(prefix);
    for (QChar c : relative)
        if (c.unicode() > 0xFF) latin1 = false;
    const QByteArray name = relative.toLatin1();
    if (!latin1 || name.size() >= PSET_PACKAGE_NAME_LIMIT || !pset_package_entry_name_ok(name))
        return failed(error, QStringLiteral("Unable to name in a package: ") + path);
    if (budget && !budget->take(relative))
        return failed(error, QStringLiteral("The package would make ") + too_many_text());
    if (output.isSequential()) return failed(error, write_failure(output));

    // The data length goes into the head once the data is written: it is what was read, even when the
    // file changed its size meanwhile.
    const qint64 head_at = output.pos();
    // An entry's head and name count as well as its data: a package of empty files can pass the bound too.
    if (head_at + PSET_PACKAGE_ENTRY_HEAD_SIZE + name.size() > PSET_PACKAGE_MAX_SIZE)
        return failed(error, package_too_large_text());
    char head[PSET_PACKAGE_ENTRY_HEAD_SIZE];
    put_u16(head, PSET_PACKAGE_TAG);
    put_u16(head + 2, static_cast<uint16_t>(name.size()));
    put_u32(head + 4, 0);
    if (!write_all(output, head, sizeof(head)) || !write_all(output, name.constData(), name.size()))
        return failed(error, write_failure(output));
    qint64 length = 0;
    for (;;) {
        QByteArray chunk = input.read(COPY_CHUNK);
        if (chunk.isEmpty()) break;
        length += chunk.size();
        if (length > bound) return failed(error, QStringLiteral("Too large for a package: ") + path);
        if (head_at + PSET_PACKAGE_ENTRY_HEAD_SIZE + name.size() + length > PSET_PACKAGE_MAX_SIZE)
            return failed(error, package_too_large_text());
        complement(chunk);
        if (!write_all(output, chunk.constData(), chunk.size())) return failed(error, write_failure(output));
    }
    if (input.error() != QFileDevice::NoError) return failed(error, QStringLiteral("Unable to read ") + path);
    const qint64 end = output.pos();
    put_u32(head + 4, static_cast<uint32_t>(length));
    if (!output.seek(head_at + 4) || !write_all(output, head + 4, 4) || !output.seek(end))
        return failed(error, write_failure(output));
    return 0;
}

int pack_folder(const QString& prefix, const QString& folder, QIODevice& output, QString* error,
                tcPackageBudget& budget) {
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (!pset_is_preset_file_name(name) && name != QLatin1String(PSET_ORDER_FILE)) continue;
        if (pack_file(prefix, file.absoluteFilePath(), output, error, &budget) != 0) return -1;
    }
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                 QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subs) {
        if (!can_enter(sub)) return failed(error, QStringLiteral("Unable to read ") + sub.absoluteFilePath());
        if (pack_folder(prefix, sub.absoluteFilePath(), output, error, budget) != 0) return -1;
    }
    return 0;
}

}  // namespace

int pack_preset_file(const QString& prefix, const QString& file, QIODevice& output, QString* error) {
    return pack_file(prefix, file, output, error, nullptr);
}

int pack_preset_folder(const QString& prefix, const QString& folder, QIODevice& output, QString* error) {
    tcPackageBudget budget;
    return pack_folder(prefix, folder, output, error, budget);
}

int build_preset_package(const QString& output, const QString& folder, QString* error) {
    QString why;
    auto fail = [&](const QString& text) {
        log_printf(0, LOG_LEVEL_ERROR, "Preset package %s not built: %s\n", local_path(output).constData(),
                   text.toLocal8Bit().constData());
        if (error) *error = text;
        return -1;
    };
    const QFileInfo source(folder);
    if (!can_enter(source)) return fail(QStringLiteral("Unable to read ") + source.absoluteFilePath());
    QString prefix = QDir(folder).absolutePath();
    if (!prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');

    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Unable to write ") + output + QStringLiteral(": ") + file.errorString());
    char header[PSET_PACKAGE_HEADER_SIZE] = {};
    put_u32(header, PSET_PACKAGE_MAGIC);
    bool ok = write_all(file, header, sizeof(header));
    if (ok)
        ok = pack_preset_folder(prefix, QDir(folder).absolutePath(), file, &why) == 0;
    else
        why = write_failure(file);
    if (ok && !file.flush()) {
        ok = false;
        why = write_failure(file);
    }
    if (!ok) {
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(QStringLiteral("Unable to write ") + output + QStringLiteral(": ") + file.errorString());
    return 0;
}

bool unpack_preset_package(const tsPresetContext& context, const QString& package, const QString& name) {
    auto fail = [&](const QString& why) {
        log_printf(0, LOG_LEVEL_ERROR, "Preset package %s not installed: %s\n",
                   local_path(package).constData(), why.toLocal8Bit().constData());
        return false;
    };
    if (context.favorites_dir.isEmpty() || !folder_name_ok(name))
        return fail(QStringLiteral("no folder to install into"));
    const QDir root(context.favorites_dir);
    const QFileInfo target(confined_path(context.favorites_dir, name));
    if (target.exists() || target.isSymLink()) return fail(QStringLiteral("the folder exists: ") + name);
    QFile file;
    QString why_not;
    switch (open_plain_file(package, file, &why_not, PSET_PACKAGE_MAX_SIZE)) {
        case tePlainFile::opened:
            break;
        case tePlainFile::not_plain:
            return fail(QStringLiteral("not a file"));
        default:
            return fail(why_not);
    }

    const QByteArray header = file.read(PSET_PACKAGE_HEADER_SIZE);
    if (header.size() != PSET_PACKAGE_HEADER_SIZE) return fail(QStringLiteral("too short"));
    if (get_u32(header.constData()) != PSET_PACKAGE_MAGIC) {
        QString text = QString::fromLatin1(PSET_PACKAGE_NOT_OURS_TEXT);
        text.replace(QLatin1String("%s"), QLatin1String(PRODUCT_NAME));
        message_box_runner_or_system(context.boxes)
            .show(context.box_parent, QMessageBox::Information,
                  QString::fromLatin1(PSET_PACKAGE_INSTALL_TITLE), text, QMessageBox::Ok, QMessageBox::Ok);
        return fail(QStringLiteral("not a preset package"));
    }

    QTemporaryDir staging(root.absoluteFilePath(QLatin1String(STAGING_TEMPLATE)));
    if (!staging.isValid())
        return fail(QStringLiteral("cannot make a staging folder: ") + staging.errorString());
    // The staging folder is the owner's only; the tree grows in a folder made inside it as the program makes
    // every other folder (after the user's umask), and that folder is the one moved into place.
    const QString tree = QDir(staging.path()).filePath(QStringLiteral("tree"));
    if (!QDir().mkdir(tree)) return fail(QStringLiteral("cannot make a staging folder: ") + tree);
    tcEntryReader reader(file, QDir(tree));
    QString why;
    while (!file.atEnd())
        if (!reader.next(why)) return fail(why);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    file.close();

    // Only a complete tree takes the name; the rename refuses a folder that appeared meanwhile.
    if (QFileInfo::exists(target.absoluteFilePath()) || !QDir().rename(tree, target.absoluteFilePath()))
        return fail(QStringLiteral("cannot move the folder into place: ") + name);
    return true;
}

int install_preset_package(const tsPresetContext& context, const QString& package, QString* installed_name) {
    if (context.favorites_dir.isEmpty() || !context.main_ini) return -1;
    const QString base = package_base_name(package);
    if (!folder_name_ok(base)) {
        log_printf(0, LOG_LEVEL_ERROR, "Preset package %s not installed: its name gives no folder name\n",
                   local_path(package).constData());
        return -1;
    }
    QString chosen;
    for (int n = 1; n <= PSET_PACKAGE_LAST_CANDIDATE && chosen.isEmpty(); ++n) {
        const QString candidate =
            n == 1 ? base : base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        const QFileInfo at(confined_path(context.favorites_dir, candidate));
        if (!pset_package_listed(context, candidate) && !at.exists() && !at.isSymLink()) chosen = candidate;
    }
    if (chosen.isEmpty()) {
        log_printf(0, LOG_LEVEL_ERROR, "Preset package %s not installed: every folder name is taken\n",
                   local_path(package).constData());
        return -1;
    }
    if (!unpack_preset_package(context, package, chosen)) return -1;
    // A list that could not be written is logged there and written with the next flush; the package is in.
    pset_package_register(context, chosen);
    if (installed_name) *installed_name = chosen;
    return 0;
}
