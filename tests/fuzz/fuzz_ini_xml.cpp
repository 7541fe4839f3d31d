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
    int read = 0;
    QByteArray section;
    for (int i = 0; i < ini.entry_count(); ++i) {
        const tcIniFile::tsEntry e = ini.entry(i);
        // The entries of one section come together and share its name.
        if (i == 0 || e.section.data() != ini.entry(i - 1).section.data()) {
            FUZZ_CHECK(i == 0 || e.section != ini.entry(i - 1).section);
            section = e.section.toLatin1();
            read = 0;
        }
        if (read++ < kKeysReadPerSection) read_entry(ini, section, e.key.toString());
    }
    // Reading changes nothing, but a file that could not be read whole is copied aside and then to be
    // written anew.
    FUZZ_CHECK(ini.is_dirty() == !ini.damaged_copy().isEmpty());
    FUZZ_CHECK(ini.damaged() || ini.damaged_copy().isEmpty());

    const QByteArray written = ini.xml_bytes();
    FUZZ_CHECK(written.size() <= ini.written_bytes());
    const QString copy = path + QStringLiteral(".copy");
    fuzz_put_file(copy, written);
    // What the store writes reads back whole; a bound as large as the written file lets one through that
    // entities of the input made larger than the store's own bound.
    tcIniFile again(copy, tcIniFile::KIND_XML, QString(), qMax<qint64>(written.size(), ini.max_xml_bytes()));
    FUZZ_CHECK(!again.damaged());
    FUZZ_CHECK(again.entry_count() == ini.entry_count());
    for (int i = 0; i < ini.entry_count(); ++i) {
        const tcIniFile::tsEntry a = ini.entry(i);
        const tcIniFile::tsEntry b = again.entry(i);
        FUZZ_CHECK(a.key == b.key && a.value == b.value);
        // A section's name is compared where it begins, not once for every key.
        const bool begins = i == 0 || a.section.data() != ini.entry(i - 1).section.data();
        FUZZ_CHECK(begins == (i == 0 || b.section.data() != again.entry(i - 1).section.data()));
        if (begins) FUZZ_CHECK(a.section == b.section);
    }
    return 0;
}
