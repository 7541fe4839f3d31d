// The packing tool's job.
#include "tools/packer/pack_job.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

#include "tools/packer/skin_format.h"

const char* const PACK_USAGE_TEXT =
    "\n"
    "Usage: Vellomat -p -d <skindir> -i <imagedir> -f <skinfile>\n"
    "  Will pack the folder \"skindir\" into the file \"skinfile\"\n"
    "  Where: \n"
    "     skindir  = The directory containing the XML file and images.\n"
    "                Multiple -d parameters can be defined to pack\n"
    "                XML and images from multiple directories.\n"
    "     skinfile = The output skinfile.\n"
    "     imagedir = The optional directory for images not found in skindir.\n"
    "\n"
    "Usage: Vellomat -u -d <skindir> -f <skinfile>\n"
    "  Will unpack the file \"skinfile\" into the folder \"skindir\"\n"
    "  Where: \n"
    "     skindir  = The output directory.\n"
    "     skinfile = The input skinfile.\n"
    "\n";

namespace {

// The skin file being packed: written under a temporary name beside its final one and put in place by one
// rename only when complete, so a failed pack leaves an existing skin file as it was. Unlike QSaveFile it
// does not force the data to disk before the rename: that doubled the time of a large pack.
class tcSkinFileOutput {
  public:
    explicit tcSkinFileOutput(const QString& path) : m_path(path) {}
    ~tcSkinFileOutput() {
        if (m_file.isOpen()) m_file.close();
        if (!m_committed && !m_file.fileName().isEmpty()) QFile::remove(m_file.fileName());
    }
    tcSkinFileOutput(const tcSkinFileOutput&) = delete;
    tcSkinFileOutput& operator=(const tcSkinFileOutput&) = delete;

    QIODevice& device() { return m_file; }

    bool open() {
        if (QFileInfo(m_path).isDir()) return false;
        // NewOnly creates the file as a plain open would (mode 0666 less the umask) and never reuses a name.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                m_path + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16,
                                                   QLatin1Char('0'));
            m_file.setFileName(name);
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
            if (!QFile::exists(name)) break;
        }
        m_file.setFileName(QString());
        return false;
    }

    bool commit() {
        const QFileInfo existing(m_path);
        if (existing.exists() && !m_file.setPermissions(existing.permissions())) return false;
        if (!m_file.flush()) return false;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) return false;
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_file.fileName()).toStdString()),
                                std::filesystem::path(QFile::encodeName(m_path).toStdString()), error);
        m_committed = !error;
        return m_committed;
    }

  private:
    QString m_path;
    QFile m_file;
    bool m_committed = false;
};

// A path on the command line names the file system. The toolkit takes one that starts with ":" for a path
// into built-in resources (and would make such a folder, then not find it), so it is read from the current
// folder as the user means it.
QString command_line_path(const QString& arg) {
    return arg.startsWith(QLatin1Char(':')) ? QDir::currentPath() + QLatin1Char('/') + arg : arg;
}

}  // namespace

tcPackJob::tcPackJob(std::FILE* out) : m_out(out) {}

void tcPackJob::print_error(const QString& text) {
    std::fputs("ERROR: ", m_out);
    std::fputs(text.toLocal8Bit().constData(), m_out);
    std::fputs("\n", m_out);
}

int tcPackJob::parse(const QStringList& args) {
    // The scan starts at the program's own path, which matches no option.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("-p")) {
            m_pack = true;
        } else if (arg == QLatin1String("-u")) {
            m_unpack = true;
        } else if (arg == QLatin1String("-a")) {
            m_all = true;
        } else if (arg == QLatin1String("-d") || arg == QLatin1String("-i") || arg == QLatin1String("-f")) {
            if (i + 1 >= args.size()) return -1;
            if (arg == QLatin1String("-f"))
                m_skin_file = command_line_path(args[++i]);
            else
                m_folders.append(command_line_path(args[++i]));
        }
    }

    if (m_pack == m_unpack) {
        std::fputs("ERROR: Undefined operation\n", m_out);
        return -1;
    }
    if (m_skin_file.isEmpty()) {
        std::fputs("ERROR: Undefined skin file\n", m_out);
        return -1;
    }
    if (m_folders.isEmpty()) {
        std::fputs("ERROR: Undefined skin folder(s)\n", m_out);
        return -1;
    }
    if (m_unpack && m_folders.size() > 1) {
        std::fputs("ERROR: Sorry can't unpack into more than 1 directory\n", m_out);
        return -1;
    }
    // Every image of a folder is packed, whether the skin uses it or not.
    m_all = true;
    std::fputs("WARNING: Packing all images, not just those being used.\n", m_out);
    return 0;
}

int tcPackJob::run(const QStringList& args) {
    if (parse(args) != 0) return -1;
    if (m_pack) return pack(m_skin_file, m_folders);
    const QString& folder = m_folders.first();
    QDir().mkpath(folder);
    return unpack(m_skin_file, folder);
}

int tcPackJob::pack(const QString& skin_file, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (!QDir(folder).exists()) {
            print_error(QStringLiteral("Failed attempting to open skin directory \"%1\"")
                            .arg(QDir(folder).absolutePath()));
            return -1;
        }
    }

    // The new skin file replaces an existing one only once it is complete: a failed pack keeps the old one.
    tcSkinFileOutput out(skin_file);
    if (!out.open()) {
        print_error(QStringLiteral("Failed attempting to pack skin \"%1\"")
                        .arg(QFileInfo(skin_file).absoluteFilePath()));
        return -1;
    }
    const QString write_error = QStringLiteral("Failed creating skin file \"%1\"").arg(skin_file);
    tcSkinWriter writer(out.device());
    if (!writer.write_header()) {
        print_error(write_error);
        return -1;
    }

    const QStringList patterns = {QStringLiteral("*.xml"), QStringLiteral("*.qss"), QStringLiteral("*.bmp"),
                                  QStringLiteral("*.png")};
    for (const QString& folder : folders) {
        // Listing order, unsorted; a name filter is case-insensitive unless asked otherwise.
        QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString path = it.next();
            switch (writer.write_entry(path)) {
                case teSkinEntryWrite::ok:
                    break;
                case teSkinEntryWrite::source_failed:
                    print_error(QStringLiteral("Failed locating file \"%1\" in directory \"%2\"")
                                    .arg(it.fileName(), QDir(folder).absolutePath()));
                    return -1;
                case teSkinEntryWrite::output_failed:
                    print_error(write_error);
                    return -1;
            }
        }
    }

    if (!out.commit()) {
        print_error(write_error);
        return -1;
    }
    return 0;
}

int tcPackJob::unpack(const QString& skin_file, const QString& folder) {
    if (!QDir(folder).exists()) {
        print_error(QStringLiteral("Failed attempting to create skin directory"));
        return -1;
    }

    const QString open_error = QStringLiteral("Failed attempting to unpack skin \"%1\"").arg(skin_file);
    QFile in(skin_file);
    if (!in.open(QIODevice::ReadOnly)) {
        print_error(open_error);
        return -1;
    }
    tcSkinReader reader(in);
    if (reader.read_header() != teSkinHeader::ok) {
        print_error(open_error);
        return -1;
    }

    const QString target = QDir(folder).absolutePath();
    const teSkinEntry result = reader.read_entries(target);
    if (result == teSkinEntry::end) return 0;
    print_error(skin_entry_failure_text(result, reader.entry_name(), target, skin_file));
    return -1;
}
