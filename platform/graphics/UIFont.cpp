/*
 * Creates fonts from a family name, a point size and a bold flag. A requested family is kept only
 * if it appears among the families listed by Pango's default Cairo font map; otherwise the font
 * uses the system family. That list is read once, on the first lookup, and kept for the life of
 * the process, so families installed later are not seen.
 */
#include "platform/graphics/UIFont.h"

#include "platform/foundation/Log.h"

#include <pango/pangocairo.h>

#include <set>
#include <utility>

namespace platform {

namespace {

bool familyInstalled(const std::string& name) {
    static const std::set<std::string> families = [] {
        std::set<std::string> names;
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
        for (int i = 0; i < count; ++i)
            names.insert(pango_font_family_get_name(list[i]));
        // The array returned by Pango is the caller's to free, but the family objects inside it
        // stay owned by the font map, so only the array is freed.
        g_free(list);
        return names;
    }();
    return families.count(name) > 0;
}

} // namespace

UIFont::UIFont(std::string family, double size, bool bold)
    : family_(std::move(family)), size_(size), bold_(bold) {}

const std::string& UIFont::systemFamilyName() {
    static const std::string name = "Noto Sans CJK SC";
    return name;
}

UIFont UIFont::systemFontOfSize(double size) {
    return UIFont(systemFamilyName(), size, false);
}

UIFont UIFont::boldSystemFontOfSize(double size) {
    return UIFont(systemFamilyName(), size, true);
}

UIFont UIFont::fontWithName(const std::string& name, double size) {
    if (familyInstalled(name))
        return UIFont(name, size, false);
    // Records each missing name so the fallback message appears only the first time that name is
    // asked for. Later requests for it fall back silently.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        NSLog("font \"" + name + "\" is not installed; using the system font");
    return systemFontOfSize(size);
}

} // namespace platform
