// Writes a seed corpus for every fuzz target into <folder>/<target>/, made with the program's own writers
// (frame builders, preset file, configuration store, profile, device list, package builder, order file,
// skin file writer) and the default skin our generator draws. What it writes is what tests/fuzz/corpus
// holds; inputs that once broke a reader are kept there beside these.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/rc4.h"
#include "core/base/tc_ini_file.h"
#include "core/files/cipher_keys.h"
#include "core/files/device_list.h"
#include "core/files/preset_file.h"
#include "core/link/meter_receiver.h"
#include "core/link/wire_codec.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "platform/profile_file.h"
#include "presets/preset_package.h"
#include "presets/pset_order_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/preset_samples.h"
#include "tools/packer/skin_format.h"

#ifndef KR_DEFAULT_SKIN_DIR
#error "KR_DEFAULT_SKIN_DIR names the folder of the default skin the build draws"
#endif
#ifndef KR_SGMAP_SOURCE
#error "KR_SGMAP_SOURCE names the settings map's plain text"
#endif

namespace {

using preset_test::Bytes;

// Root of the corpus. main sets it before the first seed call, since seed builds each path from
// it.
QString g_out;
// Holds the files the program's writers make on the way to a seed. It exists only between
// fuzz_start and the end of main, so work_path, which uses it without a null test, must be called
// within that span.
QTemporaryDir* g_work = nullptr;
int g_written = 0;

// Makes the target's folder when needed, then leaves the failure check to fuzz_put_file, which
// aborts if the bytes cannot be written. The count therefore goes up only for a seed that is on
// disk.
void seed(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = QDir(g_out).filePath(QString::fromLatin1(target));
    QDir().mkpath(folder);
    fuzz_put_file(QDir(folder).filePath(QString::fromLatin1(name)), bytes);
    ++g_written;
}

// Aborts when the file cannot be opened, so a writer that left no file behind stops the run
// instead of giving an empty seed.
QByteArray file_or_die(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fuzz_fail(qPrintable(QStringLiteral("cannot read ") + path), __FILE__, __LINE__);
    return file.readAll();
}

QString work_path(const char* name) { return g_work->filePath(QString::fromLatin1(name)); }

// The QByteArray constructor copies the bytes, so the result does not depend on the life of the
// vector.
QByteArray as_bytes(const Bytes& frames) {
    return QByteArray(reinterpret_cast<const char*>(frames.data()), static_cast<qsizetype>(frames.size()));
}

// Builds one frame into a stream.
template <typename Builder>
void add_frame(Bytes& stream, Builder build) {
    // Each builder fills this buffer and answers the frame's length, and only that many bytes join
    // the stream. A length of zero or less aborts the run, because a stream that silently lacked a
    // frame would still look like a good seed.
    uint8_t frame[FRAME_MAX_LENGTH];
    const int n = build(frame);
    if (n <= 0) fuzz_fail("a builder refused its sample", __FILE__, __LINE__);
    stream.insert(stream.end(), frame, frame + n);
}

// Gives a summary that is the same on every run apart from its name. init comes first so that the
// fields not set here have defined values.
PSET_SUM sample_summary(const char* name) {
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, name);
    sum.used = 1;
    sum.map_version = 12;
    // Neighbouring bytes differ, so a shifted or shortened copy would show. The cast keeps the low
    // eight bits: index 2 gives 6, and index 86 would give 258 - 256 = 2.
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) sum.block_a[i] = static_cast<uint8_t>(i * 3);
    return sum;
}

// Builds a whole datagram in memory with a fixed time stamp, so the corpus does not change from
// run to run. Bytes not set below stay zero, and only the sequence byte differs between callers.
std::vector<uint8_t> meter_record(uint8_t sequence) {
    std::vector<uint8_t> record(METER_DATAGRAM_SIZE, 0);
    std::memcpy(record.data(), METER_TAG, METER_TAG_SIZE);
    record[16] = METER_VERSION;
    record[17] = sequence;
    record[20] = 26;  // 2026-03-03 14:05:09
    record[21] = 3;
    record[22] = 3;
    record[24] = 14;
    record[25] = 5;
    record[26] = 9;
    // Fills the rest with a pattern that wraps at 256: byte 40 holds 280 - 256 = 24, byte 41 holds
    // 31.
    for (int i = 40; i < METER_DATAGRAM_SIZE; ++i)
        record[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return record;
}

// Each block builds one stream in its own scope and writes it as one seed, so the order of frames
// inside a block is what the reader meets, while the blocks do not depend on each other. The
// settings and globals made here are shared by the blocks and are not changed after this point.
void frame_seeds() {
    SETTINGS settings;
    settings.init();
    preset_test::make_distinct(settings, 1);
    GLOBALS globals;
    globals.init();

    // One stream per kind of message the processor sends.
    {
        Bytes s;
        add_frame(s, [](uint8_t* f) { return wire_build_connect_reply(f, 2); });
        add_frame(s, [](uint8_t* f) { return wire_build_connect_reply(f, 3); });
        add_frame(s, [](uint8_t* f) { return wire_build_empty(f, PING_MSG); });
        seed("frames", "connect_replies", as_bytes(s));
    }
    {
        // The array leaves out the length of the frame header. It starts as zeros, which matters
        // because the texts are copied without their terminators.
        uint8_t record[VERSION_RECORD_SIZE - FRAME_HEADER_SIZE] = {};
        const char* texts[] = {"AP 2.8.0 build 41", "DSP 1.4", "MCS 3.1"};
        // The texts start at bytes 8, 40 and 72. The longest has 17 characters, so each one ends
        // inside its 32 bytes with zeros after it.
        for (int i = 0; i < 3; ++i) std::memcpy(record + 8 + i * 32, texts[i], std::strlen(texts[i]));
        record[0] = 2;
        record[2] = 8;
        Bytes s;
        add_frame(s, [&](uint8_t* f) { return wire_build_version(f, record); });
        seed("frames", "version", as_bytes(s));
    }
    {
        std::vector<VALUE_ITEM> items;
        // Walks the chain of ids until the end mark. An id for which no item can be made is left
        // out, so the list may be shorter than the chain.
        for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
            VALUE_ITEM item;
            if (value_item_from_globals(globals, id, item)) items.push_back(item);
        }
        Bytes s;
        add_frame(s, [&](uint8_t* f) {
            return wire_build_globals(f, items.data(), static_cast<int>(items.size()));
        });
        seed("frames", "globals", as_bytes(s));
    }
    {
        std::vector<VALUE_ITEM> items;
        // Stops at WIRE_MAX_ITEMS as well as at the end mark, so parameters beyond that count do
        // not appear in this seed.
        for (uint16_t id = param_first_id(); id != PARAM_END_ID && items.size() < WIRE_MAX_ITEMS;
             id = param_next_id(id)) {
            VALUE_ITEM item;
            if (value_item_from_settings(settings, id, item)) items.push_back(item);
        }
        Bytes s;
        add_frame(s, [&](uint8_t* f) {
            return wire_build_settings(f, 0, items.data(), static_cast<int>(items.size()));
        });
        // Sends the first three items again under number 7 instead of 0. The count is fixed, so
        // the loop above must have gathered at least three.
        add_frame(s, [&](uint8_t* f) { return wire_build_settings(f, 7, items.data(), 3); });
        add_frame(s, [&](uint8_t* f) { return wire_build_settings_info(f, 0, sample_summary("On Air")); });
        add_frame(s, [](uint8_t* f) { return wire_build_sgmap_version(f, 12); });
        seed("frames", "settings", as_bytes(s));
    }
    {
        // A whole preset for the slot the fetch waits for, then its summary for the send that waits.
        Bytes s;
        // The helpers give finished frames, so these are joined to the stream directly and do not
        // pass through add_frame.
        for (const Bytes& chunk : preset_test::pset_chunks(3, settings))
            s.insert(s.end(), chunk.begin(), chunk.end());
        const Bytes sum = preset_test::pset_sum_frame(4, sample_summary("Talk"));
        s.insert(s.end(), sum.begin(), sum.end());
        seed("frames", "preset_fetch", as_bytes(s));
    }
    {
        // The two arrays run in parallel: 0 goes with Rock, 4 with Jazz and 79 with Classic. The
        // count of 3 given to the builder must match both.
        const uint8_t presets[] = {0, 4, 79};
        const PSET_SUM sums[] = {sample_summary("Rock"), sample_summary("Jazz"), sample_summary("Classic")};
        // The initialiser fills the rest of the array with zeros, so no stray stack bytes reach
        // the seed.
        char name[WIRE_NAME_SIZE] = "Renamed";
        Bytes s;
        add_frame(s, [&](uint8_t* f) { return wire_build_pset_sums(f, presets, sums, 3); });
        add_frame(s, [&](uint8_t* f) { return wire_build_pset_rename(f, 4, name); });
        add_frame(s, [](uint8_t* f) { return wire_build_pset_lock(f, 4, PSET_LOCKED); });
        add_frame(s, [](uint8_t* f) { return wire_build_pset_delete(f, 78, 5); });
        seed("frames", "preset_table", as_bytes(s));
    }
    {
        const std::vector<uint8_t> record = meter_record(0);
        Bytes s;
        add_frame(s, [&](uint8_t* f) { return wire_build_meters(f, record.data()); });
        seed("frames", "meters", as_bytes(s));
    }
    {
        uint8_t events[3 * EVENT_RECORD_SIZE];
        for (size_t i = 0; i < sizeof events; ++i) events[i] = static_cast<uint8_t>(i + 1);
        Bytes s;
        // A frame without records: the null pointer goes with a count of zero. The next two frames
        // carry two records and one.
        add_frame(s, [](uint8_t* f) { return wire_build_events(f, 1, 1, nullptr, 0); });
        add_frame(s, [&](uint8_t* f) { return wire_build_events(f, 1, 2, events, 2); });
        add_frame(s, [&](uint8_t* f) { return wire_build_events(f, 2, 2, events + 16, 1); });
        const uint8_t mac[MACADDR_SIZE] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        add_frame(s, [&](uint8_t* f) { return wire_build_macaddr(f, mac); });
        seed("frames", "events_and_mac", as_bytes(s));
    }
    {
        Bytes s;
        // Five replies that differ only in their kind, 0 to 4, with the same numbers and text.
        for (uint16_t kind = 0; kind <= 4; ++kind)
            add_frame(s,
                      [&](uint8_t* f) { return wire_build_download_ack(f, 7, 9, kind, "Flash write OK"); });
        seed("frames", "download_replies", as_bytes(s));
    }
    {
        // Noise, a false start, a length out of range, then a good frame and one cut short.
        Bytes s = {0x00, 0xA5, 0x13, 0xA5, 0xA5, 0x02, 0x00, 0xA5, 0xA5, 0xFF, 0xFF};
        add_frame(s, [](uint8_t* f) { return wire_build_sgmap_version(f, 3); });
        add_frame(s, [](uint8_t* f) { return wire_build_pset_lock(f, 1, PSET_UNLOCKED); });
        // Cuts three bytes off the end of the stream, so the lock frame added last is the
        // incomplete one and the map version frame before it stays whole.
        s.resize(s.size() - 3);
        seed("frames", "noise", as_bytes(s));
    }
}

// Three datagrams around one good record: the record itself, the same with sequence 1 in place of
// 0, and the good one without its last byte.
void meter_seeds() {
    const std::vector<uint8_t> good = meter_record(0);
    seed("meter", "record", QByteArray(reinterpret_cast<const char*>(good.data()), METER_DATAGRAM_SIZE));
    const std::vector<uint8_t> stale = meter_record(1);
    seed("meter", "stale_request",
         QByteArray(reinterpret_cast<const char*>(stale.data()), METER_DATAGRAM_SIZE));
    seed("meter", "one_short",
         QByteArray(reinterpret_cast<const char*>(good.data()), METER_DATAGRAM_SIZE - 1));
}

void preset_file_seeds() {
    SETTINGS defaults;
    defaults.init();
    const QString path = work_path("p.kr770x");
    if (pset_file_write(sample_summary("Factory Warm"), defaults, path) != 0)
        fuzz_fail("preset write", __FILE__, __LINE__);
    // Read now, because the same path is written again below, and because the older form is
    // derived from these bytes.
    const QByteArray warm = file_or_die(path);
    seed("preset_file", "binary_defaults", warm);

    SETTINGS distinct;
    distinct.init();
    preset_test::make_distinct(distinct, 2);
    if (pset_file_write(sample_summary("Morning Drive"), distinct, path) != 0)
        fuzz_fail("preset write", __FILE__, __LINE__);
    seed("preset_file", "binary_distinct", file_or_die(path));

    // The older binary form: the same body without its map version, under the older header line.
    const qsizetype lf = warm.indexOf('\n');
    // Everything after the first LF is the enciphered part. mid gives a separate array, so the
    // changes below leave warm as it was.
    QByteArray body = warm.mid(lf + 1);
    const QByteArray key = cipher_keys().preset_file();
    // RC4 deciphers and enciphers with the same operation, but its state moves on with every byte.
    // It is therefore set up anew from the key before each pass; without that, the second pass
    // would use a later stretch of the key stream.
    tsRc4State rc4;
    rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size()));
    rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));
    // The two bytes must go while the body is plain. Each RC4 byte depends on its position, and
    // removing two moves all later bytes forward by two, so cutting the enciphered body would
    // garble everything after the cut.
    body.remove(PSET_FILE_HEADER_FIELDS_OLD, 2);
    rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size()));
    rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));
    seed("preset_file", "binary_older", QByteArray(PSET_FILE_MAGIC_OLD) + ":Older: \n" + body);

    // The text form, one line per parameter.
    QByteArray text = QByteArray(PSET_FILE_MAGIC_TEXT) + ":Text Preset:\r\n";
    // Takes every id in the chain, with no limit on the count, and treats a type that is neither
    // float nor integer as a flag written as 1 or 0.
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        char line[64];
        // %g keeps six significant digits, so the text may hold a rounded value. An id has at most
        // five digits, which leaves ample room in the 64 bytes.
        if (param_id_type(id) == PARAM_TYPE_FLOAT)
            std::snprintf(line, sizeof line, "%u:%g\r\n", id, static_cast<double>(distinct.get_float(id)));
        else if (param_id_type(id) == PARAM_TYPE_INT)
            std::snprintf(line, sizeof line, "%u:%d\r\n", id, static_cast<int>(distinct.get_int(id)));
        else
            std::snprintf(line, sizeof line, "%u:%d\r\n", id, distinct.get_bool(id) ? 1 : 0);
        text += line;
    }
    seed("preset_file", "text", text);
}

void configuration_seeds() {
    const QString path = work_path("kr770xmavo.ini");
    {
        // The inner scope ends the store's life before its file is read. flush is called by hand
        // because its result can be checked.
        tcIniFile ini(path, tcIniFile::KIND_XML);
        ini.write_string("OPTIONS", "ONLINE", "1");
        ini.write_int("OPTIONS", "CONTROL", 3);
        ini.write_bool("OPTIONS", "TCPMETERS", false);
        ini.write_float("ANALYSIS", "FFT_GAIN", -12.5);
        ini.write_string("SKIN", "FILE", "fl_skins/default.skin");
        // The value mixes a non-ASCII letter, markup characters, quotes, a tab and a line end. In
        // XML these need escaping or care, since a reader turns a raw tab or line end in an
        // attribute into a space.
        ini.write_qstring("PRESETS", "packages",
                          QStringLiteral("Morning Drive;Caf\u00e9 <&> \"quoted\"\tTab\nLine"));
        ini.write_string("CIPHER", "PRESETKEY", "5e0a77c3129f48");
        if (!ini.flush()) fuzz_fail("configuration write", __FILE__, __LINE__);
    }
    seed("ini_xml", "configuration", file_or_die(path));

    const QString maps = work_path("maps");
    {
        tcDeviceList list(maps);
        auto entry = list.make_entry("Studio");
        entry->set_address("192.168.1.20");
        // add takes the entry over by move, so from here on it is reached through the returned
        // pointer, and only while the list lives.
        tcDeviceEntry* added = list.add(std::move(entry));
        // The null test must stand first: the later calls go through the pointer, and the chain
        // stops at the first failure.
        if (!added || !added->set_access(0x89ABCDEFu, 3, true) || !added->set_login_crc(0x01234567u))
            fuzz_fail("device file write", __FILE__, __LINE__);
    }
    const QByteArray device = file_or_die(QDir(maps).filePath(QStringLiteral("Studio.cfg")));
    seed("device_file", "studio", device);
    // The same bytes also seed the general reader, as a device file is written in the form that
    // reader takes.
    seed("ini_xml", "device_file", device);

    const QString profile = work_path("registry.ini");
    // All values are stored as text: a path, quoted text with spaces inside the quotes, a
    // hexadecimal number equal to 2147483647 (the largest signed 32-bit integer) and a negative
    // number.
    profile_write_string("kr770xmavo", "DataFolder", "/home/user/Documents/Pellmaston/KR770HD", profile);
    profile_write_string("kr770xmavo", "Quoted", "\"  padded  \"", profile);
    profile_write_string("OPTIONS", "Count", "0x7fffffff", profile);
    profile_write_string("OPTIONS", "Negative", "-42", profile);
    seed("profile", "registry", file_or_die(profile));
}

void sg_map_seeds() { seed("sg_maps", "shipped_map", file_or_die(QStringLiteral(KR_SGMAP_SOURCE))); }

// Two seeds: the full default skin, and a small one whose parts refer to each other. In the small
// one, image K takes its x from offset X (12), frame FR takes gradient G, and the last label
// inherits through the path C::FR::T, so an id renamed in one place must be renamed where it is
// used.
void skin_document_seeds() {
    seed("skin_document", "default_skin", file_or_die(QStringLiteral(KR_DEFAULT_SKIN_DIR "/skin.xml")));
    // Definitions and objects naming the pictures the fuzz target's skin folder holds.
    seed("skin_document", "pictures",
         "<?xml version=\"1.0\"?>\n<skin>\n"
         "<color id=\"BOX\" rgb=\"262A31\"/><color id=\"SEMI\" rgb=\"FF000080\"/>\n"
         "<gradient id=\"G\" stops=\"0.0,000000;0.5,FF0000;1.0,FFFFFF\"/>\n"
         "<font id=\"F\" face=\"DejaVu Sans\" size=\"14\" bold=\"1\" angle=\"90\" space=\"2\"/>\n"
         "<offset id=\"X\" value=\"12\"/><region id=\"R\" x=\"1\" y=\"2\" w=\"30\" h=\"40\"/>\n"
         "<image id=\"BG\" file=\"bkgrnd.png\" sections=\"1\" direction=\"horz\"><position x=\"0\" "
         "y=\"0\"/></image>\n"
         "<image id=\"K\" file=\"knob.png\" sections=\"9\" direction=\"vert\" trans=\"1\"><position x=\"X\" "
         "y=\"4\"/></image>\n"
         "<image id=\"L\" file=\"lamp.png\" sections=\"2\" direction=\"vert\"><position x=\"40\" "
         "y=\"4\"/></image>\n"
         "<container id=\"C\"><frame id=\"FR\" color=\"BOX\" fill=\"SEMI\" radius=\"4\" border=\"2\" "
         "vgrad=\"G\">"
         "<position x=\"10\" y=\"10\" w=\"100\" h=\"40\"/>"
         "<label id=\"T\"><position x=\"2\" y=\"2\" w=\"80\" h=\"16\"/>"
         "<text value=\"Gain\" x=\"1\" y=\"1\" color=\"FFFFFF\" font=\"F\" "
         "align=\"center\"/></label></frame></container>\n"
         "<label inherit=\"C::FR::T\"><position x=\"200\" y=\"60\"/></label>\n"
         "<screen id=\"MAIN\" visible=\"1\" image=\"BG\" number=\"1\"><obj objref=\"K\" xoffset=\"3\" "
         "yoffset=\"4\"/></screen>\n"
         "</skin>\n");
}

void skin_file_seeds() {
    const QString folder = work_path("skin");
    QDir().mkpath(folder);
    fuzz_put_file(folder + QStringLiteral("/skin.xml"), "<skin><image id=\"BG\" file=\"bg.png\"/></skin>\n");
    QImage picture(6, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the fill must come before the save.
    picture.fill(Qt::darkCyan);
    picture.save(folder + QStringLiteral("/bg.png"));
    fuzz_put_file(folder + QStringLiteral("/style.qss"), "QWidget { color: white; }\n");

    // Declared before the buffer that writes into it, so it outlives that buffer.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    tcSkinWriter writer(out);
    writer.write_header();
    // Taken between the header and the first entry; the loop below goes on appending to the same
    // array.
    seed("skin_file", "header_only", bytes);
    for (const char* name : {"skin.xml", "bg.png", "style.qss"})
        if (writer.write_entry(folder + QLatin1Char('/') + QString::fromLatin1(name)) != teSkinEntryWrite::ok)
            fuzz_fail("skin file write", __FILE__, __LINE__);
    out.close();
    seed("skin_file", "three_files", bytes);
}

// One source folder serves both targets. The order of steps matters, since the order file and the
// package are each written twice to the same path and must be read before the second write.
void package_and_order_seeds() {
    const QString source = work_path("Morning Drive");
    QDir().mkpath(source + QStringLiteral("/Talk"));
    SETTINGS values;
    values.init();
    pset_file_write(sample_summary("Morning"), values, source + QStringLiteral("/Morning.kr770x"));
    preset_test::make_distinct(values, 1);
    pset_file_write(sample_summary("Talk Show"), values, source + QStringLiteral("/Talk/Talk Show.kr770x"));
    // Names one preset that is in the folder and one that is not.
    if (pset_order_write(QDir(source), {QStringLiteral("Morning.kr770x"), QStringLiteral("Gone.kr770x")}) !=
        PSET_ORDER_WRITTEN)
        fuzz_fail("order file write", __FILE__, __LINE__);
    seed("order_file", "two_names",
         file_or_die(source + QLatin1Char('/') + QString::fromLatin1(PSET_ORDER_FILE)));
    // Replaces the first list with one that names b.kr770x twice and includes a name with another
    // ending. This list is still in the folder when it is packed below.
    pset_order_write(QDir(source),
                     {QStringLiteral("b.kr770x"), QStringLiteral("A.kr770x"), QStringLiteral("notes.txt"),
                      QStringLiteral("b.kr770x"), QStringLiteral("link.kr770x"),
                      QStringLiteral("folder.kr770x"), QStringLiteral("new.kr770x")});
    seed("order_file", "target_names",
         file_or_die(source + QLatin1Char('/') + QString::fromLatin1(PSET_ORDER_FILE)));

    const QString package = work_path("Morning Drive.pkg");
    if (build_preset_package(package, source) != 0) fuzz_fail("package write", __FILE__, __LINE__);
    seed("preset_package", "two_presets", file_or_die(package));
    const QString empty = work_path("Empty");
    QDir().mkpath(empty);
    // Overwrites the package made above, this time from a folder with nothing in it.
    build_preset_package(package, empty);
    seed("preset_package", "empty", file_or_die(package));
}

void firmware_seeds() {
    QByteArray image =
        "PELLMASTON KR770X UPGRADE\r\nAPVER: 2.8.0\r\nDSPVER: 1.4\r\nMCSVER: 3.1\r\nBUILD: Jun 1 "
        "2025\r\nENDHEADER\r\n";
    // Puts 64 bytes of binary data after the header's end: 5, 18, 31 and so on, wrapping at 256,
    // so index 20 gives 265 - 256 = 9.
    for (int i = 0; i < 64; ++i) image.append(static_cast<char>((i * 13 + 5) & 0xFF));
    seed("firmware", "image", image);
    // Differs in its first line, but also has LF line ends, fewer fields and no data after the
    // header.
    seed("firmware", "other_maker", "TALMEX KR770X UPGRADE\nAPVER:2.8\nENDHEADER\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Read before fuzz_start, which gets argc and argv by pointer and may change them.
    g_out = QFile::decodeName(argv[1]);
    fuzz_start(&argc, &argv, tcFuzzToolkit::GUI);
    // fuzz_start must have run, as it makes the scratch folder this one lies in. Qt replaces the
    // six X characters to get a name not yet in use.
    g_work = new QTemporaryDir(QDir(fuzz_scratch()).filePath(QStringLiteral("seeds-XXXXXX")));
    frame_seeds();
    meter_seeds();
    preset_file_seeds();
    configuration_seeds();
    sg_map_seeds();
    skin_document_seeds();
    skin_file_seeds();
    package_and_order_seeds();
    firmware_seeds();
    // Deleting the object removes the folder and its files while the scratch folder around it
    // still exists.
    delete g_work;
    std::printf("%d seeds written to %s\n", g_written, qPrintable(g_out));
    return 0;
}
