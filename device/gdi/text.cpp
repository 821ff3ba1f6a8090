// device/gdi/text.cpp: text output, DrawTextW's layout, extents and metrics. A text line's
// cell is as high as the font (ascent + descent) and as wide as the sum of its advances; the
// glyphs sit on the baseline at the cell's top + ascent.
#include <algorithm>
#include <string>
#include <vector>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/canvas.h"
#include "device/gdi/font_engine.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/system_font.h"
#include "device/gdi/text_utf.h"

using namespace Gdi;

namespace {

// Serves the GDI text calls through one way of measuring and one way of drawing. A call resolves
// its DC to a LOGFONTW, or to the system font when none is selected, gets the FontFace for it and
// sums advances code point by code point. ExtTextOutW and DrawTextW turn that width into a device
// position and hand one line at a time to DrawLine, which paints the background, blends the glyphs
// and records the text. DrawLine reuses one scratch buffer, so Gdi::Lock() must be held before it
// runs; TextOutW leaves the locking to ExtTextOutW.
const LOGFONTW& FontOf(const Dc& dc)
{
    static const LOGFONTW system = SystemFontDescription();
    Font* font = Find<Font>(dc.state.font);
    return font ? font->lf : system;
}

// A negative count means the text runs up to its terminator. Null text gives an empty view
// whatever the count, so callers that must reject null with a count check that first.
std::u16string_view ViewOf(LPCWSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(count));
}

int Width(FontFace& face, std::u16string_view text)
{
    int width = 0;
    // NextCodePoint moves i itself, by two for a surrogate pair, so the loop has no increment and
    // a pair is measured as one glyph.
    for (size_t i = 0; i < text.size();)
        width += face.Advance(NextCodePoint(text, i));
    return width;
}

struct LineStyle {
    UINT flags = 0;
    bool drawText = false;
    RECT layout {};
    // Counted in UTF-16 units of the line after its prefix marks are taken out; -1 underlines
    // nothing.
    int underline = -1;                    // index of a prefixed character to underline
};

struct PlacedGlyph {
    // Borrowed from the FontFace and read again in DrawLine's second loop, so a glyph must stay in
    // place while later ones of the same line are fetched.
    const Glyph* glyph;
    int pen;                               // the pen position before it
    bool underlined;
};

// What DrawLine reuses from line to line (its callers hold Gdi::Lock()); never destroyed, so a
// drawing thread that outlives the end of the process finds it whole.
struct LineScratch {
    std::vector<PlacedGlyph> glyphs;
    CoverageStrip strip;
};

LineScratch& Scratch()
{
    static LineScratch* scratch = new LineScratch;
    return *scratch;
}

// Draws one line with its cell's top-left at device (x, y); records it. The glyphs' coverage
// inside the clip is gathered into one strip and blended row by row.
void DrawLine(Canvas& canvas, int x, int y, std::u16string_view text, const LineStyle& style,
              const INT* dx = nullptr)
{
    Dc& dc = canvas.Context();
    const LOGFONTW& lf = FontOf(dc);
    FontFace& face = FontFace::For(lf);
    std::vector<PlacedGlyph>& glyphs = Scratch().glyphs;
    glyphs.clear();
    const int baseline = y + face.Ascent();
    int pen = x;
    RECT inked {};
    // Counts code points, not UTF-16 units: dx is read once per glyph, and a surrogate pair uses
    // up one entry.
    size_t unit = 0;
    for (size_t i = 0; i < text.size(); ++unit) {
        // Taken before NextCodePoint moves i, because style.underline names the unit where a
        // character starts.
        const size_t at = i;
        const Glyph& g = face.GlyphOf(NextCodePoint(text, i));
        glyphs.push_back(PlacedGlyph {&g, pen, style.underline >= 0 && at == static_cast<size_t>(style.underline)});
        // Glyphs without coverage move the pen but add nothing to the inked box. That box is kept
        // apart from the cell because a glyph's left and top offsets can carry ink outside the
        // cell.
        if (!g.coverage.empty())
            inked = Union(inked, RECT {pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height});
        pen += dx ? dx[unit] : g.advance;
    }
    const int width = pen - x;
    RECT cell {x, y, x + width, y + face.Height()};
    // The background goes down before any glyph is blended; a later fill would cover the text.
    if (dc.state.bkMode == OPAQUE)
        canvas.FillDevice(cell, PixelOf(dc.state.bkColor));
    const uint32_t color = PixelOf(dc.state.textColor);
    CoverageStrip& strip = Scratch().strip;
    // Without a surface the area stays empty and no glyph is blended, yet the code still goes on
    // to the recording step below.
    const RECT area = dc.surface ? Intersect(inked, canvas.Clip()) : RECT {};
    const bool blend = !IsEmpty(area);
    if (blend)
        strip.Reset(area);
    for (size_t n = 0; n < glyphs.size(); ++n) {
        const PlacedGlyph& placed = glyphs[n];
        const Glyph& g = *placed.glyph;
        if (blend && !g.coverage.empty()) {
            const int gx = placed.pen + g.left, gy = baseline - g.top;
            // When the strip refuses a glyph, what it has gathered is blended first and the glyph
            // is offered again.
            if (!strip.Add(gx, gy, g.width, g.height, g.coverage.data())) {
                strip.Flush(canvas, color);
                strip.Add(gx, gy, g.width, g.height, g.coverage.data());
            }
        }
        if (placed.underlined) {
            // Puts the glyphs gathered so far on the canvas before the underline's pixels, which
            // are written directly and not through the strip.
            if (blend)
                strip.Flush(canvas, color);
            // The underline runs to the next glyph's pen, or to the final pen for the last glyph.
            // With pens 10 and 17 it covers x 10 to 16, one row below the baseline.
            const int end = n + 1 < glyphs.size() ? glyphs[n + 1].pen : pen;
            for (int ux = placed.pen; ux < end; ++ux)
                canvas.Put(ux, baseline + 1, color);
        }
    }
    if (blend)
        strip.Flush(canvas, color);
    // Only text whose cell meets the clip is recorded; empty or fully clipped text leaves no
    // record.
    RECT visible = Intersect(cell, canvas.Clip());
    if (!canvas.Recording() || IsEmpty(visible) || text.empty())
        return;
    DrawnText drawn;
    drawn.text = std::u16string(text);
    drawn.pos = POINT {x, y};
    drawn.bounds = cell;
    drawn.visible = visible;
    // DrawTextW's rectangle is kept even when empty. For ExtTextOutW an empty or absent rectangle
    // is replaced by the text's own cell.
    drawn.layout = style.drawText || !IsEmpty(style.layout) ? style.layout : cell;
    drawn.flags = style.flags;
    drawn.drawText = style.drawText;
    drawn.face = lf.lfFaceName;
    drawn.height = lf.lfHeight;
    drawn.weight = lf.lfWeight;
    drawn.color = dc.state.textColor;
    canvas.Record(std::move(drawn));
}

struct PreparedLine {
    std::u16string text;
    int underline = -1;
};

// True when TEXT is one line as it stands: no line end and no prefix mark that FORMAT would take
// out, so it is drawn without a copy.
bool IsPlainLine(std::u16string_view text, UINT format)
{
    // Line ends disqualify the text even under DT_SINGLELINE, since PrepareLines has to drop them
    // there.
    const bool prefixes = !(format & DT_NOPREFIX);
    return std::none_of(text.begin(), text.end(), [prefixes](char16_t c) {
        return c == u'\r' || c == u'\n' || (prefixes && c == u'&');
    });
}

// Splits at line ends (unless single-line) and takes out prefix marks (unless DT_NOPREFIX).
std::vector<PreparedLine> PrepareLines(std::u16string_view text, UINT format)
{
    // Starts with one line, so there is always a back() to append to. A line end at the end of the
    // text adds an empty last line: "a\n" gives two.
    std::vector<PreparedLine> lines(1);
    bool single = (format & DT_SINGLELINE) != 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            // In single-line mode the line end is dropped and nothing takes its place: "a\r\nb"
            // becomes "ab".
            if (!single)
                lines.emplace_back();
            continue;
        }
        // A doubled mark yields one literal '&', and a mark at the very end of the text vanishes.
        // Otherwise the mark notes the position the next character will take, and a later mark on
        // the same line replaces an earlier one: "&File && &Edit" becomes "File & Edit" with
        // underline 7.
        if (c == u'&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                lines.back().text += u'&';
                ++i;
            } else if (i + 1 < text.size()) {
                lines.back().underline = static_cast<int>(lines.back().text.size());
            }
            continue;
        }
        lines.back().text += c;
    }
    return lines;
}

} // namespace

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (c > 0 && !lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string_view text = ViewOf(lpString, static_cast<int>(c));
    Canvas canvas(*dc);
    LineStyle style;
    style.flags = options;
    if (lprect) {
        RECT rc = canvas.ToDevice(*lprect);
        style.layout = rc;
        if (options & ETO_OPAQUE)
            canvas.FillDevice(rc, PixelOf(dc->state.bkColor));
        if (options & ETO_CLIPPED)
            canvas.Narrow(rc);
    }
    FontFace& face = FontFace::For(FontOf(*dc));
    int width = 0;
    // The width is needed before drawing because alignment shifts the starting point. With lpDx it
    // is summed over code points, the same steps DrawLine takes, so it equals the distance the pen
    // will travel.
    if (lpDx) {
        size_t units = 0;
        for (size_t i = 0; i < text.size(); ++units)
            NextCodePoint(text, i);
        for (size_t u = 0; u < units; ++u)
            width += lpDx[u];
    } else {
        width = Width(face, text);
    }
    POINT p = canvas.ToDevice(x, y);
    UINT align = dc->state.textAlign;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // is compared whole and tested first. For x 100 and width 50, centred text starts at 75 and
    // right-aligned text at 50.
    if ((align & TA_CENTER) == TA_CENTER)
        p.x -= width / 2;
    else if (align & TA_RIGHT)
        p.x -= width;
    // DrawLine expects the top of the cell, so a reference point on the baseline or at the bottom
    // is moved up to it.
    if ((align & TA_BASELINE) == TA_BASELINE)
        p.y -= face.Ascent();
    else if (align & TA_BOTTOM)
        p.y -= face.Height();
    DrawLine(canvas, p.x, p.y, text, style, lpDx);
    return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    // Must come before the cast: -1 would turn into a huge UINT, and ExtTextOutW's cast back to
    // int would make ViewOf read up to the terminator.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// Lines end at CR, LF or CR LF unless DT_SINGLELINE; DT_VCENTER and DT_BOTTOM place a single
// line; DT_WORDBREAK, DT_EXPANDTABS and DT_END_ELLIPSIS are not applied (the last does not
// work on the device either). Returns the text's height, or with DT_VCENTER / DT_BOTTOM the
// offset from the rectangle's top to the bottom of the text.
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0;
    if (!lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text = ViewOf(lpchText, cchText);
    std::vector<PreparedLine> lines;
    const bool plain = IsPlainLine(text, format);
    if (!plain)
        lines = PrepareLines(text, format);
    const int lineCount = plain ? 1 : static_cast<int>(lines.size());
    // The views point into lines, which must not change while they are in use.
    auto lineText = [&](int i) { return plain ? text : std::u16string_view(lines[i].text); };
    FontFace& face = FontFace::For(FontOf(*dc));
    int lineHeight = face.Height();
    int total = lineHeight * lineCount;
    // Measures only: left and top stay, right and bottom are set from the widest line and the line
    // count, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (int i = 0; i < lineCount; ++i)
            widest = std::max(widest, Width(face, lineText(i)));
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + total;
        return total;
    }
    Canvas canvas(*dc);
    RECT rc = canvas.ToDevice(*lprc);
    if (!(format & DT_NOCLIP))
        canvas.Narrow(rc);
    int y = rc.top;
    int result = total;
    if (format & DT_SINGLELINE) {
        // For a rectangle from 10 to 50 and a line height of 16, DT_VCENTER gives y 22 and result
        // 28, DT_BOTTOM gives y 34 and result 40. A line taller than the rectangle starts above
        // its top.
        if (format & DT_VCENTER)
            y = rc.top + (rc.bottom - rc.top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc.bottom - lineHeight;
        if (format & (DT_VCENTER | DT_BOTTOM))
            result = y - rc.top + lineHeight;
    }
    LineStyle style;
    style.flags = format;
    style.drawText = true;
    style.layout = rc;
    for (int i = 0; i < lineCount; ++i) {
        const std::u16string_view line = lineText(i);
        int width = Width(face, line);
        int x = rc.left;
        if (format & DT_CENTER)
            x = rc.left + (rc.right - rc.left - width) / 2;
        else if (format & DT_RIGHT)
            x = rc.right - width;
        style.underline = plain ? -1 : lines[i].underline;
        DrawLine(canvas, x, y, line, style);
        y += lineHeight;
    }
    return result;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (!psizl || c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontFace& face = FontFace::For(FontOf(*dc));
    // c is not negative here, so ViewOf takes exactly c units. Empty text gives width 0 but still
    // the full font height.
    psizl->cx = Width(face, ViewOf(lpString, c));
    psizl->cy = face.Height();
    return TRUE;
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (!lpSize || cchString < 0 || (cchString > 0 && !lpszString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontFace& face = FontFace::For(FontOf(*dc));
    std::u16string_view text = ViewOf(lpszString, cchString);
    int width = 0, fit = 0;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        width += face.Advance(NextCodePoint(text, i));
        // Both units of a surrogate pair get the width after the whole pair, so the fit never
        // splits one. Advances 6, 8 and 6 with a maximum of 15 store 6, 14 and 20 and give a fit
        // of 2. A negative maximum sets no limit.
        for (size_t u = start; u < i; ++u) {
            if (lpnDx)
                lpnDx[u] = width;
            if (nMaxExtent < 0 || width <= nMaxExtent)
                fit = static_cast<int>(u + 1);
        }
    }
    if (lpnFit)
        *lpnFit = fit;
    // The size covers the whole string, not just the part that fits.
    lpSize->cx = width;
    lpSize->cy = face.Height();
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (!lptm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LOGFONTW& lf = FontOf(*dc);
    FontFace& face = FontFace::For(lf);
    *lptm = TEXTMETRICW {};
    lptm->tmHeight = face.Height();
    lptm->tmAscent = face.Ascent();
    lptm->tmDescent = face.Descent();
    // The part of the height beyond the em size, for example 19 - 16 = 3, held at 0 when the em is
    // larger.
    lptm->tmInternalLeading = std::max(0, face.Height() - face.EmPixels());
    lptm->tmAveCharWidth = face.AverageWidth();
    lptm->tmMaxCharWidth = face.MaxWidth();
    // Reports the face in use, so the answer is one of two weights whatever lfWeight asked for.
    lptm->tmWeight = face.Bold() ? FW_BOLD : FW_NORMAL;
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFFFC;
    lptm->tmDefaultChar = u'?';
    lptm->tmBreakChar = u' ';
    lptm->tmPitchAndFamily = 0x06;         // variable pitch, TrueType
    lptm->tmCharSet = HANGEUL_CHARSET;
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName)
{
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0;
    std::u16string_view face = FontOf(*dc).lfFaceName;
    // Without a buffer the answer is the size needed, terminator included.
    if (!lpName)
        return static_cast<int>(face.size() + 1);
    if (c <= 0)
        return 0;
    // Keeps one place for the terminator: with c 4 at most three characters are copied. The check
    // above keeps c - 1 from going negative before the cast.
    size_t n = std::min(face.size(), static_cast<size_t>(c - 1));
    std::copy_n(face.data(), n, lpName);
    lpName[n] = 0;
    return static_cast<int>(n);
}
