#include "app/package_autoload.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "presets/preset_package.h"
#include "ui/message_box_runner.h"

namespace {

// Puts the failed package aside under "<name>.failed", replacing one left by an earlier start.
void set_aside(const QString& path) {
    const QString aside = path + QStringLiteral(".failed");
    if (QFileInfo::exists(aside) && !QFile::remove(aside)) {
        qWarning().noquote() << "The old failed package" << aside << "could not be removed.";
        return;
    }
    if (!QFile::rename(path, aside))
        qWarning().noquote() << "The failed package" << path << "could not be renamed; it is tried again.";
}

}  // namespace

tsPackageAutoload autoload_preset_packages(const tsPresetContext& context, QWidget* parent) {
    tsPackageAutoload result;
    if (context.presets_dir.isEmpty()) return result;
    const QString folder = QDir(context.presets_dir).absoluteFilePath(QStringLiteral("autoload"));
    if (!QDir().mkpath(folder)) return result;
    // The listing's own paths, not the names joined again: a name that starts with ":" joined to a folder
    // would be taken for a resource path.
    const QFileInfoList files = QDir(folder).entryInfoList(QStringList{QStringLiteral("*.pkg")},
                                                           QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const QString path = file.absoluteFilePath();
        if (install_preset_package(context, path) == 0) {
            result.installed.push_back(name);
            if (!QFile::remove(path))
                qWarning().noquote() << "The installed package" << path << "could not be deleted.";
            continue;
        }
        result.failed.push_back(name);
        qWarning().noquote() << "The preset package" << path << "could not be installed.";
        message_box_runner_or_system(context.boxes)
            .show(parent, QMessageBox::Information, QStringLiteral("Error"),
                  QStringLiteral("Unable to install preset package"), QMessageBox::Ok, QMessageBox::Ok);
        set_aside(path);
    }
    return result;
}
