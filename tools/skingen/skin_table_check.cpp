/*
 * Checks the object list against the images, the free-draw containers and itself. It walks the
 * rows once and collects a line for each fault instead of stopping at the first, so one run can
 * report several slips. The helpers look names up in the same lists the skin description is
 * written from.
 */
#include "tools/skingen/skin_table_check.h"

#include <QSet>
#include <cstring>

#include "tools/skingen/skin_images.h"
#include "tools/skingen/skin_objects.h"

namespace {

// Kinds that take their size from one section of their image.
bool sized_by_image(teSkinKind kind) {
    switch (kind) {
        case teSkinKind::Button:
        case teSkinKind::Lamp:
        case teSkinKind::CheckBox:
        case teSkinKind::Knob:
        case teSkinKind::Slider:
        case teSkinKind::RadioItem:
            return true;
        default:
            return false;
    }
}

const tsSkinObject* find_row(const char* name) {
    for (const tsSkinObject& row : skin_objects()) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

bool is_container(const char* name) {
    for (const char* container : all_containers()) {
        if (std::strcmp(container, name) == 0) return true;
    }
    return false;
}

}  // namespace

QStringList check_skin_table() {
    QStringList faults;
    // Images, containers and rows share this set, so a row that reuses an image's or a container's
    // name is reported like a repeated row.
    QSet<QString> names;
    for (const tsSkinImage& image : skin_images()) {
        if (names.contains(image.name)) faults << QStringLiteral("image %1 is defined twice").arg(image.name);
        names.insert(image.name);
    }
    for (const char* container : all_containers()) names.insert(QLatin1String(container));

    const QRect panel(0, 0, PANEL_WIDTH, PANEL_HEIGHT);
    for (const tsSkinObject& row : skin_objects()) {
        const QString name = QLatin1String(row.name);
        if (names.contains(name)) faults << QStringLiteral("%1 is named twice").arg(name);
        names.insert(name);
        // Touching the edge is allowed: x 700 with width 100 ends at pixel 799 and fits, width 101
        // does not.
        if (!panel.contains(row.rect)) faults << QStringLiteral("%1 lies outside the panel").arg(name);

        // Sizes are compared only once the image is found. A combo must match its image in height
        // alone; its width is free.
        if (row.image) {
            const tsSkinImage* image = find_skin_image(QLatin1String(row.image));
            if (!image) {
                faults << QStringLiteral("%1 names the unknown image %2").arg(name, QLatin1String(row.image));
            } else if (sized_by_image(row.kind) && row.rect.size() != image->section) {
                faults << QStringLiteral("%1 is not the size of one section of %2").arg(name, image->name);
            } else if (row.kind == teSkinKind::Combo && row.rect.height() != image->section.height()) {
                faults << QStringLiteral("%1 is not as high as its arrow %2").arg(name, image->name);
            }
        }

        // A radio item's parent names a group, not a container, so it must not reach the container
        // test below. The group may stand before or after its items in the list.
        if (row.kind == teSkinKind::RadioItem) {
            const tsSkinObject* group = row.parent ? find_row(row.parent) : nullptr;
            if (!group || group->kind != teSkinKind::RadioGroup || group->page != row.page) {
                faults << QStringLiteral("radio item %1 has no group on its page").arg(name);
            } else if (!group->rect.contains(row.rect)) {
                // Both rectangles are in panel pixels; the description writes the item relative to
                // its group's corner.
                faults << QStringLiteral("radio item %1 lies outside its group").arg(name);
            }
        } else if (row.parent && !is_container(row.parent)) {
            faults << QStringLiteral("%1 sits in %2, which is no free-draw container")
                          .arg(name, QLatin1String(row.parent));
        }
        if (row.kind == teSkinKind::Frame && !row.parent) {
            faults << QStringLiteral("box %1 sits in no free-draw container").arg(name);
        }
    }
    return faults;
}
