// Where a picture file named by a skin is read from: the skin's own folder, else the shared image
// folder. A name that leads anywhere else (an absolute path, "..", a link pointing out) is refused.
#pragma once

#include <QString>

enum tcSkinFileResolution : int {
    SKIN_FILE_FOUND = 0,    // path names an existing file inside one of the folders
    SKIN_FILE_MISSING = 1,  // in neither folder; path is where the skin folder would hold it
    SKIN_FILE_REFUSED = 2,  // the name leads outside both folders; path is empty
};

// skin_folder and shared_folder are absolute; an empty one holds nothing.
tcSkinFileResolution resolve_skin_file(const QString& skin_folder, const QString& shared_folder,
                                       const QString& name, QString* path);

// The shared image folder of a skin folder when nobody names one: "skin_images" two levels up.
QString default_shared_image_folder(const QString& skin_folder);
