// pim/exports/categories_exports.cpp: the exports of pimvale/categories.h.
#include "pim/views/cate_view.h"
#include "pimvale/categories.h"

// Answers category lookups and edits through the category view, which nearly every call fetches
// anew with UseCateView. Without a view lookups give null and sizes or results give 0. Only the
// name-to-bit lookup goes straight to CategoryBit.
int PVL_CATE_GetSize()
{
    CateView* view = UseCateView();
    return view ? view->categories.GetSize() : 0;
}

_stCateNode* PVL_CATE_GetAt(int index)
{
    CateView* view = UseCateView();
    return view ? CateAt(*view, index) : nullptr;
}

// The argument is a category's bit, not its place in the list that PVL_CATE_GetAt takes. The text
// belongs to the node.
const WCHAR* PVL_CATE_GetName(int bitIndex)
{
    CateView* view = UseCateView();
    const _stCateNode* node = view ? CateWithBit(*view, bitIndex) : nullptr;
    return node ? node->szName : nullptr;
}

_stCateNode* PVL_CATE_GetCate(const WCHAR* name)
{
    CateView* view = UseCateView();
    return view && name ? CateNamed(*view, name) : nullptr;
}

int PVL_CATE_GetCateID(const WCHAR* name)
{
    return CategoryBit(name);
}

int PVL_CATE_GetInfo(int mode)
{
    CateView* view = UseCateView();
    return view && LoadCateView(*view, mode == 1 ? ViewLoad::Idle : ViewLoad::Full) ? 1 : 0;
}

// A null or empty name adds nothing and gives null.
_stCateNode* PVL_CATE_Insert(const WCHAR* name)
{
    CateView* view = UseCateView();
    return view && name && name[0] ? AddCategory(*view, name) : nullptr;
}

int PVL_CATE_Delete(const WCHAR* name)
{
    CateView* view = UseCateView();
    return view && name ? RetireCategoryNamed(*view, name) : 0;
}

int PVL_CATE_Delete(_stCateNode* node)
{
    CateView* view = UseCateView();
    return view && node ? RetireCategoryNode(*view, node) : 0;
}

int PVL_CATE_Modify(_stCateNode* node)
{
    // The view is needed only to exist: without one the write is skipped.
    return UseCateView() && WriteCategoryExt(node) ? 1 : 0;
}
