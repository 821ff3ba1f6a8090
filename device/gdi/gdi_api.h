// device/gdi/gdi_api.h: the drawing layer's functions: device contexts, objects, state,
// lines, fills, blits, text, bitmaps, resources, icons and image lists.
#pragma once

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"

// Device contexts.
HDC WINAPI CreateCompatibleDC(HDC hdc);
// Objects selected into the context are not deleted with it; they stay in the object table until
// DeleteObject is called on them.
BOOL WINAPI DeleteDC(HDC hdc);
// A null hdc is accepted. Any other must name a live context, but it does not influence the
// format: the bitmap is 32-bit either way. A zero width or height becomes 1 and a negative one
// fails.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// lpBits is read only when nBitCount is 32. With another depth the call still succeeds, but the
// given pixels are not used.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// usage, hSection and offset are ignored, so a section cannot be backed by a file mapping. On
// failure *ppvBits is left as it was.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset);
// The values are the same for window and memory contexts. An unknown index gives 0, as does a bad
// handle, but only the bad handle sets the last error.
int WINAPI GetDeviceCaps(HDC hdc, int index);

// Objects.
HGDIOBJ WINAPI GetStockObject(int i);
// A width below 1 is raised to 1, and the style is stored as given.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// The description is copied, so the caller's structure may go away after the call.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
// The corners may come in any order; they are sorted into a normal rectangle.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
// A null pv returns the size needed. Otherwise c must be at least that size, since nothing is
// copied in part. Pens, brushes, fonts and bitmaps have a description; other kinds fail.
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv);
DWORD WINAPI GetObjectType(HGDIOBJ h);
// Returns the handle that was selected before, which callers keep to put it back. A region is the
// exception: the result is then a region code and must not be selected back.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// Knows pens, brushes, fonts and bitmaps; another type gives nullptr without setting the last
// error.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
// Not for contexts, icons or image lists, which it refuses. Stock objects report success and stay
// alive.
BOOL WINAPI DeleteObject(HGDIOBJ ho);
COLORREF WINAPI GetSysColor(int nIndex);
// The result is an encoded colour index, not an entry in the object table. It suits calls that
// resolve brushes through BrushColor, while SelectObject and DeleteObject reject it.
HBRUSH WINAPI GetSysColorBrush(int nIndex);
// As a macro this renames every later use of the bare word, including a class member called
// GetObject, in each source that includes this header.
#define GetObject GetObjectW
#define CreateFontIndirect CreateFontIndirectW

// State.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
int WINAPI SaveDC(HDC hdc);
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);

// Lines and shapes. The last point of a line is not drawn.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);

// Blits.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
BOOL WINAPI TransparentImage(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                             HANDLE hSrc, int xSrc, int ySrc, int wSrc, int hSrcHeight, COLORREF transparent);

// Text.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx);
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
#define DrawText DrawTextW
#define ExtTextOut ExtTextOutW
#define TextOut TextOutW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW

// Module resources.
HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
BOOL WINAPI DestroyIcon(HICON hIcon);
BOOL WINAPI GetIconInfo(HICON hIcon, ICONINFO* piconinfo);
#define LoadBitmap LoadBitmapW
#define LoadImage LoadImageW
#define LoadIcon LoadIconW

// Image lists.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
HIMAGELIST WINAPI ImageList_LoadImage(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow,
                                      COLORREF crMask, UINT uType, UINT uFlags);
// Fixes the image type to IMAGE_BITMAP and the load flags to 0; call ImageList_LoadImage directly
// when other flags are needed.
#define ImageList_LoadBitmap(hi, lpbmp, cx, cGrow, crMask) \
    ImageList_LoadImage(hi, lpbmp, cx, cGrow, crMask, IMAGE_BITMAP, 0)
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
int WINAPI ImageList_AddIcon(HIMAGELIST himl, HICON hicon);
BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i);
BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
