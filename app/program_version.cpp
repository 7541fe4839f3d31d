/*
 * Returns the date and time at which this source was compiled.
 */
#include "app/program_version.h"

const char* program_build_date() { return __DATE__; }

const char* program_build_time() { return __TIME__; }
