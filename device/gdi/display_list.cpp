// device/gdi/display_list.cpp: queries over a recorded display list.
#include "device/gdi/display_list.h"

#include <sstream>

#include "device/base/codepage.h"

// Searches the recorded items in drawing order, passing over those that are not texts. FindText
// returns a pointer into the list itself, so adding or clearing items can leave it dangling, while
// TextsContaining returns copies.
const DrawnText* DisplayList::FindText(std::u16string_view text) const
{
    for (const DrawnItem& item : m_items)
        if (const DrawnText* t = std::get_if<DrawnText>(&item); t && t->text == text)
            return t;
    return nullptr;
}

// An empty PART is found in every string, so it selects all recorded texts.
std::vector<DrawnText> DisplayList::TextsContaining(std::u16string_view part) const
{
    std::vector<DrawnText> out;
    for (const DrawnItem& item : m_items)
        if (const DrawnText* t = std::get_if<DrawnText>(&item);
            t && t->text.find(part) != std::u16string::npos)
            out.push_back(*t);
    return out;
}

std::string DisplayList::Describe() const
{
    std::ostringstream out;
    for (const DrawnItem& item : m_items)
        if (const DrawnText* t = std::get_if<DrawnText>(&item))
            out << t->pos.x << "," << t->pos.y << " " << WideToUtf8(t->text) << "\n";
    return out.str();
}
