// The program's run as main makes it, once the application object exists: the termination handling, the
// splash while the program starts, the program itself, and its own event loop. Tests run the same.
#pragma once

#include "app/program_context.h"

// Answers the event loop's result.
int run_program(const tsProgramContext& context);
