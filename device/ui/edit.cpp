// device/ui/edit.cpp: the EDIT class: one line, or several with ES_MULTILINE (lines break at
// CR LF and, unless ES_AUTOHSCROLL, where words reach the right edge), with a caret and a
// selection. No frame of its own: WS_BORDER gives it the window's border.
// 1. The caret is the selection's end (EM_SETSEL's second value); typing replaces the
//    selection, backspace takes the selection or the character before the caret.
// 2. Enter starts a new line in a multi-line edit with ES_WANTRETURN, or one outside a dialog;
//    elsewhere it is the dialog's (nothing is typed).
// 3. A tap puts the caret at the character under the stylus; dragging selects.
// 4. After every change of the text the parent gets EN_UPDATE and EN_CHANGE (WM_SETTEXT
//    included); EN_MAXTEXT when typing or EM_REPLACESEL met the limit.
// 5. A multi-line edit scrolls by lines: with WS_VSCROLL by its bar; always so that the caret
//    stays in view. A single line scrolls sideways to the caret.
#include <algorithm>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

// Implements the edit control as a window procedure over a small state block; the text itself
// stays with the window and is read anew for each operation. EditProc gives CommonMessage the
// first look, handles typing, stylus and focus itself, and passes the rest to Message and
// LineMessage. Typing, backspace and EM_REPLACESEL meet in Replace, which stores the text and
// calls Changed to rescroll, repaint and notify the parent. Line breaks are not kept: Lines
// computes them from text, font and width when painting, hit testing or scrolling needs them.
constexpr size_t kDefaultLimit = 30000;
constexpr int kMargin = 2;

// Start and length count char16_t units in the window's text. The gap between one line's end and
// the next line's start is the line break, or nothing where a line was wrapped.
struct Line {
    size_t start;
    size_t length;                     // without the line break
};

// Positions index the window's text, so code that replaces the text must also bring anchor, caret
// and firstChar back into range.
struct EditState {
    size_t anchor = 0;                 // selection start as given
    size_t caret = 0;                  // selection end, where the caret is
    size_t limit = kDefaultLimit;
    int topLine = 0;
    size_t firstChar = 0;              // single line: the first character shown
    bool modified = false;
    bool selecting = false;
    char16_t password = u'*';
    int leftMargin = kMargin, rightMargin = kMargin;
    HFONT font = nullptr;
    std::u16string undo;
    bool canUndo = false;
    bool scrollBar = false;            // made with WS_VSCROLL: the bar shows while lines overflow
};

EditState* Of(HWND hwnd)
{
    return StateOf<EditState>(hwnd);
}

bool Multi(HWND hwnd)
{
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

size_t SelStart(const EditState& s)
{
    return std::min(s.anchor, s.caret);
}

size_t SelEnd(const EditState& s)
{
    return std::max(s.anchor, s.caret);
}

// What is drawn for TEXT: stars for a password.
std::u16string Shown(HWND hwnd, const EditState& s, const std::u16string& text)
{
    // The stars keep the length of the text, so positions in one are valid in the other: "abc"
    // gives "***". Multi-line edits ignore ES_PASSWORD.
    return (StyleOf(hwnd) & ES_PASSWORD) && !Multi(hwnd) ? std::u16string(text.size(), s.password) : text;
}

RECT TextArea(HWND hwnd, const EditState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return RECT {rc.left + s.leftMargin, rc.top + 1, std::max(rc.left + s.leftMargin, rc.right - s.rightMargin), rc.bottom - 1};
}

int LineHeight(HDC hdc)
{
    TEXTMETRICW tm {};
    GetTextMetricsW(hdc, &tm);
    // At least 1, because VisibleLines and CharAt divide by it.
    return std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

int Width(HDC hdc, std::u16string_view text)
{
    SIZE size {};
    GetTextExtentPoint32W(hdc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A measuring context with the edit's font; Release() when done.
struct Measure {
    HWND hwnd;
    HDC hdc;
    // Members are initialised in the order declared, so hdc must stay ahead of old, whose
    // initialiser selects the font into it.
    HGDIOBJ old;
    Measure(HWND h, HFONT font) : hwnd(h), hdc(GetDC(h)), old(SelectFont(hdc, font)) {}
    ~Measure()
    {
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
    }
};

// Returns at least one line, even for empty text, and callers index the result on that basis. With
// the text "ab\r\ncd" and no wrapping the lines are {0, 2} and {4, 2}; text that ends in a line
// break gets an empty last line for the caret.
std::vector<Line> Lines(HWND hwnd, HDC hdc, const EditState& s, const std::u16string& text)
{
    std::vector<Line> lines;
    if (!Multi(hwnd)) {
        lines.push_back(Line {0, text.size()});
        return lines;
    }
    RECT area = TextArea(hwnd, s);
    int width = std::max<int>(1, area.right - area.left);
    bool wrap = !(StyleOf(hwnd) & ES_AUTOHSCROLL);
    size_t start = 0;
    while (true) {
        size_t end = text.find(u'\n', start);
        size_t stop = end == std::u16string::npos ? text.size() : end;
        size_t paragraphEnd = stop > start && text[stop - 1] == u'\r' ? stop - 1 : stop;
        size_t at = start;
        // Runs once even when the paragraph is empty, so a blank line gets its entry.
        do {
            size_t fit = paragraphEnd - at;
            if (wrap && fit > 0) {
                int n = 0;
                SIZE size {};
                GetTextExtentExPointW(hdc, text.data() + at, static_cast<int>(fit), width, &n, nullptr, &size);
                if (static_cast<size_t>(n) < fit) {
                    // Takes at least one character, or a box narrower than a glyph would loop for
                    // ever. A break after the last space is preferred: for "one two three" with 6
                    // characters fitting, cut is 6, the space is at 3, and the line becomes {0,
                    // 4}, keeping its space; the next is {4, 4}.
                    size_t cut = at + std::max(1, n);
                    size_t space = text.rfind(u' ', cut);
                    if (space != std::u16string::npos && space > at && space < cut)
                        cut = space + 1;
                    fit = cut - at;
                }
            }
            lines.push_back(Line {at, fit});
            at += fit;
        } while (at < paragraphEnd);
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

int LineOf(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = lines.size(); i-- > 0;)
        if (pos >= lines[i].start)
            return static_cast<int>(i);
    return 0;
}

// Counts whole lines: 50 pixels at 16 a line give 3. The minimum of 1 lets a box lower than one
// line still scroll to the caret's line.
int VisibleLines(HWND hwnd, HDC hdc, const EditState& s)
{
    RECT area = TextArea(hwnd, s);
    return std::max(1, static_cast<int>(area.bottom - area.top) / LineHeight(hdc));
}

// Brings the scroll position into range after text, caret, size or topLine changed. Callers that
// scroll on purpose pass false, so the view may leave the caret behind; a single line ignores the
// flag and follows the caret.
void UpdateScroll(HWND hwnd, EditState& s, bool followCaret)
{
    Measure m(hwnd, s.font);
    std::u16string text = TextOf(hwnd);
    if (!Multi(hwnd)) {
        // Sideways: the caret stays within the box.
        RECT area = TextArea(hwnd, s);
        std::u16string shown = Shown(hwnd, s, text);
        // The view moves back only when the caret is left of it, and otherwise moves on one
        // character at a time until the caret fits. One pixel of the width is kept free for the
        // caret itself.
        s.firstChar = std::min(s.firstChar, s.caret);
        while (s.firstChar < s.caret &&
               Width(m.hdc, std::u16string_view(shown).substr(s.firstChar, s.caret - s.firstChar)) > area.right - area.left - 1)
            ++s.firstChar;
        return;
    }
    std::vector<Line> lines = Lines(hwnd, m.hdc, s, text);
    int page = VisibleLines(hwnd, m.hdc, s);
    int count = static_cast<int>(lines.size());
    if (followCaret) {
        int line = LineOf(lines, s.caret);
        if (line < s.topLine)
            s.topLine = line;
        else if (line >= s.topLine + page)
            s.topLine = line - page + 1;
    }
    s.topLine = std::clamp(s.topLine, 0, std::max(0, count - page));
    if (s.scrollBar)
        SetRowScroll(hwnd, s.topLine, page, count);
}

// Text and selection must be final before this call, since the parent can read them from its
// EN_UPDATE and EN_CHANGE handlers.
void Changed(HWND hwnd, EditState& s)
{
    s.modified = true;
    UpdateScroll(hwnd, s, true);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyCommand(hwnd, EN_UPDATE);
    NotifyCommand(hwnd, EN_CHANGE);
}

// Calls DefWindowProcW directly: a WM_SETTEXT sent to the window would reach EditProc, which
// resets the caret and drops the undo.
void SetText(HWND hwnd, const std::u16string& text)
{
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Replaces the selection with INSERT (cut to the limit); false when nothing could change.
bool Replace(HWND hwnd, EditState& s, std::u16string insert, bool keepUndo)
{
    std::u16string text = TextOf(hwnd);
    size_t from = std::min(SelStart(s), text.size()), to = std::min(SelEnd(s), text.size());
    // Room counts the text that stays once the selection is gone: with limit 10, 8 characters and
    // 3 of them selected, 5 stay and 5 fit. Text already beyond the limit, which WM_SETTEXT
    // allows, leaves room 0 instead of a wrapped size_t.
    size_t room = s.limit > text.size() - (to - from) ? s.limit - (text.size() - (to - from)) : 0;
    bool cut = insert.size() > room;
    if (cut) {
        insert.resize(room);
        NotifyCommand(hwnd, EN_MAXTEXT);
    }
    if (insert.empty() && from == to)
        return false;
    if (keepUndo) {
        s.undo = text;
        s.canUndo = true;
    }
    text.replace(from, to - from, insert);
    s.anchor = s.caret = from + insert.size();
    SetText(hwnd, text);
    Changed(hwnd, s);
    return !cut || !insert.empty();
}

// Applies to typed characters alone; EM_REPLACESEL and WM_SETTEXT bypass it. Case changes cover
// the letters A to Z only.
std::u16string Filter(HWND hwnd, char16_t c)
{
    DWORD style = StyleOf(hwnd);
    if ((style & ES_NUMBER) && (c < u'0' || c > u'9'))
        return {};
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - u'a' + u'A');
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
    return std::u16string(1, c);
}

bool InDialog(HWND hwnd)
{
    WCHAR cls[16] = {};
    HWND parent = GetParent(hwnd);
    return parent && GetClassNameW(parent, cls, 16) > 0 && std::u16string_view(cls) == u"Dialog";
}

void OnChar(HWND hwnd, EditState& s, WPARAM wParam)
{
    if (StyleOf(hwnd) & ES_READONLY)
        return;
    auto c = static_cast<char16_t>(wParam);
    if (c == u'\b') {
        if (SelStart(s) == SelEnd(s)) {
            if (s.caret == 0)
                return;
            std::u16string text = TextOf(hwnd);
            // CR LF goes as one unit: with the caret at 4 in "ab\r\n", back is 2 and the selection
            // becomes 2 to 4. Moving the anchor lets Replace do the deletion and the undo copy.
            size_t back = s.caret >= 2 && text.compare(s.caret - 2, 2, u"\r\n") == 0 ? 2 : 1;
            s.anchor = s.caret - back;
        }
        Replace(hwnd, s, u"", true);
        return;
    }
    if (c == u'\r' || c == u'\n') {
        if (Multi(hwnd) && ((StyleOf(hwnd) & ES_WANTRETURN) || !InDialog(hwnd)))
            Replace(hwnd, s, u"\r\n", true);
        return;
    }
    if (c < 0x20 && c != u'\t')
        return;
    std::u16string insert = Filter(hwnd, c);
    if (!insert.empty())
        Replace(hwnd, s, insert, true);
}

// The character nearest to PT (client coordinates).
size_t CharAt(HWND hwnd, EditState& s, POINT pt)
{
    Measure m(hwnd, s.font);
    std::u16string text = TextOf(hwnd);
    RECT area = TextArea(hwnd, s);
    std::vector<Line> lines = Lines(hwnd, m.hdc, s, text);
    int lineHeight = LineHeight(m.hdc);
    // Points above the text hit the first visible line, but points below it can hit lines beyond
    // the page, so a drag downward scrolls once UpdateScroll follows the caret.
    int row = Multi(hwnd) ? s.topLine + std::max(0, static_cast<int>(pt.y - area.top)) / lineHeight : 0;
    row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[static_cast<size_t>(row)];
    std::u16string shown = Shown(hwnd, s, text);
    size_t first = Multi(hwnd) ? line.start : s.firstChar;
    size_t end = line.start + line.length;
    int x = pt.x - area.left;
    for (size_t i = first; i < end; ++i) {
        int left = Width(m.hdc, std::u16string_view(shown).substr(first, i - first));
        int right = Width(m.hdc, std::u16string_view(shown).substr(first, i + 1 - first));
        // The middle of the character decides: for one from 10 to 18, x 13 puts the caret before
        // it and x 14 goes on to the next.
        if (x < (left + right) / 2)
            return i;
    }
    return end;
}

POINT PosOf(HWND hwnd, HDC hdc, const EditState& s, const std::u16string& text, const std::vector<Line>& lines, size_t pos)
{
    RECT area = TextArea(hwnd, s);
    std::u16string shown = Shown(hwnd, s, text);
    int row = LineOf(lines, pos);
    const Line& line = lines[static_cast<size_t>(row)];
    size_t first = Multi(hwnd) ? line.start : s.firstChar;
    // A position inside a line break is placed at the line's end, and one scrolled off to the left
    // at the left edge. The clamp needs first not to exceed the end, which holds while
    // UpdateScroll has run since the last text change.
    size_t at = std::clamp(pos, first, line.start + line.length);
    int y = Multi(hwnd) ? area.top + (row - s.topLine) * LineHeight(hdc)
                        : area.top + std::max(0, static_cast<int>(area.bottom - area.top) - LineHeight(hdc)) / 2;
    return POINT {area.left + Width(hdc, std::u16string_view(shown).substr(first, at - first)), y};
}

void Paint(HWND hwnd, HDC hdc, const EditState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool readOnly = (StyleOf(hwnd) & ES_READONLY) || !IsWindowEnabled(hwnd);
    // The parent can set the text colour while it answers the colour message, so ink is read
    // afterwards.
    HBRUSH back = ControlColor(hwnd, hdc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    COLORREF ink = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    FillRect(hdc, &rc, back);
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    std::u16string text = TextOf(hwnd);
    std::u16string shown = Shown(hwnd, s, text);
    std::vector<Line> lines = Lines(hwnd, hdc, s, text);
    RECT area = TextArea(hwnd, s);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    int lineHeight = LineHeight(hdc);
    bool focused = GetFocus() == hwnd;
    bool showSel = focused || (StyleOf(hwnd) & ES_NOHIDESEL);
    size_t selFrom = SelStart(s), selTo = SelEnd(s);
    int first = Multi(hwnd) ? s.topLine : 0;
    for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        size_t from = Multi(hwnd) ? line.start : s.firstChar;
        size_t end = line.start + line.length;
        POINT at = PosOf(hwnd, hdc, s, text, lines, from);
        if (at.y >= area.bottom)
            break;
        std::u16string_view part = std::u16string_view(shown).substr(from, end - from);
        size_t a = std::clamp(selFrom, from, end), b = std::clamp(selTo, from, end);
        // A selection that runs on past this line's end gets 4 extra pixels, so that selected
        // empty lines are visible too.
        bool lineBreakSelected = Multi(hwnd) && selTo > end && selFrom <= end && i + 1 < static_cast<int>(lines.size());
        if (showSel && (a < b || lineBreakSelected)) {
            int x1 = at.x + Width(hdc, part.substr(0, a - from));
            int x2 = at.x + Width(hdc, part.substr(0, b - from)) + (lineBreakSelected ? 4 : 0);
            RECT sel {x1, at.y, x2, at.y + lineHeight};
            FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(hdc, ink);
        ExtTextOutW(hdc, at.x, at.y, 0, nullptr, part.data(), static_cast<UINT>(part.size()), nullptr);
        if (showSel && a < b) {
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            int x1 = at.x + Width(hdc, part.substr(0, a - from));
            std::u16string_view lit = part.substr(a - from, b - a);
            ExtTextOutW(hdc, x1, at.y, 0, nullptr, lit.data(), static_cast<UINT>(lit.size()), nullptr);
        }
    }
    // The caret is drawn as part of the painting, so moving it needs a repaint; the code that
    // moves it invalidates the window.
    if (focused && !(StyleOf(hwnd) & ES_READONLY) && selFrom == selTo) {
        POINT c = PosOf(hwnd, hdc, s, text, lines, s.caret);
        RECT caret {c.x, c.y, c.x + 1, c.y + lineHeight};
        FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(hdc, oldFont);
}

void SetSel(HWND hwnd, EditState& s, WPARAM start, LPARAM end)
{
    size_t size = TextOf(hwnd).size();
    auto from = static_cast<intptr_t>(static_cast<int>(start));
    auto to = static_cast<intptr_t>(static_cast<int>(end));
    // A negative start drops the selection; a negative end means the end of the text, so 0 and -1
    // select the whole text. A start after the end is kept as given: 5 and 2 put the caret at 2.
    if (from < 0) {
        s.anchor = s.caret;                // no selection; the caret stays
    } else {
        s.anchor = std::min(static_cast<size_t>(from), size);
        s.caret = to < 0 ? size : std::min(static_cast<size_t>(to), size);
    }
    UpdateScroll(hwnd, s, true);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT LineMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Measure m(hwnd, s.font);
    std::u16string text = TextOf(hwnd);
    std::vector<Line> lines = Lines(hwnd, m.hdc, s, text);
    auto count = static_cast<int>(lines.size());
    // This is a line number for some messages and a character index for others; a negative value
    // stands for the caret in EM_LINEINDEX, EM_LINELENGTH and EM_LINEFROMCHAR.
    auto index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (msg) {
    case EM_GETLINECOUNT: return count;
    case EM_LINEINDEX: {
        int line = index < 0 ? LineOf(lines, s.caret) : index;
        return line < count ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINELENGTH: {
        if (index < 0)
            return static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, s.caret))].length);
        return static_cast<size_t>(index) > text.size() ? 0 : static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, static_cast<size_t>(index)))].length);
    }
    case EM_LINEFROMCHAR:
        return LineOf(lines, index < 0 ? s.caret : std::min(static_cast<size_t>(index), text.size()));
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || index < 0 || index >= count)
            return 0;
        // The caller puts the buffer's size in its first WORD, which must be read before the copy
        // overwrites it.
        size_t room = *reinterpret_cast<WORD*>(buffer);
        const Line& line = lines[static_cast<size_t>(index)];
        size_t n = std::min(room, line.length);
        std::copy_n(text.data() + line.start, n, buffer);
        return static_cast<LRESULT>(n);          // not terminated, as on the platform
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? s.topLine : static_cast<LRESULT>(s.firstChar);
    case EM_LINESCROLL:
        if (!Multi(hwnd))
            return FALSE;
        s.topLine += static_cast<int>(lParam);
        UpdateScroll(hwnd, s, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_SCROLL: {
        if (!Multi(hwnd))
            return FALSE;
        int before = s.topLine;
        s.topLine = ScrolledTop(static_cast<int>(wParam), 0, s.topLine, VisibleLines(hwnd, m.hdc, s), count);
        UpdateScroll(hwnd, s, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The low word is the number of lines really moved after clamping, negative when going up.
        return MAKELRESULT(static_cast<WORD>(s.topLine - before), 1);
    }
    case EM_POSFROMCHAR: {
        if (static_cast<size_t>(index) > text.size() || index < 0)
            return -1;
        POINT p = PosOf(hwnd, m.hdc, s, text, lines, static_cast<size_t>(index));
        return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
        size_t at = CharAt(hwnd, s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return MAKELRESULT(static_cast<WORD>(at), static_cast<WORD>(LineOf(lines, at)));
    }
    }
    return 0;
}

LRESULT Message(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case EM_GETSEL: {
        auto from = static_cast<DWORD>(SelStart(s)), to = static_cast<DWORD>(SelEnd(s));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = to;
        // The packed result has 16 bits per position; beyond that it is -1, and the pointers still
        // receive the full values.
        return from > 0xFFFF || to > 0xFFFF ? -1 : MAKELRESULT(from, to);
    }
    case EM_SETSEL:        SetSel(hwnd, s, wParam, lParam); return 0;
    case EM_REPLACESEL:    Replace(hwnd, s, std::u16string(ViewOf(reinterpret_cast<LPCWSTR>(lParam))), wParam != 0); return 0;
    // A value of 0 restores the default of 30000. The limit acts on later insertions and does not
    // shorten the present text.
    case EM_LIMITTEXT:     s.limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit; return 0;
    case EM_GETLIMITTEXT:  return static_cast<LRESULT>(s.limit);
    case EM_GETMODIFY:     return s.modified;
    case EM_SETMODIFY:     s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_CANUNDO:       return s.canUndo;
    case EM_UNDO: {
        if (!s.canUndo)
            return FALSE;
        // Text and undo copy change places, so a second EM_UNDO brings the undone change back; the
        // local copy is needed because s.undo is overwritten first.
        std::u16string back = s.undo;
        s.undo = TextOf(hwnd);
        SetText(hwnd, back);
        s.anchor = s.caret = back.size();
        Changed(hwnd, s);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; s.undo.clear(); return 0;
    case EM_SETPASSWORDCHAR:
        s.password = wParam ? static_cast<char16_t>(wParam) : u'*';
        if (wParam == 0)
            SetWindowLongPtrW(hwnd, GWL_STYLE, StyleOf(hwnd) & ~static_cast<DWORD>(ES_PASSWORD));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR: return (StyleOf(hwnd) & ES_PASSWORD) ? s.password : 0;
    case EM_SETMARGINS:
        if (wParam & 0x1)
            s.leftMargin = LOWORD(lParam);
        if (wParam & 0x2)
            s.rightMargin = HIWORD(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS:    return MAKELRESULT(s.leftMargin, s.rightMargin);
    case EM_GETRECT: {
        if (auto* rc = reinterpret_cast<RECT*>(lParam))
            *rc = TextArea(hwnd, s);
        return 0;
    }
    case EM_SCROLLCARET:   UpdateScroll(hwnd, s, true); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
        return LineMessage(hwnd, s, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        Attach<EditState>(hwnd);
        // Taken from the style once; later style changes do not affect it.
        Of(hwnd)->scrollBar = Multi(hwnd) && (StyleOf(hwnd) & WS_VSCROLL);
        return TRUE;
    }
    EditState* s = Of(hwnd);
    // Messages that arrive before WM_NCCREATE find no state yet and take the default path.
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_SETTEXT: {
        std::u16string text(ViewOf(reinterpret_cast<LPCWSTR>(lParam)));
        SetText(hwnd, text);
        s->anchor = s->caret = 0;
        s->topLine = 0;
        s->firstChar = 0;
        s->canUndo = false;
        Changed(hwnd, *s);
        // Changed sets the flag, so it is cleared afterwards: text set by the program does not
        // count as an edit.
        s->modified = false;
        return TRUE;
    }
    case WM_CHAR:          OnChar(hwnd, *s, wParam); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // The hit test uses the scroll position the user saw, so it comes before UpdateScroll.
        s->anchor = s->caret = CharAt(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        s->selecting = true;
        // Capture keeps the moves and the release coming when the stylus leaves the window during
        // a drag.
        SetCapture(hwnd);
        UpdateScroll(hwnd, *s, true);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->selecting) {
            s->caret = CharAt(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            UpdateScroll(hwnd, *s, true);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        s->selecting = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETFOCUS:      InvalidateRect(hwnd, nullptr, TRUE); NotifyCommand(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:     InvalidateRect(hwnd, nullptr, TRUE); NotifyCommand(hwnd, EN_KILLFOCUS); return 0;
    case WM_SIZE:          UpdateScroll(hwnd, *s, false); return 0;
    case WM_VSCROLL: {
        Measure m(hwnd, s->font);
        int count = static_cast<int>(Lines(hwnd, m.hdc, *s, TextOf(hwnd)).size());
        s->topLine = ScrolledTop(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), s->topLine, VisibleLines(hwnd, m.hdc, *s), count);
        UpdateScroll(hwnd, *s, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_ENABLE:        InvalidateRect(hwnd, nullptr, TRUE); return 0;
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterEditClass()
{
    return RegisterControlClass(u"EDIT", EditProc);
}

} // namespace Controls
