#include "app/file_notices.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryFile>

#include "core/base/tc_ini_file.h"
#include "ui/message_box_runner.h"

namespace {

// Enough to need a block of its own on any disk.
constexpr qint64 kProbeBytes = 4096;

}  // namespace

QString data_folder_write_problem(const QString& data_dir) {
    QTemporaryFile probe(QDir(data_dir).filePath(QStringLiteral(".write_check_XXXXXX")));
    if (!probe.open()) return probe.errorString();
    const QByteArray bytes(kProbeBytes, '\0');
    if (probe.write(bytes) != bytes.size() || !probe.flush()) return probe.errorString();
    return QString();
}

QString damaged_files_text(const std::vector<const tcIniFile*>& stores) {
    QString list;
    for (const tcIniFile* store : stores) {
        if (!store || !store->damaged()) continue;
        list += QStringLiteral("\n%1\n(%2)\n").arg(store->path(), store->damage_text());
        if (!store->damaged_copy().isEmpty())
            list += QStringLiteral("A copy is kept as %1\n").arg(store->damaged_copy());
        else
            list += QStringLiteral("No copy could be kept: %1\n").arg(store->damaged_copy_error());
    }
    if (list.isEmpty()) return QString();
    return QStringLiteral("These files could not be read whole:\n") + list +
           QStringLiteral("\nThe program goes on with what it could read from them.");
}

tcFileNotices::tcFileNotices(tcMessageBoxRunner* boxes, QWidget* parent) : m_boxes(boxes), m_parent(parent) {}

tcFileNotices::~tcFileNotices() { clear_write_failure_sink(this); }

void tcFileNotices::start() {
    m_started = true;
    set_write_failure_sink(this);
}

void tcFileNotices::stop() {
    if (!m_started) return;
    m_started = false;
    show_waiting(nullptr);
    clear_write_failure_sink(this);
}

void tcFileNotices::tell_data_folder(const QString& data_dir, const QString& why) {
    for (bool& told : m_told) told = true;
    queue({QMessageBox::Warning, QStringLiteral("Data folder"),
           QStringLiteral("The data folder cannot be written:\n%1\n(%2)\n\nSettings will not be kept, and "
                          "devices and presets cannot be saved there.")
               .arg(data_dir, why)});
}

void tcFileNotices::tell_damaged_files(const QString& text) {
    if (!text.isEmpty()) queue({QMessageBox::Warning, QStringLiteral("Damaged files"), text});
}

void tcFileNotices::write_failed(int kind, const QString& path, const QString& why) {
    tell_once(m_told, kind,
              QStringLiteral("A %1 could not be written:\n%2\n(%3)\n\nWhat it should hold is kept while the "
                             "program runs. Further failures to write a %1 go to the skin log only."),
              path, why);
}

void tcFileNotices::edit_refused(int kind, const QString& path, const QString& why) {
    tell_once(m_told_refused, kind,
              QStringLiteral("A change to a %1 was not made:\n%2\n(%3)\n\nThe file stays as it was. Further "
                             "changes refused for a %1 go to the skin log only."),
              path, why);
}

void tcFileNotices::tell_once(bool (&told)[WRITE_KIND_COUNT], int kind, const QString& text,
                              const QString& path, const QString& why) {
    if (kind < 0 || kind >= WRITE_KIND_COUNT || told[kind]) return;
    told[kind] = true;
    queue({QMessageBox::Warning, QStringLiteral("Write error"),
           text.arg(QString::fromLatin1(write_kind_name(kind)), path, why)});
}

void tcFileNotices::queue(const tsNotice& notice) {
    m_waiting.push_back(notice);
    if (m_show_queued || !m_parent) return;
    m_show_queued = true;
    QPointer<QWidget> parent = m_parent;
    QMetaObject::invokeMethod(
        m_parent.data(),
        [this, parent]() {
            // The window owns these notices: gone with it, nothing runs.
            if (!parent) return;
            m_show_queued = false;
            show_waiting(parent);
        },
        Qt::QueuedConnection);
}

void tcFileNotices::show_waiting(QWidget* parent) {
    // A box's own event loop may bring more: they are shown in turn.
    while (!m_waiting.empty()) {
        const tsNotice notice = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        message_box_runner_or_system(m_boxes).show(parent, notice.icon, notice.title, notice.text,
                                                   QMessageBox::Ok, QMessageBox::Ok);
    }
}
