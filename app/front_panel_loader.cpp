/*
 * Looks for one fixed file name in a given folder, and later starts the file found there as a
 * detached process. The path is checked again at the start, since the file may have gone in
 * between.
 */
#include "app/front_panel_loader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "ui/process_runner.h"

namespace {
const char* const LOADER_NAME = "qdx_loader";
}

QString find_front_panel_loader(const QString& program_folder) {
    if (program_folder.isEmpty()) return QString();
    const QFileInfo loader(QDir(program_folder).absoluteFilePath(QString::fromLatin1(LOADER_NAME)));
    return loader.isFile() ? loader.absoluteFilePath() : QString();
}

bool start_front_panel_loader(const QString& loader_path, tcProcessRunner* processes) {
    if (loader_path.isEmpty() || !QFileInfo(loader_path).isFile()) return false;
    // The loader's own folder is passed as its working folder, whatever folder this program runs
    // in.
    const bool started = process_runner_or_system(processes).start_detached(
        loader_path, QStringList(), QFileInfo(loader_path).absolutePath());
    if (!started) qWarning().noquote() << "The front-panel loader" << loader_path << "could not be started.";
    return started;
}
