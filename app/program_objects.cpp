/*
 * Defines the program object set's constructor and destructor here, where the held classes are
 * complete types, as deleting through the unique_ptr members requires.
 */
#include "app/program_objects.h"

#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/sg_maps.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "presets/qsave_ab.h"

tcProgramObjects::tcProgramObjects() = default;

tcProgramObjects::~tcProgramObjects() = default;
