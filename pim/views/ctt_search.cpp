// pim/views/ctt_search.cpp: the contact search and the shortcut-number lookups, over the
// contact view.
#include <new>
#include <string_view>

#include "device/base/wstring.h"
#include "pim/frame/library.h"
#include "pim/views/ctt_view.h"
#include "pimvale/categories.h"
#include "pimvale/contacts.h"

namespace {

// Answers contact queries by walking the contact view from first to last. A search turns its text
// once into a category index, an initial consonant range and a shortcut number, then tests every
// contact against the flagged fields. Shortcut lookups scan the three number slots of each
// contact, in the order mobile, home, business. Search results are the view's own records, while
// the shortcut list holds entries allocated here that PVL_SHORTCUT_CleanShortcutList must free.
// Both list builders insist on an empty list.
constexpr int kLowestShortcut = 1;
constexpr int kHighestShortcut = 999;

bool IsShortcut(int number)
{
    return number >= kLowestShortcut && number <= kHighestShortcut;
}

// A node's text field, up to its terminator or its end.
template <int N>
std::u16string_view FieldOf(const WCHAR (&field)[N])
{
    size_t length = 0;
    // The length test comes first, so a field filled to its last element is never read past its
    // end.
    while (length < size_t(N) && field[length])
        ++length;
    return std::u16string_view(field, length);
}

template <int N>
bool Contains(const WCHAR (&field)[N], std::u16string_view text)
{
    // The match is exact by code unit, letter case included. Empty text would match every field,
    // but the search turns it away beforehand.
    return FieldOf(field).find(text) != std::u16string_view::npos;
}

// The syllable range of a Hangul initial consonant: a name begins with it when its first
// character lies in [first, last]. Tense consonants fall under their plain ones.
struct Initial {
    char16_t consonant;
    char16_t first;
    char16_t last;
};

// The ranges join without gaps from U+AC00 to U+D7A3. A plain consonant with a tense partner spans
// both: U+AE4C, which begins with the tense form of the first row, still lies below U+B097. The
// tense consonants have no row, so typing one finds only names that contain it literally.
constexpr Initial kInitials[] = {
    {u'\u3131', u'\uAC00', u'\uB097'},  // ㄱ 가
    {u'\u3134', u'\uB098', u'\uB2E3'},  // ㄴ 나
    {u'\u3137', u'\uB2E4', u'\uB77B'},  // ㄷ 다
    {u'\u3139', u'\uB77C', u'\uB9C7'},  // ㄹ 라
    {u'\u3141', u'\uB9C8', u'\uBC13'},  // ㅁ 마
    {u'\u3142', u'\uBC14', u'\uC0AB'},  // ㅂ 바
    {u'\u3145', u'\uC0AC', u'\uC543'},  // ㅅ 사
    {u'\u3147', u'\uC544', u'\uC78F'},  // ㅇ 아
    {u'\u3148', u'\uC790', u'\uCC27'},  // ㅈ 자
    {u'\u314A', u'\uCC28', u'\uCE73'},  // ㅊ 차
    {u'\u314B', u'\uCE74', u'\uD0BF'},  // ㅋ 카
    {u'\u314C', u'\uD0C0', u'\uD30B'},  // ㅌ 타
    {u'\u314D', u'\uD30C', u'\uD557'},  // ㅍ 파
    {u'\u314E', u'\uD558', u'\uD7A3'},  // ㅎ 하 .. 힣
};

// The range of TEXT when it is a single initial consonant, else null.
const Initial* InitialOf(std::u16string_view text)
{
    if (text.size() != 1)
        return nullptr;
    for (const Initial& initial : kInitials)
        if (initial.consonant == text[0])
            return &initial;
    return nullptr;
}

// TEXT as a shortcut number: all decimal digits with a value of 1 .. 999; else 0.
int ShortcutOfText(std::u16string_view text)
{
    int number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c - u'0');
        // Checking after each digit also keeps the value from overflowing on long input. "012"
        // gives 12, "1000" gives 0 at its fourth digit, and "0" fails the final range test.
        if (number > kHighestShortcut)
            return 0;
    }
    return IsShortcut(number) ? number : 0;
}

bool NameMatches(const _stCttNode& node, std::u16string_view text, const Initial* initial)
{
    if (Contains(node.szDisplayName, text))
        return true;
    const char16_t first = node.szDisplayName[0];
    // An empty name has 0 as its first character, which is below every range and so never matches.
    return initial && first >= initial->first && first <= initial->last;
}

bool InCategory(const _stCttNode& node, int bitIndex)
{
    // Clamping the stored count to 0..32 bounds the loop whatever the record says: -1 reads
    // nothing and 40 reads 32 entries.
    const int count = node.nCateCount < 0 ? 0 : node.nCateCount > 32 ? 32 : node.nCateCount;
    for (int i = 0; i < count; ++i)
        if (node.nCategories[i] == bitIndex)
            return true;
    return false;
}

bool FieldMatches(const _stCttNode& node, DWORD flags, std::u16string_view text, int shortcut)
{
    struct TextField {
        DWORD flag;
        // A reference to the whole array avoids copying and lets Contains deduce the field's size.
        const WCHAR (&field)[64];
    };
    const TextField fields[] = {
        {PVL_CTT_SEARCH_COMPANY, node.szCompany},
        {PVL_CTT_SEARCH_BUSINESS, node.szBusinessPhone},
        {PVL_CTT_SEARCH_HOME, node.szHomePhone},
        {PVL_CTT_SEARCH_MOBILE, node.szMobilePhone},
        {PVL_CTT_SEARCH_PAGER, node.szPager},
        {PVL_CTT_SEARCH_CAR, node.szCarPhone},
        {PVL_CTT_SEARCH_FAX, node.szBusinessFax},
        {PVL_CTT_SEARCH_EMAIL, node.szEmail},
    };
    for (const TextField& f : fields)
        if ((flags & f.flag) && Contains(f.field, text))
            return true;
    // Shortcuts: mobile, home, business.
    const DWORD shortcutFlags[3] = {PVL_CTT_SEARCH_MOBILE_SC, PVL_CTT_SEARCH_HOME_SC,
                                    PVL_CTT_SEARCH_BUSINESS_SC};
    // Text that is no shortcut number arrives as 0, and 0 also marks an unused slot, so the test
    // for a nonzero shortcut keeps such text from matching contacts without shortcuts.
    for (int i = 0; i < 3; ++i)
        if ((flags & shortcutFlags[i]) && shortcut && node.nShortcuts[i] == shortcut)
            return true;
    // Digit fields must equal the whole text, unlike the substring tests above.
    if (flags & PVL_CTT_SEARCH_DIGITS)
        return text == FieldOf(node.szBusinessDigits) || text == FieldOf(node.szHomeDigits) ||
               text == FieldOf(node.szMobileDigits);
    return false;
}

// The number text shortcut slot SLOT (0 mobile, 1 home, 2 business) of NODE stands for.
const WCHAR* PhoneOfSlot(const _stCttNode& node, int slot)
{
    return slot == 0 ? node.szMobilePhone : slot == 1 ? node.szHomePhone : node.szBusinessPhone;
}

// The first contact slot (view order; mobile, home, business) using NUMBER; false for none.
bool FindShortcut(const CttView& view, int number, const _stCttNode*& node, int& slot)
{
    for (int i = 0; i < view.contacts.GetSize(); ++i) {
        for (int s = 0; s < 3; ++s) {
            if (CttNodeAt(view, i)->nShortcuts[s] == number) {
                node = CttNodeAt(view, i);
                slot = s;
                return true;
            }
        }
    }
    return false;
}

// The view, read in full when it is not loaded (a failed load leaves what it got).
CttView* LoadedCttView()
{
    CttView* view = UseCttView();
    if (view)
        LoadCttView(*view, ViewLoad::Full);
    return view;
}

} // namespace

int SearchContacts(DWORD flags, const WCHAR* text, CkPtrList& list)
{
    if (flags == 0)
        return 1;
    CttView* view = LoadedCttView();
    if (!view)
        return 1;
    const std::u16string_view wanted(text);
    const int bitIndex = (flags & PVL_CTT_SEARCH_CATEGORY) ? CategoryBit(text) : -1;
    const Initial* initial = InitialOf(wanted);
    const int shortcut = ShortcutOfText(wanted);
    for (int i = 0; i < view->contacts.GetSize(); ++i) {
        _stCttNode* node = CttNodeAt(*view, i);
        const bool match =
            ((flags & PVL_CTT_SEARCH_NAME) && NameMatches(*node, wanted, initial)) ||
            ((flags & PVL_CTT_SEARCH_CATEGORY) && bitIndex != -1 && InCategory(*node, bitIndex)) ||
            FieldMatches(*node, flags, wanted, shortcut);
        if (match)
            list.AddTail(node);
    }
    return 1;
}

const WCHAR* ShortcutPhone(int number)
{
    CttView* view = LoadedCttView();
    const _stCttNode* node = nullptr;
    int slot = 0;
    if (!view || !IsShortcut(number) || !FindShortcut(*view, number, node, slot))
        return nullptr;
    return PhoneOfSlot(*node, slot);
}

int ShortcutInUse(int number)
{
    CttView* view = LoadedCttView();
    const _stCttNode* node = nullptr;
    int slot = 0;
    return view && IsShortcut(number) && FindShortcut(*view, number, node, slot) ? 1 : 0;
}

int BoundShortcutNumber(int used, int lowest)
{
    CttView* view = LoadedCttView();
    if (!view)
        return 0;
    int result = 0;
    if (used) {
        for (int i = 0; i < view->contacts.GetSize(); ++i) {
            for (int number : CttNodeAt(*view, i)->nShortcuts) {
                if (number == 0)
                    continue;
                if (result == 0 || (lowest ? number < result : number > result))
                    result = number;
            }
        }
    } else {
        const _stCttNode* node = nullptr;
        int slot = 0;
        for (int k = 0; k < kHighestShortcut && result == 0; ++k) {
            const int number = lowest ? kLowestShortcut + k : kHighestShortcut - k;
            if (!FindShortcut(*view, number, node, slot))
                result = number;
        }
    }
    return IsShortcut(result) ? result : 0;
}

int ListShortcuts(CkPtrList& list)
{
    CttView* view = LoadedCttView();
    if (!view)
        return 1;
    for (int i = 0; i < view->contacts.GetSize(); ++i) {
        _stCttNode* node = CttNodeAt(*view, i);
        for (int slot = 0; slot < 3; ++slot) {
            const int number = node->nShortcuts[slot];
            if (number == 0)
                continue;
            auto* entry = new (std::nothrow) ShortcutEntry{number, PhoneOfSlot(*node, slot), node};
            void* pos = list.GetHeadPosition();
            while (pos && static_cast<ShortcutEntry*>(list.GetAt(pos))->nNumber <= number)
                list.GetNext(pos);
            if (!entry || !(pos ? list.InsertBefore(pos, entry) : list.AddTail(entry))) {
                delete entry;
                FreeShortcutList(list);
                return 0;
            }
        }
    }
    return 1;
}

int FreeShortcutList(CkPtrList& list)
{
    while (!list.IsEmpty())
        delete static_cast<ShortcutEntry*>(list.RemoveHead());
    return 1;
}
