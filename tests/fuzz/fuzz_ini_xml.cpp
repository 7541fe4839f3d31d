// The configuration store's XML form: whatever a configuration file holds is loaded, a few keys of every
// section are read through every typed reader, and what the store writes of it loads back to the very same
// entries, whole.
#include <QByteArray>
#include <QString>

#include "core/base/tc_ini_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A read names its section, and costs that name's length: reading every key of a section with a long name
// would cost their product, in this target alone. So a few keys of every section go through every reader.
constexpr int kKeysReadPerSection = 16;

// Every typed read of one entry, with buffers small and large.
void read_entry(const tcIniFile& ini, const QByteArray& section, const QString& map_key) {
    const QByteArray key = map_key.toLatin1();
    ini.read_qstring(section.constData(), key.constData(), QString());
    ini.read_int(section.constData(), key.constData(), 7);
    ini.read_bool(section.constData(), key.constData(), true);
    ini.read_float(section.constData(), key.constData(), 0.5);
    tcString text;
    ini.read_string(section.constData(), key.constData(), "", text);
    char small[4];
    FUZZ_CHECK(ini.read_string_buf(section.constData(), key.constData(), "", small, sizeof small) <= 3);
    char large[2048];
    FUZZ_CHECK(ini.read_string_buf(section.constData(), key.constData(), "", large, sizeof large) <= 2047);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz_input_file("ini", "input.ini", data, size);

    tcIniFile ini(path, tcIniFile::KIND_XML);
    for (auto s = ini.sections().constBegin(); s != ini.sections().constEnd(); ++s) {
        const QByteArray section = s.key().toLatin1();
        int read = 0;
        for (auto k = s.value().constBegin(); k != s.value().constEnd() && read < kKeysReadPerSection;
             ++k, ++read)
            read_entry(ini, section, k.key());
    }
    // Reading changes nothing, but a file that could not be read whole is copied aside and then to be
    // written anew.
    FUZZ_CHECK(ini.is_dirty() == !ini.damaged_copy().isEmpty());
    FUZZ_CHECK(ini.damaged() || ini.damaged_copy().isEmpty());

    const QString copy = path + QStringLiteral(".copy");
    fuzz_put_file(copy, ini.xml_bytes());
    tcIniFile again(copy, tcIniFile::KIND_XML);
    FUZZ_CHECK(!again.damaged());
    FUZZ_CHECK(again.sections() == ini.sections());
    return 0;
}
