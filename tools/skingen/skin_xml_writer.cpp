#include "tools/skingen/skin_xml_writer.h"

#include <QXmlStreamWriter>
#include <cstring>

#include "tools/skingen/skin_dress.h"
#include "tools/skingen/skin_images.h"
#include "tools/skingen/skin_objects.h"
#include "tools/skingen/skin_palette.h"

namespace {

class tcSkinXmlWriter {
  public:
    explicit tcSkinXmlWriter(QByteArray* out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void write() {
        m_xml.writeStartDocument();
        m_xml.writeComment(
            QStringLiteral(" The default skin of KR770HD Mavo, drawn by skingen. Do not edit: "
                           "change the generator and build again. "));
        m_xml.writeStartElement(QStringLiteral("skin"));
        write_definitions();
        for (const char* container : all_containers()) write_container(container);
        for (const tsSkinObject& row : skin_objects()) {
            if (is_control(row)) write_control(row);
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

  private:
    static bool is_control(const tsSkinObject& row) {
        return !row.parent && row.kind != teSkinKind::Region && row.kind != teSkinKind::RadioItem;
    }

    void attr(const char* name, const QString& value) { m_xml.writeAttribute(QLatin1String(name), value); }
    void attr(const char* name, const char* value) { attr(name, QString::fromLatin1(value)); }
    void attr(const char* name, int value) { attr(name, QString::number(value)); }

    void write_definitions() {
        for (const tsSkinColor& c : skin_colors()) {
            m_xml.writeEmptyElement(QStringLiteral("color"));
            attr("id", c.name);
            attr("rgb", QStringLiteral("%1").arg(c.rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper());
        }
        for (const tsSkinFontSpec& f : skin_fonts()) {
            m_xml.writeEmptyElement(QStringLiteral("font"));
            attr("id", f.name);
            attr("face", f.face);
            attr("size", f.size);
            attr("bold", f.bold ? 1 : 0);
        }
        for (const tsSkinImage& image : skin_images()) {
            m_xml.writeEmptyElement(QStringLiteral("image"));
            attr("id", image.name);
            attr("file", image.file);
            attr("sections", image.sections);
            attr("direction", "horz");
        }
        for (const tsSkinObject& row : skin_objects()) {
            if (row.kind != teSkinKind::Region) continue;
            m_xml.writeEmptyElement(QStringLiteral("region"));
            attr("id", row.name);
            attr("x", row.rect.x());
            attr("y", row.rect.y());
            attr("w", row.rect.width());
            attr("h", row.rect.height());
        }
    }

    void write_container(const char* name) {
        m_xml.writeStartElement(QStringLiteral("container"));
        attr("id", name);
        for (const tsSkinObject& row : skin_objects()) {
            if (row.parent && std::strcmp(row.parent, name) == 0) write_control(row);
        }
        m_xml.writeEndElement();
    }

    void write_position(const QRect& r) {
        m_xml.writeEmptyElement(QStringLiteral("position"));
        attr("x", r.x());
        attr("y", r.y());
        attr("w", r.width());
        attr("h", r.height());
    }

    void write_text(const tsSkinObject& row) {
        const std::optional<tsTextDress> text = text_dress(row);
        if (!text) return;
        m_xml.writeEmptyElement(QStringLiteral("text"));
        attr("value", text->text);
        attr("x", text->x);
        attr("y", text->y);
        attr("color", text->color.name);
        attr("font", text->font.name);
        attr("align", text->align);
    }

    void write_bitmap(const char* attribute, const char* image) {
        m_xml.writeEmptyElement(QStringLiteral("bitmap"));
        attr(attribute, image);
    }

    void write_control(const tsSkinObject& row) {
        switch (row.kind) {
            case teSkinKind::Label:
                m_xml.writeStartElement(QStringLiteral("label"));
                attr("id", row.name);
                write_position(row.rect);
                write_text(row);
                break;
            case teSkinKind::Frame:
                m_xml.writeStartElement(QStringLiteral("frame"));
                attr("id", row.name);
                attr("image", row.image);
                write_position(row.rect);
                break;
            case teSkinKind::Button:
            case teSkinKind::Lamp:
            case teSkinKind::CheckBox:
                m_xml.writeStartElement(QLatin1String(row.kind == teSkinKind::Button ? "button"
                                                      : row.kind == teSkinKind::Lamp ? "lamp"
                                                                                     : "checkbox"));
                attr("id", row.name);
                write_position(row.rect);
                write_text(row);
                write_bitmap("image", row.image);
                break;
            case teSkinKind::Display:
                write_display(row);
                break;
            case teSkinKind::Knob:
                m_xml.writeStartElement(QStringLiteral("knob"));
                attr("id", row.name);
                attr("type", knob_type(row));
                write_position(row.rect);
                write_text(row);
                m_xml.writeEmptyElement(QStringLiteral("bitmap"));
                attr("kimage", row.image);
                if (const char* leds = companion_image(row.image)) attr("limage", leds);
                break;
            case teSkinKind::Slider:
                m_xml.writeStartElement(QStringLiteral("slider"));
                attr("id", row.name);
                attr("direction", "horz");
                write_position(row.rect);
                write_text(row);
                m_xml.writeEmptyElement(QStringLiteral("bitmap"));
                attr("rail", row.image);
                attr("thumb", companion_image(row.image));
                break;
            case teSkinKind::Combo:
                write_combo(row);
                break;
            case teSkinKind::RadioGroup:
                write_radio_group(row);
                break;
            case teSkinKind::RadioItem:
            case teSkinKind::Region:
                return;
        }
        m_xml.writeEndElement();
    }

    void write_display(const tsSkinObject& row) {
        const tsDisplayDress d = display_dress(row);
        m_xml.writeStartElement(QStringLiteral("display"));
        attr("id", row.name);
        write_position(row.rect);
        m_xml.writeEmptyElement(QStringLiteral("text"));
        attr("font", d.font.name);
        attr("x", d.x);
        attr("y", d.y);
        attr("align", d.align);
        attr("maxchars", d.max_chars);
        attr("pad", d.pad ? 1 : 0);
        m_xml.writeEmptyElement(QStringLiteral("color"));
        attr("fg", d.foreground.name);
        attr("bg", C_DISPLAY.name);
        attr("fg_error", C_FAULT.name);
        attr("bg_error", C_DISPLAY.name);
        attr("fg_warn", C_WARNING.name);
        attr("bg_warn", C_DISPLAY.name);
    }

    void write_combo(const tsSkinObject& row) {
        m_xml.writeStartElement(QStringLiteral("combo"));
        attr("id", row.name);
        attr("type", combo_type(row));
        write_position(row.rect);
        write_text(row);
        write_bitmap("image", row.image);
        m_xml.writeEmptyElement(QStringLiteral("color"));
        attr("fg", C_TEXT.name);
        attr("bg", C_DISPLAY.name);
        attr("fg_list", C_TEXT2.name);
        attr("bg_list", C_LIST.name);
        attr("fg_select", C_WHITE.name);
        attr("bg_select", C_SELECT.name);
        attr("fg_hilite", C_TEXT.name);
        attr("bg_hilite", C_HILITE.name);
        attr("bg_rail", C_DISPLAY.name);
        m_xml.writeEmptyElement(QStringLiteral("drop"));
        attr("rows", combo_rows(row));
        attr("font", F_FIELD.name);
    }

    void write_radio_group(const tsSkinObject& group) {
        m_xml.writeStartElement(QStringLiteral("radiogroup"));
        attr("id", group.name);
        write_position(group.rect);
        write_bitmap("item", group.image);
        for (const tsSkinObject& row : skin_objects()) {
            if (row.kind != teSkinKind::RadioItem || std::strcmp(row.parent, group.name) != 0) continue;
            const std::optional<tsTextDress> text = text_dress(row);
            m_xml.writeEmptyElement(QStringLiteral("item"));
            attr("id", row.name);
            attr("x", row.rect.x() - group.rect.x());
            attr("y", row.rect.y() - group.rect.y());
            if (text) {
                attr("value", text->text);
                attr("color", text->color.name);
                attr("font", text->font.name);
                attr("tx", text->x);
                attr("ty", text->y);
            }
            attr("image", row.image);
        }
    }

    QXmlStreamWriter m_xml;
};

}  // namespace

QByteArray write_skin_xml() {
    QByteArray out;
    tcSkinXmlWriter writer(&out);
    writer.write();
    return out;
}
