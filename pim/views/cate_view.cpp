// pim/views/cate_view.cpp: the category view: its life, its lookups and its writes.
#include "pim/views/cate_view.h"

#include <new>
#include <string>

#include "device/base/wstring.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/db_store.h"
#include "pim/store/owned_slot.h"
#include "pimvale/categories.h"
#include "pimvale/frame.h"

namespace {

// Keeps the category records in one array and serves lookups, insertions and deletions over it.
// Exported calls reach the array through UseCateView, which has the frame run CreateView when the
// view does not exist yet. Insertion, revival and deletion go to the store first and touch the
// array only once the store has agreed, so a refused change leaves memory as it was. Each of them
// then posts a change message to the client window. Callers receive pointers to the view's own
// records, which are good only until the record is freed.
CateView* s_view = nullptr;

// Longest name a category record holds.
constexpr size_t kNameLimit = 63;

void FreeCategories(CateView& view)
{
    // The array holds untyped pointers, so each record is deleted through its real type before
    // RemoveAll drops the slots.
    for (int i = 0; i < view.categories.GetSize(); ++i)
        delete static_cast<_stCateNode*>(view.categories.GetAt(i));
    view.categories.RemoveAll();
}

_stCateNode* At(const CateView& view, int index)
{
    return static_cast<_stCateNode*>(view.categories.GetAt(index));
}

// A node's name, also when its field lacks a terminator.
std::u16string NameOf(const _stCateNode& node)
{
    size_t length = 0;
    while (length < kNameLimit && node.szName[length])
        ++length;
    return std::u16string(node.szName, length);
}

// NAME as a record holds it: at most 63 characters.
std::u16string CutName(const WCHAR* name)
{
    std::u16string out;
    for (size_t i = 0; name[i] && i < kNameLimit; ++i)
        out += name[i];
    return out;
}

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    // lstrcmpiW needs terminated strings, which is why names are first copied out of their fields
    // by NameOf.
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

void NotifyCategoriesChanged()
{
    // Posted rather than sent, so the client handles it after the current call has gone on;
    // without a client window nothing is posted.
    if (HWND client = LibraryClientWindow())
        PostMessageW(client, PVL_MSG_CATE_CHANGED, 0, 0);
}

// Index of the first record named NAME (letter case ignored), or -1.
int FindIgnoringCase(const CateView& view, const std::u16string& name)
{
    for (int i = 0; i < view.categories.GetSize(); ++i)
        if (SameIgnoringCase(NameOf(*At(view, i)), name))
            return i;
    return -1;
}

// Retires the record at INDEX in the store, then frees it.
int DeleteAt(CateView& view, int index)
{
    _stCateNode* node = At(view, index);
    // The store comes first: if it refuses, the record stays in the array and 0 is returned. After
    // success every pointer to this record is dead.
    CkDbStore* store = LibraryStore();
    if (!store || !store->RetireCategory(node->dwId))
        return 0;
    view.categories.RemoveAt(index);
    delete node;
    NotifyCategoriesChanged();
    return 1;
}

} // namespace

void CreateCateView()
{
    CreateOwnedSlot(s_view, [](CateView& view) { LoadCateView(view, ViewLoad::Full); });
}

bool DestroyCateView()
{
    return DestroyOwnedSlot(s_view, FreeCategories);
}

CateView* UseCateView()
{
    return EnsureView(ViewKind::Cate) ? s_view : nullptr;
}

bool LoadCateView(CateView& view, ViewLoad mode)
{
    return LoadViewOnce(view, mode, FreeCategories, [](CateView& v) {
        CkDbStore* store = LibraryStore();
        return store && store->LoadCategories(v.categories);
    });
}

_stCateNode* CateAt(const CateView& view, int index)
{
    return index >= 0 && index < view.categories.GetSize() ? At(view, index) : nullptr;
}

_stCateNode* CateWithBit(const CateView& view, int bitIndex)
{
    for (int i = 0; i < view.categories.GetSize(); ++i)
        if (At(view, i)->nBitIndex == bitIndex)
            return At(view, i);
    return nullptr;
}

_stCateNode* CateNamed(const CateView& view, const WCHAR* name)
{
    for (int i = 0; i < view.categories.GetSize(); ++i)
        if (NameOf(*At(view, i)) == name)
            return At(view, i);
    return nullptr;
}

int CategoryBit(const WCHAR* name)
{
    const CateView* view = UseCateView();
    const _stCateNode* node = view && name ? CateNamed(*view, name) : nullptr;
    return node ? node->nBitIndex : -1;
}

_stCateNode* AddCategory(CateView& view, const WCHAR* name)
{
    // A new bit index must be above every one in the store, so a view that cannot be loaded
    // in full takes no new category.
    if (!LoadCateView(view, ViewLoad::Full))
        return nullptr;
    const std::u16string wanted = CutName(name);
    int32_t largest = 1;
    for (int i = 0; i < view.categories.GetSize(); ++i) {
        _stCateNode* node = At(view, i);
        if (SameIgnoringCase(NameOf(*node), wanted)) {
            if (node->bActive)
                return node;
            // Revived in the store as well, so that the next load keeps it active.
            CkDbStore* store = LibraryStore();
            if (!store || !store->ReviveCategory(node->dwId))
                return nullptr;
            node->bActive = 1;
            NotifyCategoriesChanged();
            return node;
        }
        if (node->nBitIndex > largest)
            largest = node->nBitIndex;
    }

    // A retired category keeps its bit: items may still carry it, and its record still names it.
    CkDbStore* store = LibraryStore();
    if (!store || !store->LargestCategoryBit(largest))
        return nullptr;
    auto* node = new (std::nothrow) _stCateNode{};
    if (!node)
        return nullptr;
    wanted.copy(node->szName, kNameLimit);
    node->nBitIndex = largest + 1;
    node->bActive = 1;
    if (!store->InsertCategory(node)) {
        delete node;
        return nullptr;
    }
    const int before = view.categories.GetSize();
    view.categories.Add(node);
    if (view.categories.GetSize() == before) {
        delete node;    // no memory to hold it; the store has it for the next load
        return nullptr;
    }
    NotifyCategoriesChanged();
    return node;
}

int RetireCategoryNamed(CateView& view, const WCHAR* name)
{
    const int index = FindIgnoringCase(view, CutName(name));
    return index < 0 ? 0 : DeleteAt(view, index);
}

int RetireCategoryNode(CateView& view, const _stCateNode* node)
{
    for (int i = 0; i < view.categories.GetSize(); ++i)
        if (At(view, i) == node)
            return DeleteAt(view, i);
    return 0;
}

int WriteCategoryExt(const _stCateNode* node)
{
    CkDbStore* store = LibraryStore();
    return store && store->WriteCateExt(node) ? 1 : 0;
}

bool CateViewExists()
{
    return s_view != nullptr;
}
