/*
 * Reads a folder's skin.xml as a stream into a record of objects, images, regions and containers,
 * with a list of faults. A stack of open elements carries the context: start() judges an element
 * by the entry on top, and end() removes that entry and closes the container it opened. References
 * to colours, fonts and images are put aside, and finish() checks them and works out the drawn
 * sizes after the reading. Faults are collected and reading goes on, unless the file cannot be
 * opened, is not well-formed XML or has the wrong root.
 */
#include "tests/tools/skin_description_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>

namespace {

// Object elements and their kinds.
const std::map<QString, int>& object_kinds() {
    static const std::map<QString, int> kinds = {
        {QStringLiteral("label"), KIND_LABEL},
        {QStringLiteral("frame"), KIND_FRAME},
        {QStringLiteral("button"), KIND_BUTTON},
        {QStringLiteral("lamp"), KIND_LAMP},
        {QStringLiteral("checkbox"), KIND_CHECKBOX},
        {QStringLiteral("display"), KIND_DISPLAY},
        {QStringLiteral("knob"), KIND_KNOB},
        {QStringLiteral("slider"), KIND_SLIDER},
        {QStringLiteral("combo"), KIND_COMBO},
        {QStringLiteral("listbox"), KIND_LISTBOX},
        {QStringLiteral("radiogroup"), KIND_RADIOGROUP},
        {QStringLiteral("meter"), KIND_METER},
        {QStringLiteral("ap_graph"), KIND_AP_GRAPH},
        {QStringLiteral("dyngraph"), KIND_DYNGRAPH},
    };
    return kinds;
}

const QSet<QString> DEFINITIONS = {QStringLiteral("color"), QStringLiteral("gradient"),
                                   QStringLiteral("offset"), QStringLiteral("region"),
                                   QStringLiteral("font")};

QSet<QString> words(const char* list) {
    QSet<QString> set;
    // Skipping empty parts keeps a doubled or trailing space in a list from becoming an empty
    // attribute name.
    for (const QString& w : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(w);
    return set;
}

// The attributes each element takes; "id" everywhere a name is given.
QSet<QString> element_attributes(const QString& element) {
    static const std::map<QString, QSet<QString>> table = {
        {QStringLiteral("container"), words("id")},
        {QStringLiteral("color"), words("id rgb")},
        {QStringLiteral("gradient"), words("id stops")},
        {QStringLiteral("offset"), words("id value")},
        {QStringLiteral("region"), words("id x y w h")},
        {QStringLiteral("font"), words("id face size bold italic angle space")},
        {QStringLiteral("image"), words("id file sections trans direction")},
        {QStringLiteral("screen"), words("id visible image meta title number x y")},
        {QStringLiteral("frame"), words("id inherit color fill radius border vgrad hgrad image")},
        {QStringLiteral("knob"), words("id inherit type")},
        {QStringLiteral("slider"), words("id inherit direction")},
        {QStringLiteral("combo"), words("id inherit type")},
        {QStringLiteral("listbox"), words("id inherit type")},
        {QStringLiteral("ap_graph"), words("id")},
        {QStringLiteral("dyngraph"), words("id")},
    };
    // Elements missing from the table, such as label, button or radiogroup, take id and inherit.
    const auto it = table.find(element);
    return it != table.end() ? it->second : words("id inherit");
}

// The sub-elements each object element takes, and their attributes there.
std::optional<QSet<QString>> sub_element_attributes(const QString& object, const QString& sub) {
    static const QSet<QString> TEXT = words("value x y color font align");
    static const QSet<QString> FOCUS = words("x y w h image");
    static const QSet<QString> POSITION = words("x y w h");
    static const QSet<QString> LIST_COLOURS =
        words("fg bg fg_list bg_list fg_select bg_select fg_hilite bg_hilite bg_rail");
    static const std::map<QString, std::map<QString, QSet<QString>>> table = {
        {QStringLiteral("label"), {{"position", POSITION}, {"text", TEXT}, {"focus", FOCUS}}},
        {QStringLiteral("frame"), {{"position", POSITION}}},
        {QStringLiteral("button"),
         {{"position", POSITION},
          {"text", TEXT},
          {"bitmap", words("image")},
          {"focus", FOCUS},
          {"mode", words("autorepeat")}}},
        {QStringLiteral("lamp"),
         {{"position", POSITION}, {"text", TEXT}, {"bitmap", words("image")}, {"focus", FOCUS}}},
        {QStringLiteral("checkbox"),
         {{"position", POSITION}, {"text", TEXT}, {"bitmap", words("image")}, {"focus", FOCUS}}},
        {QStringLiteral("display"),
         {{"position", POSITION},
          {"text", words("font x y align maxchars pad")},
          {"color", words("fg bg fg_error bg_error fg_warn bg_warn")},
          {"mode", words("marquee editable units dlgregexp dclickable")}}},
        {QStringLiteral("knob"),
         {{"position", POSITION}, {"text", TEXT}, {"bitmap", words("kimage limage")}, {"focus", FOCUS}}},
        {QStringLiteral("slider"),
         {{"position", POSITION}, {"text", TEXT}, {"bitmap", words("rail thumb")}, {"focus", FOCUS}}},
        {QStringLiteral("combo"),
         {{"position", POSITION},
          {"text", TEXT},
          {"bitmap", words("image")},
          {"focus", FOCUS},
          {"color", LIST_COLOURS},
          {"drop", words("rows font")},
          {"mode", words("type reverse autoroll editable units dlgregexp dclickable")}}},
        {QStringLiteral("listbox"),
         {{"position", POSITION},
          {"text", TEXT},
          {"bitmap", words("image")},
          {"focus", FOCUS},
          {"item", words("font")},
          {"color", LIST_COLOURS},
          {"mode", words("type sclickable")}}},
        {QStringLiteral("radiogroup"),
         {{"position", POSITION},
          {"bitmap", words("item")},
          {"focus", FOCUS},
          {"item", words("id x y value color font tx ty image")}}},
    };
    // No value means that the sub-element is not allowed there, which differs from an allowed one
    // with a set of attributes. Kinds without a row, such as meter and dyngraph, therefore refuse
    // every sub-element.
    const auto kind = table.find(object);
    if (kind == table.end()) return std::nullopt;
    const auto it = kind->second.find(sub);
    if (it == kind->second.end()) return std::nullopt;
    return it->second;
}

// Attributes that name a colour, a font or an image.
const QSet<QString> COLOUR_ATTRIBUTES = words(
    "color fg bg fg_error bg_error fg_warn bg_warn fg_list bg_list fg_select bg_select fg_hilite bg_hilite "
    "bg_rail "
    "trans");
const QSet<QString> IMAGE_ATTRIBUTES = words("image kimage limage rail thumb item");

bool is_hex_colour(const QString& text) {
    // Six or eight digits with an optional 0x: FF8000 and 0x80FF8000 match, while #FF8000 and
    // 0xFF80 do not.
    static const QRegularExpression hex(QStringLiteral("^(0x)?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    return hex.match(text).hasMatch();
}

// Holds the state of one reading. The names, the counter and the stack are not reset, so an
// instance serves one call of read() and a second skin needs a new reader.
class tcDescriptionReader {
  public:
    explicit tcDescriptionReader(const QString& folder) : m_folder(folder) {}

    tsDescriptionRead read() {
        QFile file(QDir(m_folder).filePath(QStringLiteral("skin.xml")));
        if (!file.open(QIODevice::ReadOnly)) {
            m_out.faults << QStringLiteral("cannot open %1").arg(file.fileName());
            return m_out;
        }
        QXmlStreamReader xml(&file);
        bool root_seen = false;
        // atEnd() also turns true after an XML error, so a broken document ends the loop too. What
        // was read up to that point is kept, and finish() still runs on it.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (!root_seen) {
                    root_seen = true;
                    if (xml.name() != QLatin1String("skin")) {
                        m_out.faults << QStringLiteral("the root element is not skin");
                        return m_out;
                    }
                    // The root's entry keeps the stack from being empty while the elements inside
                    // the root are read, which start() relies on when it looks at the top.
                    m_stack.push_back({QStringLiteral("skin"), false, -1, false, false});
                    continue;
                }
                start(xml.name().toString(), xml.attributes(), xml.lineNumber());
            } else if (xml.isEndElement() && !m_stack.empty()) {
                end();
            }
        }
        if (xml.hasError()) {
            m_out.faults
                << QStringLiteral("XML error on line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        }
        finish();
        return m_out;
    }

  private:
    struct tsOpen {
        QString element;
        // Set for a refused element and passed down to whatever lies inside it, so one refusal
        // gives one fault and not another for each child.
        bool ignored;
        int object;            // index into the objects, -1 for none
        bool opens_container;  // a container (named or anonymous) was pushed at its start
        bool is_object;
    };

    // Each open container adds its own part once: a named one's full name, an anonymous one's name.
    QString prefix() const { return m_open_prefixes.isEmpty() ? QString() : m_open_prefixes.last(); }
    // A named container arrives with its full name and an anonymous one with its bare name, so the
    // prefix is put before the second kind alone. Inside container SYS, a frame that opens
    // anonymous_1 makes the prefix SYS::anonymous_1::, and a label TEMP in it is named
    // SYS::anonymous_1::TEMP. Both lists must grow and shrink together, as end() takes one entry
    // off each.
    void open_container(const QString& name, bool named) {
        m_open_prefixes.push_back((named ? name : prefix() + name) + QLatin1String("::"));
        m_open_containers.push_back(name);
    }

    QString next_anonymous() { return QStringLiteral("anonymous_%1").arg(++m_anonymous); }

    QString full_name(const QXmlStreamAttributes& attributes) {
        // An id that is present but empty still counts as given: the name is then the bare prefix
        // and no number is drawn. Calling this twice for an element without an id would give two
        // different names.
        const QString id = attributes.value(QLatin1String("id")).toString();
        return prefix() + (attributes.hasAttribute(QLatin1String("id")) ? id : next_anonymous());
    }

    void fault(qint64 line, const QString& text) {
        m_out.faults << QStringLiteral("line %1: %2").arg(line).arg(text);
    }

    void check_attributes(const QString& element, const QXmlStreamAttributes& attributes,
                          const QSet<QString>& allowed, qint64 line) {
        // An attribute that is not allowed gives a fault and its value is not followed up here.
        // References are stored with their line for finish(), because what they name may be
        // defined further down.
        for (const QXmlStreamAttribute& a : attributes) {
            const QString name = a.name().toString();
            if (!allowed.contains(name)) {
                fault(line, QStringLiteral("<%1> takes no attribute %2").arg(element, name));
                continue;
            }
            const QString value = a.value().toString();
            // A display's backgrounds may also be the word TRANSPARENT.
            const bool transparent =
                name.startsWith(QLatin1String("bg")) && value == QLatin1String("TRANSPARENT");
            if (COLOUR_ATTRIBUTES.contains(name) && !transparent) m_colour_refs.push_back({value, line});
            if (name == QLatin1String("font")) m_font_refs.push_back({value, line});
            if (IMAGE_ATTRIBUTES.contains(name) && element != QLatin1String("screen")) {
                m_image_refs.push_back({value, line});
            }
        }
    }

    // A missing attribute gives no value and no fault, a malformed one gives no value and a fault,
    // so callers can keep a default or an earlier value in both cases. The whole text must be a
    // decimal integer: 12 is taken, 12px and 1.5 are not.
    std::optional<int> plain_int(const QXmlStreamAttributes& attributes, const char* name, qint64 line) {
        if (!attributes.hasAttribute(QLatin1String(name))) return std::nullopt;
        bool ok = false;
        const int v = attributes.value(QLatin1String(name)).toInt(&ok);
        if (!ok) {
            fault(line, QStringLiteral("%1 is not a plain integer").arg(QLatin1String(name)));
            return std::nullopt;
        }
        return v;
    }

    int find_object(const QString& name) const {
        const auto it = m_by_name.find(name);
        return it != m_by_name.end() ? it->second : -1;
    }

    // Answers an index and not a reference, since a later push_back may move the objects. Callers
    // look the name up first, because emplace() would leave an existing entry pointing at the
    // older object.
    int add_object(const QString& name, int kind) {
        m_out.facts.objects.push_back({});
        tsObjectFacts& o = m_out.facts.objects.back();
        o.full_name = name;
        o.kind = kind;
        const int index = int(m_out.facts.objects.size()) - 1;
        m_by_name.emplace(name, index);
        return index;
    }

    void start(const QString& element, const QXmlStreamAttributes& attributes, qint64 line) {
        // This reference points into the stack, so a push_back may invalidate it. Each branch
        // below therefore pushes its own entry last, after it has finished with the parent.
        const tsOpen& parent = m_stack.back();
        if (parent.ignored) {
            m_stack.push_back({element, true, -1, false, false});
            return;
        }
        const bool document_level =
            parent.element == QLatin1String("skin") || parent.element == QLatin1String("container");
        const auto kind = object_kinds().find(element);

        if (document_level && element == QLatin1String("container")) {
            check_attributes(element, attributes, element_attributes(element), line);
            open_container(full_name(attributes), true);
            m_seen_container = true;
            m_stack.push_back({element, false, -1, true, false});
        } else if (document_level && DEFINITIONS.contains(element)) {
            check_attributes(element, attributes, element_attributes(element), line);
            // Full names are stored and references are compared as written, so a colour TEXT
            // defined in container SYS has to be referred to as SYS::TEXT.
            const QString name = full_name(attributes);
            if (element == QLatin1String("color")) m_colours.insert(name);
            if (element == QLatin1String("font")) m_fonts.insert(name);
            if (element == QLatin1String("region")) {
                // Missing or malformed numbers give 0,0 for the corner and 100 for the width and
                // the height. A region defined again under the same name replaces the earlier one.
                m_out.facts.regions[name] = QRect(plain_int(attributes, "x", line).value_or(0),
                                                  plain_int(attributes, "y", line).value_or(0),
                                                  plain_int(attributes, "w", line).value_or(100),
                                                  plain_int(attributes, "h", line).value_or(100));
            }
            m_stack.push_back({element, false, -1, false, false});
        } else if (document_level && element == QLatin1String("image")) {
            check_attributes(element, attributes, element_attributes(element), line);
            if (m_seen_container || !m_open_containers.isEmpty()) m_out.images_first = false;
            start_image(full_name(attributes), attributes, line);
            m_stack.push_back({element, false, -1, false, false});
        } else if (document_level && element == QLatin1String("screen")) {
            check_attributes(element, attributes, element_attributes(element), line);
            // The result is dropped, but the call counts: a screen without an id uses up an
            // anonymous number, and later anonymous names shift with it.
            full_name(attributes);
            m_stack.push_back({element, true, -1, false, false});  // screens place nothing the pages use
        } else if (kind != object_kinds().end() &&
                   (document_level ||
                    ((element == QLatin1String("frame") || element == QLatin1String("label")) &&
                     parent.is_object &&
                     (parent.element == QLatin1String("frame") || parent.element == QLatin1String("label") ||
                      parent.element == QLatin1String("radiogroup"))))) {
            // Objects stand at document level, but a frame or a label may also sit inside a frame,
            // a label or a radio group. A button inside a frame fails this test and ends up
            // refused as a sub-element of the frame.
            start_object(element, kind->second, attributes, line);
        } else if (parent.element == QLatin1String("radiogroup") && element == QLatin1String("item")) {
            // This comes before the general sub-element branch because an item of a radio group is
            // an object of its own. In a list box, item is an ordinary sub-element and goes on to
            // that branch.
            start_radio_item(attributes, line);
        } else if (parent.element == QLatin1String("image") && element == QLatin1String("position")) {
            check_attributes(element, attributes, words("x y w h"), line);
            m_stack.push_back({element, false, -1, false, false});
        } else if (parent.is_object) {
            start_sub_element(parent, element, attributes, line);
        } else {
            fault(line,
                  QStringLiteral("<%1> is not allowed in <%2> and is ignored").arg(element, parent.element));
            m_stack.push_back({element, true, -1, false, false});
        }
    }

    void start_image(const QString& name, const QXmlStreamAttributes& attributes, qint64 line) {
        // An image is kept both as an object and in the image map, and the background check looks
        // in both. Defining the name again updates the same entry, and attributes left out keep
        // their earlier values.
        if (find_object(name) < 0) add_object(name, KIND_IMAGE);
        tsImageFacts& image = m_out.facts.images[name];
        image.full_name = name;
        if (attributes.hasAttribute(QLatin1String("file"))) {
            const QString file = attributes.value(QLatin1String("file")).toString();
            QString path = QDir(m_folder).filePath(file);
            const QString shared = QDir(m_folder).filePath(QStringLiteral("../../skin_images/") + file);
            // The skin's own folder wins over the shared one two levels up. When the file is in
            // neither, the path stays with the skin's folder, and finish() reports that path as
            // unreadable.
            if (!QFileInfo::exists(path) && QFileInfo::exists(shared)) path = shared;
            image.path = path;
        }
        if (const std::optional<int> sections = plain_int(attributes, "sections", line))
            image.sections = *sections;
        const QString direction = attributes.value(QLatin1String("direction")).toString();
        if (direction == QLatin1String("vert")) image.vertical = true;
        if (direction == QLatin1String("horz")) image.vertical = false;
    }

    void start_object(const QString& element, int kind, const QXmlStreamAttributes& attributes, qint64 line) {
        check_attributes(element, attributes, element_attributes(element), line);
        const QString name = full_name(attributes);
        int index = find_object(name);
        // The same name with the same kind continues the object already there, so a later element
        // can add to it. Another kind is refused along with everything inside the element.
        if (index >= 0 && m_out.facts.objects[index].kind != kind) {
            fault(line, QStringLiteral("%1 is reopened as another kind").arg(name));
            m_stack.push_back({element, true, -1, false, false});
            return;
        }
        if (index < 0) index = add_object(name, kind);
        tsObjectFacts& o = m_out.facts.objects[index];
        if (element == QLatin1String("frame") && attributes.hasAttribute(QLatin1String("image"))) {
            o.image = attributes.value(QLatin1String("image")).toString();
        }
        if (element == QLatin1String("knob") && attributes.hasAttribute(QLatin1String("type"))) {
            o.knob_style = attributes.value(QLatin1String("type")).toString();
        }
        const bool anonymous_container = element == QLatin1String("frame") ||
                                         element == QLatin1String("label") ||
                                         element == QLatin1String("radiogroup");
        // The object's own name was made before this, so it lies outside the container while its
        // children lie inside. A radio group INPUT_SRC at the top level keeps that name, and its
        // item INPUT_SRC_ANA becomes anonymous_1::INPUT_SRC_ANA if no number was drawn before.
        if (anonymous_container) open_container(next_anonymous(), false);
        // Items stand directly in a radio group and groups cannot nest, so the last group opened
        // is the one an item belongs to.
        if (element == QLatin1String("radiogroup")) m_group = index;
        m_stack.push_back({element, false, index, anonymous_container, true});
    }

    void start_radio_item(const QXmlStreamAttributes& attributes, qint64 line) {
        check_attributes(QStringLiteral("item"), attributes,
                         *sub_element_attributes(QStringLiteral("radiogroup"), QStringLiteral("item")), line);
        const QString name = full_name(attributes);
        int index = find_object(name);
        if (index < 0) index = add_object(name, KIND_RADIOITEM);
        tsObjectFacts& item = m_out.facts.objects[index];
        item.group = m_out.facts.objects[m_group].full_name;
        // The offset is relative to the group and is kept apart, since the group's position may
        // still be unread. finish() adds the two.
        m_item_offsets[index] = QPoint(plain_int(attributes, "x", line).value_or(0),
                                       plain_int(attributes, "y", line).value_or(0));
        if (attributes.hasAttribute(QLatin1String("image")))
            item.image = attributes.value(QLatin1String("image")).toString();
        m_stack.push_back({QStringLiteral("item"), false, -1, false, false});
    }

    void start_sub_element(const tsOpen& parent, const QString& element,
                           const QXmlStreamAttributes& attributes, qint64 line) {
        const std::optional<QSet<QString>> allowed = sub_element_attributes(parent.element, element);
        if (!allowed) {
            fault(line,
                  QStringLiteral("<%1> is not allowed in <%2> and is ignored").arg(element, parent.element));
            m_stack.push_back({element, true, -1, false, false});
            return;
        }
        check_attributes(element, attributes, *allowed, line);
        tsObjectFacts& o = m_out.facts.objects[parent.object];
        if (element == QLatin1String("position")) {
            // Moving keeps the size, and setting the width or height keeps the corner, so each
            // attribute changes its own value alone. An object at 10,20 of 50x16 reopened with
            // just x=30 ends at 30,20 with 50x16.
            QRect& r = o.rect;
            if (const auto x = plain_int(attributes, "x", line)) r.moveLeft(*x);
            if (const auto y = plain_int(attributes, "y", line)) r.moveTop(*y);
            if (const auto w = plain_int(attributes, "w", line)) r.setWidth(*w);
            if (const auto h = plain_int(attributes, "h", line)) r.setHeight(*h);
        } else if (element == QLatin1String("bitmap")) {
            // An absent attribute leaves the field as it was, so a second bitmap element may
            // replace the knob image and keep the LED image.
            const auto take = [&](const char* attribute, QString* field) {
                if (attributes.hasAttribute(QLatin1String(attribute))) {
                    *field = attributes.value(QLatin1String(attribute)).toString();
                }
            };
            take("image", &o.image);
            take("item", &o.image);  // a group's default item image
            take("kimage", &o.knob_image);
            take("limage", &o.led_image);
            take("rail", &o.rail_image);
            take("thumb", &o.thumb_image);
        }
        m_stack.push_back({element, false, -1, false, false});
    }

    void end() {
        const tsOpen open = m_stack.back();
        m_stack.pop_back();
        if (open.opens_container && !m_open_containers.isEmpty()) {
            // Containers are listed as they close, inner ones before the one around them. One left
            // open by an XML error is not listed.
            m_out.facts.containers << m_open_containers.takeLast();
            m_open_prefixes.removeLast();
        }
    }

    // Sizes as the kinds take them from their images, once every image is known.
    void finish() {
        // This loop has to run first, because the section sizes used below depend on the picture
        // sizes. size() asks for the dimensions without decoding the pixels and gives an invalid
        // size when it cannot.
        for (auto& [name, image] : m_out.facts.images) {
            QImageReader reader(image.path);
            image.picture = reader.size();
            if (!image.picture.isValid()) {
                m_out.faults << QStringLiteral("image %1: cannot read %2").arg(name, image.path);
            }
        }
        const auto section = [this](const QString& image) -> QSize {
            const auto it = m_out.facts.images.find(image);
            return it != m_out.facts.images.end() ? it->second.section_size() : QSize();
        };
        for (size_t i = 0; i < m_out.facts.objects.size(); ++i) {
            tsObjectFacts& o = m_out.facts.objects[i];
            QSize size;
            switch (o.kind) {
                case KIND_BUTTON:
                case KIND_LAMP:
                case KIND_CHECKBOX:
                    size = section(o.image);
                    break;
                case KIND_KNOB:
                    size = section(o.knob_image);
                    // A usable LED image sets the size, even when the knob image has a valid one
                    // too.
                    if (section(o.led_image).isValid()) size = section(o.led_image);
                    break;
                case KIND_SLIDER:
                    size = section(o.rail_image);
                    break;
                case KIND_COMBO:
                    // A combo keeps the width from its position and takes the height of its arrow
                    // image: w=120 with an arrow section 16 high gives 120x16.
                    if (section(o.image).isValid()) size = QSize(o.rect.width(), section(o.image).height());
                    break;
                case KIND_RADIOITEM: {
                    const int group = find_object(o.group);
                    const tsObjectFacts& g = m_out.facts.objects[group];
                    // The group's default image must be filled in before the size is taken from it
                    // below.
                    if (o.image.isEmpty()) o.image = g.image;
                    // A group at 100,40 and an item offset of 5,12 put the item at 105,52. It does
                    // not matter whether the group has already been through this loop, since
                    // setSize() leaves its corner alone.
                    o.rect.moveTopLeft(g.rect.topLeft() + m_item_offsets[int(i)]);
                    size = section(o.image);
                    break;
                }
                default:
                    break;
            }
            // The image's size overrides the w and h of the position element. Kinds without a case
            // above, and objects with no usable image, keep theirs.
            if (size.isValid()) o.rect.setSize(size);
        }
        // The references are checked after the whole reading, so a definition that stands below
        // its use is found. A colour may be a defined name or plain hex digits.
        for (const auto& [colour, line] : m_colour_refs) {
            if (!m_colours.contains(colour) && !is_hex_colour(colour)) {
                fault(line, QStringLiteral("colour %1 is not defined").arg(colour));
            }
        }
        for (const auto& [font, line] : m_font_refs) {
            if (!m_fonts.contains(font)) fault(line, QStringLiteral("font %1 is not defined").arg(font));
        }
        for (const auto& [image, line] : m_image_refs) {
            if (!m_out.facts.images.count(image))
                fault(line, QStringLiteral("image %1 is not defined").arg(image));
        }
    }

    QString m_folder;
    tsDescriptionRead m_out;
    std::vector<tsOpen> m_stack;
    QStringList m_open_containers;
    QStringList m_open_prefixes;  // the prefix in force inside each open container
    int m_anonymous = 0;
    int m_group = -1;
    bool m_seen_container = false;
    std::map<QString, int> m_by_name;
    std::map<int, QPoint> m_item_offsets;
    // The program's two default fonts exist before any description is read.
    QSet<QString> m_fonts = {QStringLiteral("MQGUI_HFONT"), QStringLiteral("MQGUI_MONOFONT")};
    QSet<QString> m_colours;
    std::vector<std::pair<QString, qint64>> m_colour_refs, m_font_refs, m_image_refs;
};

}  // namespace

// Each call builds its own reader, so no names or anonymous numbers carry over from one skin to
// the next. Callers have to look at the faults, since a failed reading also returns a record.
tsDescriptionRead read_skin_description(const QString& skin_folder) {
    return tcDescriptionReader(skin_folder).read();
}
