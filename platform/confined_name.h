// The one check a name from outside (a file, a frame, a package, a skin file, a user's typing) passes before
// it is joined to a folder, and the join itself.
#pragma once

#include <QString>

// True when the name, joined to a folder, can only mean an entry directly inside that folder: not empty,
// not "." or "..", no folder separator ("/" or "\"), no NUL, no drive colon (a letter and ":" opening the
// name), and no ":" at its start. The toolkit takes a path that starts with ":" for one into the program's
// built-in resources: joining such a name to a folder gives the name itself, and making it as a folder
// makes it in the working folder, wherever that is.
bool confined_name_ok(const QString& name);

// Why confined_name_ok refuses the name, as a sentence that can be shown to the user; null when it takes it.
const char* confined_name_refusal(const QString& name);

// The absolute path of the entry of that name directly inside the folder, or an empty text when the folder
// is empty or the name is refused by confined_name_ok.
QString confined_path(const QString& folder, const QString& name);
