#include "skin/skin_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/plain_file.h"
#include "skin/skin_paths.h"
#include "tools/packer/skin_format.h"
#include "ui/process_runner.h"

const char* const SKIN_PACKING_TOOL = "Vellomat";
const char* const SKIN_PACKING_RESULTS = "vellomat_results.txt";
const char* const SKIN_TEMP_DIR = "SkinTemp";

namespace {

const char* const CREATE_TARGET_ERROR = "Failed attempting to create temporary skin directory";

QString absolute(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// A folder of its own: there, a folder, and not a symbolic link (not even one to a folder).
bool is_real_dir(const QFileInfo& info) { return !info.isSymLink() && info.isDir(); }

// Deletes every entry of the folder that is not a folder: plain files, and links of every kind (deleting
// a link never touches what it points to). False when one of them stays.
bool delete_dir_files(const QString& dir) {
    bool all = true;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (is_real_dir(entry)) continue;
        if (!QFile::remove(entry.filePath())) all = false;
    }
    return all;
}

}  // namespace

QString skins_folder(const tsSkinFileContext& context) {
    return QDir(context.working_dir).filePath(QStringLiteral("fl_skins"));
}

QString packing_tool_path(const tsSkinFileContext& context) {
    return QDir(context.program_dir).filePath(QString::fromLatin1(SKIN_PACKING_TOOL));
}

bool packing_tool_present(const tsSkinFileContext& context) {
    return !context.program_dir.isEmpty() && QFileInfo(packing_tool_path(context)).isFile();
}

QString packed_skin_file(const QString& skins_dir, const QString& name) {
    if (skins_dir.isEmpty() || !skin_entry_name_is_plain(name)) return QString();
    const QString bare = QDir(skins_dir).filePath(name);
    if (QFileInfo(bare).isFile()) return bare;
    const QString with_extension = bare + QStringLiteral(".skin");
    if (QFileInfo(with_extension).isFile()) return with_extension;
    return QString();
}

QString skin_folder_path(const QString& skins_dir, const QString& name) {
    if (skins_dir.isEmpty() || !skin_entry_name_is_plain(name)) return QString();
    const QString path = QDir(skins_dir).filePath(name);
    return QFileInfo(path).isDir() ? path : QString();
}

QString make_skin_temp_dir(const QString& data_dir, QString* error) {
    QString reason;
    QString path;
    // The data folder itself may be reached through a link (a documents folder elsewhere); SkinTemp may not.
    if (data_dir.isEmpty() || !QFileInfo(data_dir).isDir()) {
        reason = QString::fromLatin1(CREATE_TARGET_ERROR);
    } else {
        path = QDir(absolute(data_dir)).filePath(QString::fromLatin1(SKIN_TEMP_DIR));
        QFileInfo info(path);
        // A dangling link does not "exist", yet mkdir must not be asked to make its target.
        if (!info.exists() && !info.isSymLink()) {
            QDir(data_dir).mkdir(QString::fromLatin1(SKIN_TEMP_DIR));
            info.refresh();
        }
        if (!info.exists() && !info.isSymLink())
            reason = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(CREATE_TARGET_ERROR), path);
        else if (!is_real_dir(info))
            reason =
                QStringLiteral("Failed attempting to use temporary skin directory \"%1\": it is not a folder")
                    .arg(path);
    }
    if (reason.isEmpty()) return path;
    if (error) *error = reason;
    return QString();
}

bool remove_dir_files(const QString& dir) {
    if (dir.isEmpty() || !is_real_dir(QFileInfo(dir))) return false;
    const bool all = delete_dir_files(dir);
    // Fails quietly while sub-folders are left in it.
    QDir().rmdir(dir);
    return all;
}

tcSkinFile::tcSkinFile(const tsSkinFileContext& context) : m_context(context) {}

tcSkinFile::~tcSkinFile() { remove_temp_dir(); }

int tcSkinFile::unpack_to_skin_temp(const QString& skin_file) {
    remove_temp_dir();
    m_error.clear();
    const QString dir = make_skin_temp_dir(m_context.data_dir, &m_error);
    if (dir.isEmpty()) return -1;
    m_temp_dir = dir;
    // Whatever an earlier run left there must not become part of this skin.
    if (!delete_dir_files(dir)) {
        m_error = QStringLiteral("Failed attempting to empty temporary skin directory \"%1\"").arg(dir);
        return -1;
    }
    return unpack(skin_file, dir);
}

int tcSkinFile::unpack(const QString& skin_file, const QString& target_dir) {
    m_error.clear();
    const QFileInfo target_info(target_dir);
    if (target_dir.isEmpty() || !target_info.isDir()) {
        m_error = QString::fromLatin1(CREATE_TARGET_ERROR);
        return -1;
    }
    // Its name comes from the skin file's: a link of that name in the skins folder would have the entries
    // written wherever it leads.
    if (target_info.isSymLink()) {
        m_error = QStringLiteral("Failed attempting to use skin directory \"%1\": it is a symbolic link")
                      .arg(target_dir);
        return -1;
    }
    const QFileInfo info(skin_file);
    QFile in;
    // Only a plain file of a skin file's size is opened: a FIFO of that name would stall the program, and a
    // larger file is none the packing tool writes.
    if (open_plain_file(skin_file, in, nullptr, SKIN_FILE_MAX_BYTES) != tePlainFile::opened) {
        m_error = QStringLiteral("Failed attempting to open skin \"%1\":\"%2\"")
                      .arg(info.absolutePath(), info.fileName());
        return -1;
    }
    tcSkinReader reader(in);
    switch (reader.read_header()) {
        case teSkinHeader::ok:
            break;
        case teSkinHeader::too_short:
            m_error = QStringLiteral("Failed attempting to read header of skin \"%1\"").arg(info.fileName());
            return -1;
        case teSkinHeader::bad_magic:
            m_error = QStringLiteral("Failed attempting to parse header of skin \"%1\"").arg(info.fileName());
            return -1;
    }

    const QString target = absolute(target_dir);
    const teSkinEntry result = reader.read_entries(target);
    if (result == teSkinEntry::end) return 0;
    // A skin with a file missing or cut short would load as something else than it is.
    m_error = skin_entry_failure_text(result, reader.entry_name(), target, info.fileName());
    return -1;
}

int tcSkinFile::pack(const QString& skin_file, const QString& skin_folder) {
    if (!packing_tool_present(m_context)) return -1;
    const QString folder = absolute(skin_folder);
    QStringList arguments = {QStringLiteral("-p"), QStringLiteral("-d"), folder};
    const QString shared = default_shared_image_folder(folder);
    if (QFileInfo(shared).isDir()) arguments << QStringLiteral("-i") << shared;
    arguments << QStringLiteral("-f") << QFileInfo(skin_file).absoluteFilePath();
    const QString results = QDir(m_context.working_dir).filePath(QString::fromLatin1(SKIN_PACKING_RESULTS));
    const tsProcessResult result = process_runner_or_system(m_context.processes)
                                       .run(packing_tool_path(m_context), arguments, results,
                                            m_context.start_limit_ms, m_context.finish_limit_ms);
    return result.ok() ? 0 : -1;
}

void tcSkinFile::remove_temp_dir() {
    if (m_temp_dir.isEmpty()) return;
    remove_dir_files(m_temp_dir);
    m_temp_dir.clear();
}
