// What every fuzz target shares: a private scratch folder (so no input ever reaches the user's own files),
// the toolkit set up without a display, log hooks that format every message and drop it, and a check that
// stops the run, as a crash, when a reader breaks a promise its header makes.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls; the replay program calls them the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

enum class tcFuzzToolkit {
    CORE,  // QCoreApplication: files, text, XML
    GUI,   // QApplication on the offscreen platform: fonts, images, painting
};

// Points HOME and the XDG folders into a scratch folder of the process, makes the toolkit's application
// object, sets LC_NUMERIC to "C" as the program does, and routes the log hooks into a formatter whose output
// is dropped: every message a reader makes from hostile input is formatted in full, under the sanitizers.
// Call once, from LLVMFuzzerInitialize; later calls do nothing.
void fuzz_start(int* argc, char*** argv, tcFuzzToolkit toolkit);

// The process's scratch folder, made by fuzz_start and removed when the process ends normally.
QString fuzz_scratch();
// A folder of that name inside the scratch folder, emptied (or made) for the next input.
QString fuzz_fresh_folder(const char* name);
// Writes the bytes as the whole file; aborts when it cannot, since every later step would test nothing.
void fuzz_put_file(const QString& path, const QByteArray& bytes);
// The input as the file name (which may lead through sub-folders) in a fresh scratch folder of that name;
// answers the file's path.
QString fuzz_input_file(const char* folder, const char* name, const uint8_t* data, size_t size);
QByteArray fuzz_file_bytes(const QString& path);

// For one input: an empty working folder of the scratch folder, given back to the one before when the object
// dies. A name from the input that escapes its folder (the toolkit takes one that starts with ":" for a
// resource path and makes it as a folder in the working folder) shows as something in it.
class tcFuzzWorkingFolder {
  public:
    tcFuzzWorkingFolder();
    ~tcFuzzWorkingFolder();
    tcFuzzWorkingFolder(const tcFuzzWorkingFolder&) = delete;
    tcFuzzWorkingFolder& operator=(const tcFuzzWorkingFolder&) = delete;
    // Nothing appeared in it.
    bool untouched() const;

  private:
    QString m_before;
    QString m_folder;
};

// The input as a byte array that shares nothing with libFuzzer's buffer.
inline QByteArray fuzz_bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A promise broken: prints what and where, then aborts so the fuzzer keeps the input.
[[noreturn]] void fuzz_fail(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition)                                        \
    do {                                                             \
        if (!(condition)) fuzz_fail(#condition, __FILE__, __LINE__); \
    } while (0)
