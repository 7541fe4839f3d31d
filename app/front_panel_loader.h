// The front-panel loader: an outside program, "qdx_loader", that lives beside our own executable. The menu
// offers it only when it was there at start-up, and starts it detached, without arguments and without a
// shell, from that folder.
#pragma once

#include <QString>

class tcProcessRunner;

// The loader's absolute path in the program's folder when a file of that name is there; else empty.
QString find_front_panel_loader(const QString& program_folder);

// Starts the loader found at start-up, when it is still there. true when it started.
bool start_front_panel_loader(const QString& loader_path, tcProcessRunner* processes);
