/*
 * Keeps the package names as one joined text in the main configuration and parses it afresh on
 * each query, so there is no second copy to keep in step. Changes go through store, which sets the
 * key in memory first and then flushes the file.
 */
#include "presets/pset_packages_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "presets/preset_tree.h"

namespace {

const char* const SECTION = "PRESETS";
const char* const KEY = "packages";
const QLatin1Char SEPARATOR(';');

int store(const tsPresetContext& context, const QString& text) {
    context.main_ini->write_qstring(SECTION, KEY, text);
    if (context.main_ini->flush()) return 0;
    log_printf(0, LOG_LEVEL_ERROR, "Error writing the installed packages list to %s: %s\n",
               QFile::encodeName(context.main_ini->path()).constData(),
               context.main_ini->error_text().toLocal8Bit().constData());
    return -1;
}

}  // namespace

QStringList pset_package_names(const tsPresetContext& context) {
    if (!context.main_ini) return {};
    return context.main_ini->read_qstring(SECTION, KEY, QString()).split(SEPARATOR, Qt::SkipEmptyParts);
}

bool pset_package_listed(const tsPresetContext& context, const QString& name) {
    return !name.isEmpty() && pset_package_names(context).contains(name);
}

bool pset_package_root_item(const tsPresetContext& context, const QTreeWidgetItem* item) {
    if (!item || context.favorites_dir.isEmpty()) return false;
    const QString item_path = QDir::cleanPath(ptree_item_path(item));
    const QDir root(context.favorites_dir);
    for (const QString& name : pset_package_names(context)) {
        const QFileInfo folder(root.absoluteFilePath(name));
        // Both paths are cleaned before the comparison, so a doubled or trailing slash does not
        // make equal folders differ.
        if (folder.isDir() && QDir::cleanPath(folder.absoluteFilePath()) == item_path) return true;
    }
    return false;
}

int pset_package_register(const tsPresetContext& context, const QString& name) {
    // A name holding the separator would be read back as two names.
    if (!context.main_ini || name.isEmpty() || name.contains(SEPARATOR)) return -1;
    if (pset_package_listed(context, name)) return 0;
    // Extends the stored text as it stands: "A;B" and C give "A;B;C". Empty parts already in it
    // remain and are skipped on reading.
    QString text = context.main_ini->read_qstring(SECTION, KEY, QString());
    if (!text.isEmpty()) text += SEPARATOR;
    return store(context, text + name);
}

int pset_package_unregister(const tsPresetContext& context, const QString& name) {
    if (!context.main_ini) return -1;
    QStringList names = pset_package_names(context);
    // Drops repeats of the name too. The list is written even when the name was not in it.
    names.removeAll(name);
    return store(context, names.join(SEPARATOR));
}
