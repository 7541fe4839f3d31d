// Listing the plain files of a folder in one pass over its entries, for folders that may hold hundreds of
// thousands of them.
#pragma once

#include <QString>
#include <QStringList>

// The names of the regular files directly in the folder that are neither symbolic links nor hidden (a name
// starting with "."), in no particular order; empty when the folder cannot be read. What each entry is comes
// from the listing itself; the file system is asked only about an entry the listing does not say.
QStringList plain_file_names(const QString& folder);
