// device/gdi/display_list.h: what a device context drew, for tests: texts, lines, blits and
// fills in the context's device coordinates (after the viewport origin), each with the part
// that the clipping let through. Only items with a visible part are recorded.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "device/base/wintypes.h"

struct DrawnText {
    std::u16string text;
    POINT pos {};              // top-left of the text's cell
    RECT bounds {};            // the text's cell
    RECT visible {};           // bounds cut by the clipping
    RECT layout {};            // DrawTextW's rectangle, ExtTextOutW's rectangle, or bounds
    UINT flags = 0;            // DT_* for DrawTextW, ETO_* for ExtTextOutW
    bool drawText = false;     // drawn through DrawTextW
    std::u16string face;       // the face name the font asked for
    LONG height = 0;           // the font's lfHeight
    LONG weight = 0;
    COLORREF color = 0;
};

struct DrawnLine {
    std::vector<POINT> points; // as given, moved by the origin; the last point is not drawn
    COLORREF color = 0;
    int width = 0;
    int style = 0;
    int rop2 = 0;
};

struct DrawnBlit {
    std::string source;        // the source bitmap's resource name, or the image list's
    int imageIndex = -1;       // image list draws: the image's index
    RECT dest {};
    RECT visible {};
    POINT src {};
    SIZE srcSize {};
    DWORD rop = 0;
};

struct DrawnFill {
    RECT rect {};
    RECT visible {};
    COLORREF color = 0;
    bool nullBrush = false;
};

using DrawnItem = std::variant<DrawnText, DrawnLine, DrawnBlit, DrawnFill>;

class DisplayList {
public:
    void Add(DrawnItem item) { m_items.push_back(std::move(item)); }
    const std::vector<DrawnItem>& Items() const { return m_items; }
    void Clear() { m_items.clear(); }

    std::vector<DrawnText> Texts() const { return All<DrawnText>(); }
    std::vector<DrawnLine> Lines() const { return All<DrawnLine>(); }
    std::vector<DrawnBlit> Blits() const { return All<DrawnBlit>(); }
    std::vector<DrawnFill> Fills() const { return All<DrawnFill>(); }
    // The first text equal to TEXT, or nullptr.
    const DrawnText* FindText(std::u16string_view text) const;
    // Every text that contains PART.
    std::vector<DrawnText> TextsContaining(std::u16string_view part) const;
    // The drawn texts in order, one per line, as UTF-8 "x,y text" (for failure messages).
    std::string Describe() const;

private:
    template<typename T>
    std::vector<T> All() const
    {
        std::vector<T> out;
        for (const DrawnItem& item : m_items)
            if (const T* t = std::get_if<T>(&item))
                out.push_back(*t);
        return out;
    }

    std::vector<DrawnItem> m_items;
};
