// The skin engine's costs: reading a skin of a few hundred objects (and how that grows with the
// object count), name look-ups, a full paint of an 800 x 240 panel at zoom 1.0 and 1.5, one
// animation tick over 500 idle objects, and small hostile skins that once cost seconds and
// gigabytes. Run offscreen from a Release build; for a hostile skin's peak memory run it alone
// (--benchmark_filter=BM_HostileSkin/N) under /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/skin_document.h"

namespace {

class tcQuietDocument : public tcBenchMaster {
  public:
    using tcBenchMaster::tcBenchMaster;
    void on_skin_loaded(int, int) override {}
    int invalidate(const QRect&, const QRect*) override { return 0; }
    void vreport(const char*, va_list) override {}
};

// Every message appended to a log file, opened and closed for each one, as the program's skin log is.
QString g_skin_log;
void append_to_skin_log(const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    QFile log(g_skin_log);
    if (log.open(QIODevice::Append)) log.write(text.data(), static_cast<qint64>(text.size()));
}
void skin_log_hook(int, int, const char* format, va_list args) { append_to_skin_log(format, args); }

// A document that reports through the log hooks into the skin log, as the program's does.
class tcLoggingDocument : public tcQuietDocument {
  public:
    using tcQuietDocument::tcQuietDocument;
    void vreport(const char* format, va_list args) override {
        std::string text;
        std_string_vformat(text, format, args);
        log_printf(0, LOG_LEVEL_INFO, "%s\n", text.c_str());
    }
};

// Draws one section of a film strip, as the kinds with images do.
class tcSectionObject : public tcGuiObject {
  public:
    tcSectionObject(const tcString& name, tcBench* bench, int id, tcGuiImage* image, int section)
        : tcGuiObject(name, bench, id, GUI_KIND_LAMP), m_image(image), m_section(section) {}
    void prepare() override {
        tcGuiObject::prepare();
        m_width = m_image->section_width();
        m_height = m_image->section_height();
        update_object_rect();
        m_text_rect = m_object_rect;
    }
    void paint(QPainter& painter) override { m_image->draw_section(painter, m_x, m_y, m_section); }

  private:
    tcGuiImage* m_image;
    int m_section;
};

void save_strip(const QString& path, int sections, int w, int h) {
    QImage image(w * sections, h, QImage::Format_ARGB32);
    for (int s = 0; s < sections; ++s) {
        QPainter p(&image);
        p.fillRect(QRect(s * w, 0, w, h), QColor::fromHsv((s * 47) % 360, 200, 220));
        p.setPen(Qt::black);
        p.drawEllipse(QRect(s * w + 2, 2, w - 4, h - 4));
    }
    image.save(path, "PNG");
}

// A skin of about `objects` objects: colours and offsets used in expressions, pictures shared by
// image objects, frames with gradients and attached labels, labels with text, containers.
class tcSkinOnDisk {
  public:
    explicit tcSkinOnDisk(int objects) {
        QDir(m_root.path()).mkpath("fl_skins/bench");
        m_folder = QDir(m_root.path()).filePath("fl_skins/bench");
        for (int i = 0; i < 10; ++i)
            save_strip(QDir(m_folder).filePath(QString("strip%1.png").arg(i)), 4, 30, 30);
        std::string xml = "<?xml version=\"1.0\"?>\n<skin>\n";
        for (int i = 0; i < 50; ++i) {
            xml += "<color id=\"C" + std::to_string(i) + "\" rgb=\"" + std::to_string(100000 + i * 37) +
                   "\"/>\n";
            xml += "<offset id=\"X" + std::to_string(i) + "\" value=\"" + std::to_string(i * 13) + "\"/>\n";
        }
        xml += "<font id=\"F\" face=\"Arial\" size=\"13\" bold=\"1\"/>\n";
        int made = 0;
        int group = 0;
        while (made < objects) {
            const std::string g = std::to_string(group++);
            xml += "<container id=\"G" + g + "\">\n";
            for (int i = 0; i < 20 && made < objects; ++i) {
                const std::string n = std::to_string(i);
                const std::string at = "X" + std::to_string(i % 50) + "+" + n;
                switch (i % 4) {
                    case 0:
                        xml += "<image id=\"I" + n + "\" file=\"strip" + std::to_string(i % 10) +
                               ".png\" sections=\"4\"/>\n";
                        made += 1;
                        break;
                    case 1:
                        xml += "<frame id=\"F" + n + "\" color=\"C" + std::to_string(i % 50) +
                               "\" border=\"1\" vgrad=\"0,203040;1,101010\"><position x=\"" + at +
                               "\" y=\"W-10\" w=\"60\" h=\"30\"/><label><text value=\"Frame " + n +
                               "\" x=\"4\" y=\"4\"/></label></frame>\n";
                        made += 2;
                        break;
                    default:
                        xml += "<label id=\"L" + n + "\"><position x=\"" + at +
                               "\" y=\"12\"/><text value=\"Input " + n +
                               " -12.5 dB\" color=\"C3\" font=\"F\" align=\"tl\"/></label>\n";
                        made += 1;
                        break;
                }
            }
            xml += "</container>\n";
        }
        xml += "<offset id=\"W\" value=\"240\"/>\n</skin>\n";
        QFile f(QDir(m_folder).filePath("skin.xml"));
        f.open(QIODevice::WriteOnly);
        f.write(xml.data(), static_cast<qint64>(xml.size()));
    }
    const QString& folder() const { return m_folder; }

  private:
    QTemporaryDir m_root;
    QString m_folder;
};

void BM_LoadSkin(benchmark::State& state) {
    const tcSkinOnDisk skin(static_cast<int>(state.range(0)));
    tcQuietDocument document(skin.folder());
    for (auto _ : state) {
        if (document.load_skin() != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document.objects().count());
    }
    state.counters["objects"] = document.objects().count();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadSkin)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FindObject(benchmark::State& state) {
    const tcSkinOnDisk skin(2000);
    tcQuietDocument document(skin.folder());
    document.load_skin();
    std::vector<tcString> names;
    for (tcGuiObject* o : document.objects()) names.push_back(o->name());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.find_object(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_FindObject);

// 60 image sections and 60 texts spread over an 800 x 240 panel, all visible.
class tcPanel {
  public:
    tcPanel() : m_document(m_root.path()) {
        save_strip(QDir(m_root.path()).filePath("strip.png"), 4, 30, 30);
        m_document.load_skin();  // no skin.xml: only the default fonts
        auto* strip = new tcGuiImage("strip", &m_document, m_document.take_id());
        m_document.add_object(strip);
        strip->set_file("strip.png");
        strip->set_sections(4);
        strip->prepare();
        for (int i = 0; i < 60; ++i) {
            tcString name;
            name.format("sec%d", i);
            auto* s = new tcSectionObject(name, &m_document, m_document.take_id(), strip, i % 4);
            m_document.add_object(s);
            s->set_x(10 + (i % 15) * 52);
            s->set_y(10 + (i / 15) * 56);
            s->prepare();
            s->set_visible(true);
            name.format("txt%d", i);
            auto* l = new tcGuiLabel(name, &m_document, m_document.take_id());
            m_document.add_object(l);
            l->set_x(10 + (i % 15) * 52);
            l->set_y(42 + (i / 15) * 56);
            tcString text;
            text.format("In %d", i);
            l->assign_text(text);
            l->set_text_color(0xFFE0E0E0u);
            l->prepare();
            l->set_visible(true);
        }
    }
    tcQuietDocument& document() { return m_document; }

  private:
    QTemporaryDir m_root;
    tcQuietDocument m_document;
};

void BM_PaintPanel(benchmark::State& state) {
    tcPanel panel;
    const double zoom = static_cast<double>(state.range(0)) / 10.0;
    panel.document().set_scale(static_cast<float>(zoom), static_cast<float>(zoom));
    const QSize size(static_cast<int>(800 * zoom), static_cast<int>(240 * zoom));
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&target);
        panel.document().paint(painter, QRect(QPoint(0, 0), size));
    }
    state.SetLabel(zoom == 1.0 ? "zoom 1.0" : "zoom 1.5");
}
BENCHMARK(BM_PaintPanel)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_TickAll(benchmark::State& state) {
    const tcSkinOnDisk skin(500);
    tcQuietDocument document(skin.folder());
    document.load_skin();
    for (auto _ : state) document.tick_all();
    state.counters["objects"] = document.objects().count();
}
BENCHMARK(BM_TickAll)->Unit(benchmark::kMicrosecond);

// Small skins made to cost as much as the engine lets them: internal entities that expand into
// 100,000 graphs; entity files that each include the next six times, as deep as entities nest; one 5700 x
// 5700 picture named by 24 image elements; one attribute of 2 MB; seven containers with ids of 1,000
// bytes nested around 2,048 images, and with ids of 4,000; 50,000 screens, and 200,000; one
// screen of 60,000 objects, and of 240,000; 310 bytes whose entities expand into a million images, and
// 1 MB of references to an entity of 512 images; a 32 x 32 picture followed by 2 GB of nothing (a sparse
// file) named by three image elements; 2,048 image elements naming two such pictures, one followed by
// 64 GB, the other by 180 MB (a little less than a file any picture of the skin may come in); one label
// with a text of 4 KB and 2,047 labels that inherit it, and the same with a text of 1 MB; one label with a
// text of 1 MB, and one with a text of 500,000 lines; a gradient of 1 MB of stops named by 2,048 frames; a
// display with units and an input pattern of 512 KB each, inherited by 2,047 displays; a font whose face
// is 1 MB, used by 2,047 labels; a label holding eight labels that inherit it, and so share its list of
// attached labels, which holds them; a frame reopened 2,047 times, each time with a label of the same id
// inside (a new label each time, named inside the frame's own container); 2,047 labels whose texts are 256
// line feeds; the label holding eight labels that inherit it, with a text of 256 bytes; a picture of 3,200 x
// 3,840 pixels (the whole decode budget) made up with empty private chunks to 196,673,535 bytes, as large as
// a file for that picture could come in; one of 800 x 240 made up the same way to 3,137,535 bytes, named by
// 64 image elements (the budget's pixels, in pictures of the window's size).
enum : int {
    HOSTILE_ENTITY_OBJECTS,
    HOSTILE_ENTITY_FILES,
    HOSTILE_PICTURE,
    HOSTILE_LONG_TOKEN,
    HOSTILE_NESTED_NAMES,
    HOSTILE_NESTED_NAMES_LARGER,
    HOSTILE_SCREENS,
    HOSTILE_SCREENS_LARGER,
    HOSTILE_SCREEN_OBJECTS,
    HOSTILE_SCREEN_OBJECTS_LARGER,
    HOSTILE_ENTITY_IMAGES,
    HOSTILE_ENTITY_REFERENCES,
    HOSTILE_SPARSE_PICTURE,
    HOSTILE_SPARSE_PICTURES,
    HOSTILE_INHERITED_TEXT,
    HOSTILE_INHERITED_LONG_TEXT,
    HOSTILE_LONG_TEXT,
    HOSTILE_TEXT_LINES,
    HOSTILE_SHARED_GRADIENT,
    HOSTILE_INHERITED_ENTRY,
    HOSTILE_LONG_FONT_FACE,
    HOSTILE_ATTACHED_FAN,
    HOSTILE_REOPENED_FRAME,
    HOSTILE_MANY_LINED_TEXTS,
    HOSTILE_ATTACHED_FAN_TEXT,
    HOSTILE_CHUNKED_PICTURE,
    HOSTILE_CHUNKED_PICTURES,
};
// From here on a row's cost may lie in drawing as much as in reading: its objects are shown and the
// panel painted once after the load.
constexpr int HOSTILE_FIRST_PAINTED = HOSTILE_INHERITED_TEXT;

// Containers nested `levels` deep, each with an id of `id_bytes` bytes, around `images` images.
QByteArray nested_containers(int levels, int id_bytes, int images) {
    QByteArray xml = "<skin>";
    for (int i = 0; i < levels; ++i) xml += "<container id=\"" + QByteArray(id_bytes, char('a' + i)) + "\">";
    xml += QByteArray("<image/>").repeated(images);
    for (int i = 0; i < levels; ++i) xml += "</container>";
    return xml + "</skin>\n";
}

// `count` elements <name id="N"/> inside `open` ... `close`.
QByteArray numbered(const char* name, int count, const QByteArray& open, const QByteArray& close) {
    QByteArray xml = open;
    for (int i = 0; i < count; ++i)
        xml += "<" + QByteArray(name) + " id=\"" + QByteArray::number(i) + "\"/>\n";
    return xml + close;
}

// Entity `a` is one image and every later one `fan` of the one before, down to `last`; the document
// holds `uses` references to `last`.
QByteArray entity_images(char last, int fan, int uses) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [\n<!ENTITY a \"<image/>\">\n";
    for (char e = 'b'; e <= last; ++e) {
        const QByteArray previous = QByteArray("&") + char(e - 1) + ";";
        xml += QByteArray("<!ENTITY ") + e + " \"" + previous.repeated(fan) + "\">\n";
    }
    return xml + "]>\n<skin>" + (QByteArray("&") + last + ";").repeated(uses) + "</skin>\n";
}

// A label with a text of `bytes` bytes, and as many labels that inherit it as the object bound leaves.
QByteArray inherited_text(int bytes) {
    return "<skin><label id=\"T\"><text value=\"" + QByteArray(bytes, 'x') + "\"/></label>\n" +
           QByteArray("<label inherit=\"T\"/>\n").repeated(2047) + "</skin>\n";
}

class tcHostileSkin {
  public:
    explicit tcHostileSkin(int kind) {
        QDir(m_root.path()).mkpath("fl_skins/hostile");
        m_folder = QDir(m_root.path()).filePath("fl_skins/hostile");
        g_skin_log = QDir(m_root.path()).filePath("skin.log");
        QByteArray xml;
        switch (kind) {
            case HOSTILE_ENTITY_OBJECTS: {
                xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [\n<!ENTITY a \"<ap_graph/>\">\n";
                for (char e = 'b'; e <= 'f'; ++e) {
                    const QByteArray previous = QByteArray("&") + char(e - 1) + ";";
                    xml += QByteArray("<!ENTITY ") + e + " \"" + previous.repeated(10) + "\">\n";
                }
                xml += "]>\n<skin>&f;</skin>\n";
                break;
            }
            case HOSTILE_ENTITY_FILES: {
                // e1.xml includes e2.xml six times, and so on down to e8.xml, as deep as entities nest.
                QByteArray declarations;
                for (int level = 1; level <= 8; ++level) {
                    const QByteArray n = QByteArray::number(level);
                    const QByteArray next = "&e" + QByteArray::number(level + 1) + ";";
                    declarations += "<!ENTITY e" + n + " SYSTEM \"e" + n + ".xml\">";
                    put(("e" + n + ".xml").constData(),
                        "<color id=\"c\" rgb=\"FF0000\"/>" + (level < 8 ? next.repeated(6) : QByteArray()));
                }
                xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [" + declarations + "]>\n<skin>&e1;</skin>\n";
                break;
            }
            case HOSTILE_PICTURE: {
                // One flat colour: the file is small, its pixels are not.
                QImage flat(5700, 5700, QImage::Format_Grayscale8);
                flat.fill(0x80);
                flat.save(QDir(m_folder).filePath("big.png"), "PNG");
                xml = "<skin>\n";
                for (int i = 0; i < 24; ++i)
                    xml += "<image id=\"I" + QByteArray::number(i) + "\" file=\"big.png\"/>\n";
                xml += "</skin>\n";
                break;
            }
            case HOSTILE_LONG_TOKEN:
                // An attribute no rule reads: the cost is the reader's alone.
                xml = "<skin><label note=\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"/></skin>\n";
                break;
            case HOSTILE_NESTED_NAMES:
                xml = nested_containers(7, 1000, 2048);
                break;
            case HOSTILE_NESTED_NAMES_LARGER:
                xml = nested_containers(7, 4000, 2048);
                break;
            case HOSTILE_SCREENS:
                xml = numbered("screen", 50000, "<skin>\n", "</skin>\n");
                break;
            case HOSTILE_SCREENS_LARGER:
                xml = numbered("screen", 200000, "<skin>\n", "</skin>\n");
                break;
            case HOSTILE_SCREEN_OBJECTS:
                xml = numbered("obj", 60000, "<skin><screen id=\"S\">\n", "</screen></skin>\n");
                break;
            case HOSTILE_SCREEN_OBJECTS_LARGER:
                xml = numbered("obj", 240000, "<skin><screen id=\"S\">\n", "</screen></skin>\n");
                break;
            case HOSTILE_ENTITY_IMAGES:
                xml = entity_images('g', 10, 1);
                break;
            case HOSTILE_ENTITY_REFERENCES:
                // 512 images are 4,096 bytes, as large as a declared entity may come to.
                xml = entity_images('d', 8, 350000);
                break;
            case HOSTILE_SPARSE_PICTURE:
                sparse_picture("big.png", Q_INT64_C(2) << 30);
                xml = "<skin>\n";
                for (int i = 0; i < 3; ++i)
                    xml += "<image id=\"I" + QByteArray::number(i) + "\" file=\"big.png\"/>\n";
                xml += "</skin>\n";
                break;
            case HOSTILE_SPARSE_PICTURES:
                sparse_picture("huge.png", Q_INT64_C(64) << 30);
                sparse_picture("under.png", Q_INT64_C(180) << 20);
                xml = "<skin>\n";
                for (int i = 0; i < 2048; ++i)
                    xml += "<image id=\"I" + QByteArray::number(i) + "\" file=\"" +
                           (i % 2 ? "huge.png" : "under.png") + "\"/>\n";
                xml += "</skin>\n";
                break;
            case HOSTILE_INHERITED_TEXT:
                xml = inherited_text(4 * 1024);
                break;
            case HOSTILE_INHERITED_LONG_TEXT:
                xml = inherited_text(1024 * 1024);
                break;
            case HOSTILE_LONG_TEXT:
                xml = "<skin><label id=\"T\"><text value=\"" + QByteArray(1024 * 1024, 'x') +
                      "\"/></label></skin>\n";
                break;
            case HOSTILE_TEXT_LINES:
                xml = "<skin><label id=\"T\"><text value=\"" + QByteArray("x&#10;").repeated(500000) +
                      "\"/></label></skin>\n";
                break;
            case HOSTILE_SHARED_GRADIENT:
                xml =
                    "<skin><gradient id=\"G\" stops=\"" + QByteArray("0.5,FF0000;").repeated(95000) +
                    "\"/>\n" +
                    QByteArray("<frame vgrad=\"G\"><position w=\"10\" h=\"10\"/></frame>\n").repeated(2048) +
                    "</skin>\n";
                break;
            case HOSTILE_INHERITED_ENTRY:
                xml = "<skin><display id=\"D\"><mode editable=\"1\" units=\"" + QByteArray(512 * 1024, 'u') +
                      "\" dlgregexp=\"" + QByteArray(512 * 1024, 'p') + "\"/></display>\n" +
                      QByteArray("<display inherit=\"D\"/>\n").repeated(2047) + "</skin>\n";
                break;
            case HOSTILE_LONG_FONT_FACE:
                xml = "<skin><font id=\"F\" face=\"" + QByteArray(1024 * 1024, 'f') + "\"/>\n" +
                      QByteArray("<label><text value=\"x\" font=\"F\"/></label>\n").repeated(2047) +
                      "</skin>\n";
                break;
            case HOSTILE_ATTACHED_FAN:
                xml = "<skin><label id=\"T\"><text value=\"x\"/>" +
                      QByteArray("<label inherit=\"T\"/>").repeated(8) + "</label></skin>\n";
                break;
            case HOSTILE_MANY_LINED_TEXTS:
                xml = "<skin>" +
                      ("<label><text value=\"" + QByteArray("&#10;").repeated(256) + "\"/></label>\n")
                          .repeated(2047) +
                      "</skin>\n";
                break;
            case HOSTILE_ATTACHED_FAN_TEXT:
                xml = "<skin><label id=\"T\"><text value=\"" + QByteArray(256, 'x') + "\"/>" +
                      QByteArray("<label inherit=\"T\"/>").repeated(8) + "</label></skin>\n";
                break;
            case HOSTILE_CHUNKED_PICTURE:
                chunked_picture("chunks.png", 3200, 3840, int64_t{3200} * 3840 * 16 + 64 * 1024 - 1);
                xml = "<skin><image id=\"I\" file=\"chunks.png\"/></skin>\n";
                break;
            case HOSTILE_CHUNKED_PICTURES:
                chunked_picture("chunks.png", 800, 240, int64_t{800} * 240 * 16 + 64 * 1024 - 1);
                xml = "<skin>\n";
                for (int i = 0; i < 64; ++i)
                    xml += "<image id=\"I" + QByteArray::number(i) + "\" file=\"chunks.png\"/>\n";
                xml += "</skin>\n";
                break;
            case HOSTILE_REOPENED_FRAME:
                xml = "<skin>" +
                      QByteArray("<frame id=\"F\"><label id=\"L\"><text value=\"x\"/></label></frame>\n")
                          .repeated(2047) +
                      "</skin>\n";
                break;
        }
        put("skin.xml", xml);
    }
    const QString& folder() const { return m_folder; }

  private:
    // A 32 x 32 picture followed by nothing up to the size: a few kilobytes on disk, since what follows the
    // picture's last chunk takes no room.
    void sparse_picture(const char* name, qint64 size) {
        QImage small(32, 32, QImage::Format_ARGB32);
        small.fill(Qt::darkCyan);
        const QString path = QDir(m_folder).filePath(name);
        small.save(path, "PNG");
        QFile(path).resize(size);
    }
    // A width x height picture whose file is made up to size bytes with empty private chunks between its
    // header and its pixels, each of which its reader must step over.
    void chunked_picture(const char* name, int width, int height, qint64 size) {
        QImage clear(width, height, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QBuffer encoded;
        encoded.open(QIODevice::WriteOnly);
        clear.save(&encoded, "PNG");
        const QByteArray png = encoded.data();
        const int header_end = 8 + 25;  // the signature and the header chunk
        // An empty chunk of a private kind: length 0, "prVt", and the checksum of "prVt".
        const QByteArray chunk = QByteArray::fromHex("00000000") + "prVt" + QByteArray::fromHex("a6878c49");
        const qint64 count = (size - png.size()) / chunk.size();
        QFile f(QDir(m_folder).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(png.left(header_end));
        const QByteArray piece = chunk.repeated(64 * 1024);
        for (qint64 left = count; left > 0; left -= 64 * 1024)
            f.write(left >= 64 * 1024 ? piece : chunk.repeated(static_cast<int>(left)));
        f.write(png.mid(header_end));
    }
    void put(const char* name, const QByteArray& bytes) {
        QFile f(QDir(m_folder).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QTemporaryDir m_root;
    QString m_folder;
};

// One load of a hostile skin, its pictures taken as a first paint would take them; from
// HOSTILE_FIRST_PAINTED on, every object shown and an 800 x 240 panel painted once.
void BM_HostileSkin(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    tcHostileSkin skin(kind);
    install_log_hooks(skin_log_hook, append_to_skin_log, &skin);
    tcLoggingDocument document(skin.folder());
    QImage panel(800, 240, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        document.load_skin();
        for (tcGuiObject* o : document.objects()) {
            if (o->kind() == GUI_KIND_IMAGE) benchmark::DoNotOptimize(static_cast<tcGuiImage*>(o)->loaded());
        }
        if (kind < HOSTILE_FIRST_PAINTED) continue;
        for (tcGuiObject* o : document.objects()) o->set_visible(true);
        panel.fill(Qt::black);
        QPainter painter(&panel);
        document.paint(painter, panel.rect());
    }
    state.counters["objects"] = document.objects().count();
    release_log_hooks(&skin);
    const char* labels[] = {"entity objects",
                            "entity files",
                            "picture 24 times",
                            "long token",
                            "nested names",
                            "nested names, larger",
                            "screens",
                            "screens, larger",
                            "screen objects",
                            "screen objects, larger",
                            "entity images",
                            "entity references",
                            "2 GB sparse picture 3 times",
                            "sparse pictures 2,048 times",
                            "inherited 4 KB text",
                            "inherited 1 MB text",
                            "1 MB text",
                            "text of 500,000 lines",
                            "1 MB gradient named 2,048 times",
                            "inherited 1 MB units and pattern",
                            "1 MB font face",
                            "attached labels sharing their owner's list",
                            "frame reopened with its label 2,047 times",
                            "2,047 texts of 256 lines",
                            "attached labels sharing their owner's list, with text",
                            "picture of the whole budget in 196 MB of chunks",
                            "64 pictures of 800 x 240 in 3 MB of chunks each"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_HostileSkin)
    ->DenseRange(HOSTILE_ENTITY_OBJECTS, HOSTILE_CHUNKED_PICTURES)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
