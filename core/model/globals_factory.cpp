/*
 * Answers factory switches from an ini object, all off when its pointer is null, and creates and
 * deletes such objects.
 */
#include <QString>

#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"

bool factory_mavo_mode(const tcIniFile* ini) { return ini && ini->read_int("FACTORY", "MAVO", 0) != 0; }

bool factory_tech_mode(const tcIniFile* ini) { return ini && ini->read_int("FACTORY", "TECH", 0) != 0; }

bool factory_stay_virgin(const tcIniFile* ini) {
    return ini && ini->read_int("FACTORY", "STAY_VIRGIN", 0) != 0;
}

tcIniFile* ini_file_create(const QString& path, int kind) { return new tcIniFile(path, kind); }

void ini_file_destroy(tcIniFile*& ini) {
    delete ini;
    // Cleared through the reference, so a repeated call deletes nothing.
    ini = nullptr;
}
