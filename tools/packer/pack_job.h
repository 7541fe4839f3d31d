// The packing tool's job: its command line, packing folders into a skin file and unpacking one into a folder.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

// Printed after any failure.
extern const char* const PACK_USAGE_TEXT;

// One run of the tool. Messages go to the given stream (standard output in the tool).
class tcPackJob {
  public:
    explicit tcPackJob(std::FILE* out = stdout);

    // Parses the arguments (the program's own path first) and packs or unpacks; 0 on success, -1 on failure.
    int run(const QStringList& args);

    // 0 when the command line names one operation, a skin file and its folders; -1 otherwise.
    int parse(const QStringList& args);
    // Packs every skin file of the folders, in order, into skin_file; an existing skin file is replaced only
    // by a complete one. Only plain files inside a folder are packed: a link leading out of it, and whatever
    // is no plain file, is left out with a warning naming it. A pack that fails or is ended by a signal
    // leaves no temporary file behind.
    int pack(const QString& skin_file, const QStringList& folders);
    // Unpacks skin_file into folder, which must exist.
    int unpack(const QString& skin_file, const QString& folder);

  private:
    void print_error(const QString& text);
    void print_warning(const QString& text);

    std::FILE* m_out;
    bool m_pack = false;
    bool m_unpack = false;
    bool m_all = false;
    QString m_skin_file;
    QStringList m_folders;
};
