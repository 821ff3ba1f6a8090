// tools/noonlit-pim/pim_text.h: what noonlit-pim's object-model and Pimvale code share: texts as
// BSTRs and fixed fields, and interfaces of an item.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "device/base/codepage.h"
#include "device/com/bstr.h"
#include "device/com/com_ref.h"
#include "device/outlook/pimstore.h"

// A BSTR of a UTF-8 text for the call's duration.
class Bstr : public BstrText {
public:
    explicit Bstr(const std::string& utf8) : BstrText(Utf8ToWide(utf8).c_str()) {}
};

// The text of a BSTR the caller owned, which is freed.
inline std::string Take(BSTR text)
{
    std::string out = text ? WideToUtf8(text) : std::string();
    SysFreeString(text);
    return out;
}

// The interface IID of ITEM with an added reference, or nullptr.
template<typename T>
T* As(IDispatch* item, const IID& iid)
{
    T* out = nullptr;
    return SUCCEEDED(item->QueryInterface(iid, reinterpret_cast<void**>(&out))) ? out : nullptr;
}

// The text of a fixed field, up to its terminator or its end.
template<size_t N>
std::string FieldText(const WCHAR (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length])
        ++length;
    return WideToUtf8(std::u16string_view(field, length));
}

// TEXT into a fixed field, cut to its capacity less the terminator.
template<size_t N>
void CopyFieldText(WCHAR (&field)[N], std::u16string_view text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = 0;
}
