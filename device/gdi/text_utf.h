// device/gdi/text_utf.h: code points of UTF-16 text, for measuring and drawing it.
#pragma once

#include <cstddef>
#include <string_view>

// The code point at I (a lone surrogate stands for itself); I moves past it.
inline char32_t NextCodePoint(std::u16string_view text, size_t& i)
{
    char32_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}
