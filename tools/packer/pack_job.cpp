// The packing tool's job.
#include "tools/packer/pack_job.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/plain_file.h"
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

// The signals that end the tool from outside (Ctrl+C, kill and the GUI's time-out, the terminal closing),
// and the temporary skin file they must not leave behind.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
std::array<char, 4096> g_temporary_path{};
volatile sig_atomic_t g_temporary_set = 0;

extern "C" void remove_temporary_and_end(int signal) {
    if (g_temporary_set) ::unlink(g_temporary_path.data());
    // The handler was reset on entry: the signal, raised again, ends the tool as it would have without us.
    ::raise(signal);
}

// Blocks the ending signals for its life, so the temporary file and the record of it change together.
class tcEndingSignalsHeld {
  public:
    tcEndingSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : ENDING_SIGNALS) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &m_before);
    }
    ~tcEndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    tcEndingSignalsHeld(const tcEndingSignalsHeld&) = delete;
    tcEndingSignalsHeld& operator=(const tcEndingSignalsHeld&) = delete;

  private:
    sigset_t m_before;
};

// The skin file being packed: written under a temporary name beside its final one and put in place by one
// rename only when complete, so a failed pack leaves an existing skin file as it was. Unlike QSaveFile it
// does not force the data to disk before the rename: that doubled the time of a large pack. The temporary
// file goes when the pack fails, and when a signal ends the tool.
class tcSkinFileOutput {
  public:
    explicit tcSkinFileOutput(const QString& path) : m_path(path) {}
    ~tcSkinFileOutput() {
        if (m_file.isOpen()) m_file.close();
        if (!m_committed && !m_file.fileName().isEmpty()) QFile::remove(m_file.fileName());
        forget_on_signal();
    }
    tcSkinFileOutput(const tcSkinFileOutput&) = delete;
    tcSkinFileOutput& operator=(const tcSkinFileOutput&) = delete;

    QIODevice& device() { return m_file; }

    bool open() {
        if (QFileInfo(m_path).isDir()) return false;
        // A signal between the file's making and its record would leave it behind.
        const tcEndingSignalsHeld held;
        // NewOnly creates the file as a plain open would (mode 0666 less the umask) and never reuses a name.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                m_path + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16,
                                                   QLatin1Char('0'));
            m_file.setFileName(name);
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                remove_on_signal();
                return true;
            }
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
    // Records the temporary file for the signal handlers and installs them; called with the signals held.
    void remove_on_signal() {
        const QByteArray native = QFile::encodeName(m_file.fileName());
        // A path too long for the record stays unrecorded: the file then outlives a signal, as before.
        if (native.size() >= static_cast<qsizetype>(g_temporary_path.size())) return;
        std::memcpy(g_temporary_path.data(), native.constData(), static_cast<size_t>(native.size()) + 1);
        g_temporary_set = 1;
        struct sigaction action = {};
        action.sa_handler = &remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
            ::sigaction(ENDING_SIGNALS[i], nullptr, &m_handlers_before[i]);
            // A signal we were started to ignore (nohup) does not end the tool, so it removes nothing.
            if (m_handlers_before[i].sa_handler != SIG_IGN) ::sigaction(ENDING_SIGNALS[i], &action, nullptr);
        }
        m_recorded = true;
    }
    void forget_on_signal() {
        if (!m_recorded) return;
        const tcEndingSignalsHeld held;
        g_temporary_set = 0;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
            ::sigaction(ENDING_SIGNALS[i], &m_handlers_before[i], nullptr);
        m_recorded = false;
    }

    QString m_path;
    QFile m_file;
    bool m_committed = false;
    bool m_recorded = false;
    struct sigaction m_handlers_before[std::size(ENDING_SIGNALS)] = {};
};

enum class teLeftOut { packed, outside, not_plain };

// Whether a listed entry of the folder is packed: a plain file, or a link that leads to a plain file inside
// the folder. A link leading out would carry whatever it points at into a skin file that others are given.
teLeftOut packing_of(const QFileInfo& entry, const QString& real_folder) {
    if (entry.isSymLink()) {
        const QString target = entry.canonicalFilePath();  // empty when the link leads nowhere
        if (target.isEmpty()) return teLeftOut::not_plain;
        if (real_folder.isEmpty() || !target.startsWith(real_folder + QLatin1Char('/')))
            return teLeftOut::outside;
    }
    return entry.isFile() ? teLeftOut::packed : teLeftOut::not_plain;
}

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

void tcPackJob::print_warning(const QString& text) {
    std::fputs("WARNING: ", m_out);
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
        const QString real_folder = QFileInfo(folder).canonicalFilePath();
        const QString shown_folder = QDir(folder).absolutePath();
        // Listing order, unsorted; a name filter is case-insensitive unless asked otherwise. System lists
        // FIFOs, sockets, devices and links leading nowhere too, so that each is named when it is left out.
        QDirIterator it(folder, patterns, QDir::Files | QDir::System | QDir::Hidden);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo entry = it.fileInfo();
            if (entry.isDir()) continue;  // a folder is never a file to pack
            const teLeftOut packing = packing_of(entry, real_folder);
            if (packing != teLeftOut::packed) {
                print_warning(QStringLiteral("Left out \"%1\" of directory \"%2\": %3")
                                  .arg(it.fileName(), shown_folder,
                                       packing == teLeftOut::outside
                                           ? QStringLiteral("it links to a file outside the directory")
                                           : QStringLiteral("it is not a plain file")));
                continue;
            }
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
                case teSkinEntryWrite::too_large:
                    // The skin file would be one that no reader takes; the one there, if any, stays.
                    print_error(
                        QStringLiteral("Failed attempting to pack skin \"%1\": with \"%2\" of directory "
                                       "\"%3\" it would hold more than %4 bytes or %5 files")
                            .arg(QFileInfo(skin_file).absoluteFilePath(), it.fileName(),
                                 QDir(folder).absolutePath())
                            .arg(SKIN_FILE_MAX_BYTES)
                            .arg(SKIN_FILE_MAX_ENTRIES));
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
    QFile in;
    // Only a plain file of a skin file's size: a FIFO would stall the tool, and a larger file is none we
    // wrote.
    if (open_plain_file(skin_file, in, nullptr, SKIN_FILE_MAX_BYTES) != tePlainFile::opened) {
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
