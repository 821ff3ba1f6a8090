// device/base/wide_format.cpp: the wsprintf-style formatter behind wsprintfW and WideFormat.
#include "device/base/wide_format.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "device/base/wstring.h"

namespace {

// Expands a wsprintf-style format into UTF-16 text. WideFormatV copies plain units and hands each
// '%' to ParseSpec, whose Spec selects a Format function; that function takes one argument from
// the shared va_list and ends in Pad. Arguments must match their conversions in type and order,
// since a wrong read also shifts the ones after it. WideFormat returns the whole text, while
// wvsprintfW and wsprintfW cut it to the platform's limit.
struct Spec {
    bool left = false, zero = false, alt = false, plus = false, space = false;
    int width = 0;
    int precision = -1;   // -1: none given
    enum class Size { Default, Short, Long, Wide64 } size = Size::Default;
    WCHAR conversion = 0;
};

// Formats one field with padding; BODY is the text without sign or prefix, SIGN e.g. "-" or "0x".
void Pad(std::u16string& out, const Spec& spec, std::u16string_view prefix, std::u16string_view body,
         bool numeric)
{
    size_t length = prefix.size() + body.size();
    // The comparison comes before the subtraction, which would wrap for text longer than the
    // width. Width 5 with "-42" gives a fill of 2.
    size_t fill = spec.width > 0 && static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    if (spec.left) {
        out.append(prefix).append(body).append(fill, u' ');
    } else if (spec.zero && numeric) {
        // The zeros go after the prefix, so "-" and "42" in width 5 become "-0042".
        out.append(prefix).append(fill, u'0').append(body);
    } else {
        out.append(fill, u' ').append(prefix).append(body);
    }
}

std::u16string Digits(unsigned long long value, unsigned base, bool upper, int precision)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // A 64-bit value has at most 20 decimal digits, so 32 is enough; zeros for the precision go
    // straight into the text.
    char16_t buffer[32];
    int n = 0;
    while (value) {
        buffer[n++] = static_cast<char16_t>(digits[value % base]);
        value /= base;
    }
    std::u16string text;
    int minimum = precision < 0 ? 1 : precision;   // precision 0 prints nothing for 0
    for (int i = n; i < minimum; ++i)
        text.push_back(u'0');
    // The digits were collected lowest first, so they are appended in reverse.
    for (int i = n - 1; i >= 0; --i)
        text.push_back(buffer[i]);
    return text;
}

void FormatInteger(std::u16string& out, Spec spec, va_list& args)
{
    bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
    unsigned long long magnitude;
    bool negative = false;
    if (spec.size == Spec::Size::Wide64) {
        long long v = va_arg(args, long long);
        negative = isSigned && v < 0;
        // Subtracting as unsigned also works for the smallest long long, whose negation would
        // overflow.
        magnitude = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else {
        // Default and 'l' are 32 bits (the device's int and LONG); 'h' is 16 bits.
        unsigned int raw = va_arg(args, unsigned int);
        // A short arrives promoted to int, so a whole int is read and cut here: -1 becomes 0xFFFF,
        // which is 65535 unsigned and -1 again through int16_t.
        if (spec.size == Spec::Size::Short)
            raw &= 0xFFFF;
        if (isSigned) {
            // Held in 64 bits so that negating -2147483648 gives 2147483648.
            long long v = spec.size == Spec::Size::Short ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw);
            negative = v < 0;
            magnitude = static_cast<unsigned long long>(negative ? -v : v);
        } else {
            magnitude = raw;
        }
    }
    unsigned base = (spec.conversion == u'x' || spec.conversion == u'X') ? 16 : 10;
    std::u16string body = Digits(magnitude, base, spec.conversion == u'X', spec.precision);
    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if (isSigned && spec.plus)
        prefix = u"+";
    else if (isSigned && spec.space)
        prefix = u" ";
    // Replaces no sign, because the hexadecimal conversions are unsigned. Zero gets no prefix.
    if (base == 16 && spec.alt && magnitude != 0)
        prefix = spec.conversion == u'X' ? u"0X" : u"0x";
    if (spec.precision >= 0)
        spec.zero = false;   // a precision overrides zero padding
    Pad(out, spec, prefix, body, true);
}

void FormatFloat(std::u16string& out, const Spec& spec, va_list& args)
{
    double value = va_arg(args, double);
    // The cap keeps the buffer large enough: the largest double has 309 digits before the point,
    // and with sign, point, 40 decimals and terminator that is 352 of 400.
    int precision = spec.precision < 0 ? 6 : (spec.precision > 40 ? 40 : spec.precision);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    std::u16string text(buffer, buffer + std::strlen(buffer));
    std::u16string prefix;
    // The sign moves to the prefix so that Pad can put zeros behind it.
    if (!text.empty() && text[0] == u'-') {
        prefix = u"-";
        text.erase(0, 1);
    } else if (spec.plus) {
        prefix = u"+";
    } else if (spec.space) {
        prefix = u" ";
    }
    // Infinity and NaN print as letters, so they are padded with spaces even when the zero flag is
    // set.
    Pad(out, spec, prefix, text, text.find_first_not_of(u"0123456789.") == std::u16string::npos);
}

void FormatString(std::u16string& out, const Spec& spec, va_list& args)
{
    std::u16string text;
    // %hs and plain %S take a narrow string; %s, %ls and %lS take a wide one.
    if (spec.size == Spec::Size::Short || (spec.conversion == u'S' && spec.size != Spec::Size::Long)) {
        const char* s = va_arg(args, const char*);
        if (!s)
            s = "(null)";
        // A narrow argument is taken byte by byte (ASCII); callers convert other text first.
        for (size_t i = 0; s[i] && (spec.precision < 0 || i < static_cast<size_t>(spec.precision)); ++i)
            text.push_back(static_cast<unsigned char>(s[i]));
    } else {
        const WCHAR* s = va_arg(args, const WCHAR*);
        if (!s)
            s = u"(null)";
        // The whole string is measured before the precision cuts it, so it must be terminated even
        // when a precision is given.
        size_t n = wcslen(s);
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < n)
            n = spec.precision;
        text.assign(s, n);
    }
    Pad(out, spec, u"", text, false);
}

void FormatChar(std::u16string& out, const Spec& spec, va_list& args)
{
    // A WCHAR passed through "..." is promoted to int, so it is read as int.
    WCHAR c = static_cast<WCHAR>(va_arg(args, int));
    Pad(out, spec, u"", std::u16string_view(&c, 1), false);
}

void FormatPointer(std::u16string& out, Spec spec, va_list& args)
{
    auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
    spec.zero = false;
    // The precision fills with leading zeros: an 8-byte pointer always prints 16 digits.
    Pad(out, spec, u"", Digits(value, 16, true, static_cast<int>(sizeof(void*) * 2)), false);
}

// Reads flags, width, precision and size at P; leaves P on the conversion character.
Spec ParseSpec(const WCHAR*& p)
{
    Spec spec;
    // Flags may come in any order. A '0' here is a flag, so "%05d" is the zero flag and then width
    // 5.
    for (;; ++p) {
        if (*p == u'-') spec.left = true;
        else if (*p == u'0') spec.zero = true;
        else if (*p == u'#') spec.alt = true;
        else if (*p == u'+') spec.plus = true;
        else if (*p == u' ') spec.space = true;
        else break;
    }
    // Further digits are dropped once the width reaches 100000, so it stays at or below 999999 and
    // cannot overflow.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        spec.width = spec.width < 100000 ? spec.width * 10 + (*p - u'0') : spec.width;
    if (*p == u'.') {
        ++p;
        // A point without digits means precision 0, not the default.
        spec.precision = 0;
        for (; *p >= u'0' && *p <= u'9'; ++p)
            spec.precision = spec.precision < 100000 ? spec.precision * 10 + (*p - u'0') : spec.precision;
    }
    if (*p == u'h') {
        spec.size = Spec::Size::Short;
        ++p;
    } else if (*p == u'l' && p[1] == u'l') {
        // Tested before the single 'l', which would otherwise leave the second 'l' as the
        // conversion.
        spec.size = Spec::Size::Wide64;
        p += 2;
    } else if (*p == u'l' || *p == u'w') {
        spec.size = Spec::Size::Long;
        ++p;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
        spec.size = Spec::Size::Wide64;
        p += 3;
    }
    // This is the terminator when the format ends inside a field; WideFormatV handles that case.
    spec.conversion = *p;
    return spec;
}

} // namespace

std::u16string WideFormatV(const WCHAR* format, va_list args)
{
    std::u16string out;
    if (!format)
        return out;
    va_list ap;
    // The helpers take va_list by reference and advance it. Where va_list is an array type, the
    // parameter is only a pointer and could not be passed that way; the local copy can.
    va_copy(ap, args);
    for (const WCHAR* p = format; *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        Spec spec = ParseSpec(p);
        switch (spec.conversion) {
        case u'd': case u'i': case u'u': case u'x': case u'X': FormatInteger(out, spec, ap); break;
        case u'f': FormatFloat(out, spec, ap); break;
        case u's': case u'S': FormatString(out, spec, ap); break;
        case u'c': case u'C': FormatChar(out, spec, ap); break;
        case u'p': FormatPointer(out, spec, ap); break;
        // The step back lets the loop's own increment land on the terminator again and stop there
        // instead of running past it.
        case 0: --p; break;   // a lone '%' at the end prints nothing
        // Also prints the second '%' of "%%". No argument is taken.
        default: out.push_back(spec.conversion); break;
        }
    }
    va_end(ap);
    return out;
}

std::u16string WideFormat(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string out = WideFormatV(format, args);
    va_end(args);
    return out;
}

int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist)
{
    if (!lpOut)
        return 0;
    std::u16string text;
    try {
        text = WideFormatV(lpFmt, arglist);
    } catch (...) {   // allocation only; the platform's call has no failure result
        lpOut[0] = 0;
        return 0;
    }
    // One unit is kept for the terminator. No buffer size is passed in, so the caller must provide
    // room for the text, up to kWsprintfMaxUnits units.
    size_t n = text.size() < kWsprintfMaxUnits - 1 ? text.size() : kWsprintfMaxUnits - 1;
    std::memcpy(lpOut, text.data(), n * sizeof(WCHAR));
    lpOut[n] = 0;
    return static_cast<int>(n);
}

int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...)
{
    va_list args;
    va_start(args, lpFmt);
    int n = wvsprintfW(lpOut, lpFmt, args);
    va_end(args);
    return n;
}
