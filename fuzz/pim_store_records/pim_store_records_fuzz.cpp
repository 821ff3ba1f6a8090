// Arbitrary bytes as the category-set blob of a record and as a record's UTF-16 text: the set
// never gives more than 32 indices, each within the blob's bits and ascending, and a text never
// fills more than its field.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/ui/message_box.h"
#include "pim/store/record_props.h"

namespace {

int CALLBACK Silent(HWND, LPCWSTR, LPCWSTR, UINT)
{
    return IDOK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetInteractiveMessageBox(Silent);
    std::vector<BYTE> bytes(data, data + size);
    CEBLOB blob{DWORD(bytes.size()), bytes.data()};
    int32_t indices[32] = {};
    const int32_t count = ReadCategorySet(size ? &blob : nullptr, indices);
    if (count < 0 || count > 32)
        std::abort();
    for (int32_t i = 0; i < count; ++i) {
        if (indices[i] < 0 || int64_t(indices[i]) >= int64_t(size) * 8)
            std::abort();
        if (i > 0 && indices[i] <= indices[i - 1])
            std::abort();
    }

    std::vector<WCHAR> text(size / 2 + 1, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = WCHAR(data[i] | (data[i + 1] << 8));
    WCHAR field[65];
    field[64] = u'#';   // a guard past the 64-unit field
    CopyText(field, 64, text.data());
    if (field[64] != u'#')
        std::abort();
    size_t length = 0;
    while (length < 64 && field[length])
        ++length;
    if (length > 63)
        std::abort();
    return 0;
}
