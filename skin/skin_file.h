// Skin files in the program: unpacking a packed skin (into "SkinTemp" of the data folder for loading, or
// into a folder the skin chooser names) with the shared skin-file reader, and packing a skin folder by
// running our packing tool.
#pragma once

#include <QString>

class tcProcessRunner;

// The packing tool looked for beside our own executable, and the file its output goes to.
extern const char* const SKIN_PACKING_TOOL;
extern const char* const SKIN_PACKING_RESULTS;
// The folder of the data folder that packed skins are unpacked into for loading.
extern const char* const SKIN_TEMP_DIR;
// Limits for the packing tool to start and then to finish.
constexpr int SKIN_PACK_START_LIMIT_MS = 10000;
constexpr int SKIN_PACK_FINISH_LIMIT_MS = 10000;

// Where skin files come from and go to, and how the packing tool is run.
struct tsSkinFileContext {
    QString data_dir;                      // holds "SkinTemp"
    QString working_dir;                   // holds "fl_skins", "skin_images" and the tool's results file
    QString program_dir;                   // holds the packing tool
    tcProcessRunner* processes = nullptr;  // none: real child processes
    int start_limit_ms = SKIN_PACK_START_LIMIT_MS;
    int finish_limit_ms = SKIN_PACK_FINISH_LIMIT_MS;
};

// "fl_skins" in the working folder.
QString skins_folder(const tsSkinFileContext& context);
// The packing tool's path beside our executable, whether it is there or not.
QString packing_tool_path(const tsSkinFileContext& context);
bool packing_tool_present(const tsSkinFileContext& context);

// The packed skin of that name in the skins folder: the file <name> when there is one, else <name>.skin;
// empty when neither is a file or the name is not a plain file name.
QString packed_skin_file(const QString& skins_dir, const QString& name);
// The skin folder of that name; empty when there is no such folder or the name is not a plain name.
QString skin_folder_path(const QString& skins_dir, const QString& name);

// "SkinTemp" of the data folder, made when missing; its absolute path, or empty (with the reason in
// error when given) when it cannot be made or is not a folder of its own: a file, or a symbolic link
// even to a folder. The data folder itself is never handed out in its place.
QString make_skin_temp_dir(const QString& data_dir, QString* error = nullptr);

// Deletes every plain file of the folder (sub-folders and what they hold are left), then removes the
// folder when it has become empty. A folder that is a symbolic link is left alone. False when a file
// could not be deleted.
bool remove_dir_files(const QString& dir);

// One unpack or pack. A packed skin unpacked for loading sits in "SkinTemp" until remove_temp_dir, which
// the destructor calls as well, so that folder is emptied after every load, failed or not.
class tcSkinFile {
  public:
    explicit tcSkinFile(const tsSkinFileContext& context);
    ~tcSkinFile();
    tcSkinFile(const tcSkinFile&) = delete;
    tcSkinFile& operator=(const tcSkinFile&) = delete;

    // Makes or checks "SkinTemp" of the data folder, empties it and unpacks the skin file into it.
    // 0 when every entry was unpacked; -1 with the reason in error_text(). On success temp_dir() is the
    // folder to load the skin from.
    int unpack_to_skin_temp(const QString& skin_file);

    // Unpacks the skin file into a folder that exists and is not a symbolic link. Entries whose names are
    // not plain file names are passed over. -1, with the reason in error_text(), when the file cannot be
    // read (or is no plain file), is no skin file, ends inside an entry, or an entry cannot be created or
    // written: the entries before it stay on disk. The folder is the caller's: remove_temp_dir leaves it.
    int unpack(const QString& skin_file, const QString& target_dir);

    // Packs the skin folder into the skin file with the packing tool ("skin_images" two levels above the
    // skin folder goes with it when present); the tool's output goes to the results file of the working
    // folder. 0 only when the tool ended normally with exit code 0; -1 when it is missing, failed, or
    // did not start or finish in time (it is then killed). error_text() is left as it was.
    int pack(const QString& skin_file, const QString& skin_folder);

    // Empties and removes "SkinTemp" after an unpack_to_skin_temp, and forgets it.
    void remove_temp_dir();

    const QString& error_text() const { return m_error; }
    // The absolute path of "SkinTemp" from the last unpack_to_skin_temp that got as far as making or
    // checking it, until remove_temp_dir; empty otherwise.
    const QString& temp_dir() const { return m_temp_dir; }

  private:
    tsSkinFileContext m_context;
    QString m_error;
    QString m_temp_dir;
};
