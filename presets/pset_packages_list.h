// The installed packages list: the first-level favourites folders that came in preset packages, kept as
// key packages of group PRESETS of the main configuration file, names joined by ";" in the order of
// installation.
#pragma once

#include <QString>
#include <QStringList>

#include "presets/preset_context.h"

class QTreeWidgetItem;

// The listed names, empty parts skipped; none without a configuration file or key.
QStringList pset_package_names(const tsPresetContext& context);
// The name is one of the listed names (exact comparison); an empty name never is.
bool pset_package_listed(const tsPresetContext& context, const QString& name);
// For some listed name, the favourites folder of that name exists and its absolute path is the item's
// path: the item is the top folder of an installed package.
bool pset_package_root_item(const tsPresetContext& context, const QTreeWidgetItem* item);
// Appends the name when it is not listed yet, and writes the configuration file at once. 0 listed; -1
// for a name that cannot be listed (empty, or holding ";"), without a configuration file, or when the
// file could not be written (logged; the name stays listed in memory and is written with the next flush).
int pset_package_register(const tsPresetContext& context, const QString& name);
// Stores the list without the name and writes the configuration file at once. 0, or -1 as above.
int pset_package_unregister(const tsPresetContext& context, const QString& name);
