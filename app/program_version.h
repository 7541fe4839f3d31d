// The program's release number and the date and time of its build, as the splash screen shows them.
#pragma once

constexpr int PROGRAM_VERSION_MAJOR = 2;
constexpr int PROGRAM_VERSION_MINOR = 8;
constexpr int PROGRAM_VERSION_BUILD = 0;

// The compiler's date ("Mmm dd yyyy") and time ("hh:mm:ss") of the build.
const char* program_build_date();
const char* program_build_time();
