// settings/tunewell/owner_page.cpp: the "개인정보" page: the owner section, with a preview drawn
// as the Today item's owner panel draws it, and two inner tabs for the picture and the text.
#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "item/owner_drawing.h"
#include "settings/tunewell/owner_record.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/shortcut_rules.h"
#include "settings/tunewell/tree_picker.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr int kPictureControls[] = {IDC_NO_PICTURE, IDC_PICTURE_LABEL, IDC_PICTURE_PATH, IDC_PICTURE_PICK,
                                    IDC_PICTURE_SIZE, IDC_PICTURE_LEFT, IDC_PICTURE_RIGHT, IDC_SIZE_LABEL,
                                    IDC_PLACE_LABEL, IDC_FRAME, IDC_FRAME_COLOR};
constexpr int kTextControls[] = {IDC_OWNER_TEXT, IDC_OWNER_FROM_DEVICE, IDC_OWNER_DETAILS, IDC_OWNER_CLEAR};
// Disabled while "이미지 사용 안함" is ticked.
constexpr int kPictureChoices[] = {IDC_PICTURE_PATH, IDC_PICTURE_PICK, IDC_PICTURE_SIZE, IDC_PICTURE_LEFT,
                                   IDC_PICTURE_RIGHT, IDC_FRAME, IDC_FRAME_COLOR};
constexpr std::u16string_view kSizeTexts[] = {u"100%", u"90%", u"80%", u"70%", u"60%",
                                              u"50%",  u"40%", u"30%", u"20%"};
constexpr COLORREF kPreviewFill = 0xCCFFFF;
constexpr int kPreviewWidth = 236;
constexpr int kSizeTextChars = 16;
constexpr DWORD kOwnerValueBytes = 768;

struct OwnerPage {
    EnvOwner owner {};
    OwnerPicture picture;
    OwnerLayout layout;
};

OwnerSection SectionOf(const EnvOwner& owner)
{
    OwnerSection s;
    s.noPicture = owner.bNoPicture != 0;
    s.sizePercent = EffectivePictureSize(owner.nPictureSize);
    s.frame = owner.bFrame != 0;
    s.frameColor = COLORREF(owner.crFrame);
    s.pictureLeft = owner.bPictureLeft != 0;
    s.text = FieldText(owner.szText);
    return s;
}

void LayOut(HWND hdlg, OwnerPage& page)
{
    HDC hdc = GetDC(hdlg);
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hdlg, WM_GETFONT, 0, 0)));
    page.layout = LayOutOwner(hdc, SectionOf(page.owner), page.picture);
    SelectObject(hdc, old);
    ReleaseDC(hdlg, hdc);
}

void Repaint(HWND hdlg)
{
    RECT preview {0, 0, 240, kOwnerMaxHeight + 1};
    InvalidateRect(hdlg, &preview, TRUE);
}

// Loads the picture at the stored path: an over-large file is refused with the message and the
// current picture stays; a missing file changes nothing; an undecodable one shows no picture.
void LoadPicture(HWND hdlg, OwnerPage& page)
{
    OwnerPicture loaded;
    switch (LoadOwnerPicture(page.owner.szPicture, loaded)) {
    case PictureLoad::Loaded:
        ReleaseOwnerPicture(page.picture);
        page.picture = loaded;
        break;
    case PictureLoad::Undecodable:
        ReleaseOwnerPicture(page.picture);
        break;
    case PictureLoad::TooLarge:
        MessageBoxW(hdlg, kOwnerTooLargeText, kOwnerTooLargeTitle, MB_OK | MB_ICONEXCLAMATION);
        break;
    case PictureLoad::NoFile:
        break;
    }
}

void EnablePictureChoices(HWND hdlg, bool enable)
{
    for (int id : kPictureChoices)
        EnableWindow(GetDlgItem(hdlg, id), enable);
}

void ShiftLeft(HWND hdlg, std::span<const int> ids, int by)
{
    for (int id : ids) {
        HWND control = GetDlgItem(hdlg, id);
        RECT rc {};
        if (!control || !GetWindowRect(control, &rc))
            continue;
        POINT corner {rc.left, rc.top};
        ScreenToClient(hdlg, &corner);
        SetWindowPos(control, nullptr, corner.x - by, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ShowGroup(HWND hdlg, std::span<const int> ids, bool show)
{
    for (int id : ids)
        ShowWindow(GetDlgItem(hdlg, id), show ? SW_SHOW : SW_HIDE);
}

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    auto page = std::make_unique<OwnerPage>();
    page->owner = DefaultOwner();
    Program().settings.ReadOwner(page->owner);   // a short section reads as its defaults
    if (page->owner.szPicture[0])
        LoadPicture(hdlg, *page);
    OwnerPage& p = *AttachPageState(hdlg, std::move(page));
    LayOut(hdlg, p);
    HWND tabs = GetDlgItem(hdlg, IDC_OWNER_TABS);
    for (const char16_t* text : {u"이미지설정", u"텍스트설정"}) {
        std::u16string t(text);
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = t.data();
        SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
    }
    for (std::u16string_view text : kSizeTexts) {
        const std::u16string t(text);
        SendDlgItemMessageW(hdlg, IDC_PICTURE_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    p.owner.nPictureSize = EffectivePictureSize(p.owner.nPictureSize);
    const std::string size = std::to_string(p.owner.nPictureSize) + "%";
    const std::u16string sizeText(size.begin(), size.end());
    SendDlgItemMessageW(hdlg, IDC_PICTURE_SIZE, CB_SELECTSTRING, WPARAM(-1),
                        reinterpret_cast<LPARAM>(sizeText.c_str()));
    if (p.owner.bNoPicture) {
        CheckDlgButton(hdlg, IDC_NO_PICTURE, BST_CHECKED);
        EnablePictureChoices(hdlg, false);
    }
    CheckDlgButton(hdlg, IDC_FRAME, p.owner.bFrame ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(hdlg, IDC_PICTURE_LEFT, IDC_PICTURE_RIGHT, p.owner.bPictureLeft ? IDC_PICTURE_LEFT : IDC_PICTURE_RIGHT);
    SetDlgItemTextW(hdlg, IDC_PICTURE_PATH, p.owner.szPicture);
    SetDlgItemTextW(hdlg, IDC_OWNER_TEXT, p.owner.szText);
    ShiftLeft(hdlg, kPictureControls, OWNER_PICTURE_SHIFT);
    ShiftLeft(hdlg, kTextControls, OWNER_TEXT_SHIFT);
    LayOut(hdlg, p);
    return TRUE;
}

void PickPicture(HWND hdlg, OwnerPage& page)
{
    std::u16string chosen;
    if (RunTreePicker(PickerKind::Picture, hdlg, chosen) != 1)
        return;
    chosen = LowerCase(chosen);
    if (chosen.empty()) {
        // "지정안함": no picture, as the user asked.
        SetDlgItemTextW(hdlg, IDC_PICTURE_PATH, u"");
        page.owner.szPicture[0] = 0;
        ReleaseOwnerPicture(page.picture);
    } else if (chosen.find(u".jpg") != std::u16string::npos || chosen.find(u".gif") != std::u16string::npos ||
               chosen.find(u".bmp") != std::u16string::npos) {
        SetDlgItemTextW(hdlg, IDC_PICTURE_PATH, chosen.c_str());
        CopyFieldText(page.owner.szPicture, chosen);
        LoadPicture(hdlg, page);
    } else {
        SetDlgItemTextW(hdlg, IDC_PICTURE_PATH, u"");
        MessageBoxW(hdlg, u"이미지는 BMP, GIF, JPG 형식만 가능합니다", u"이미지 형식", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    LayOut(hdlg, page);
    Repaint(hdlg);
}

void ChooseFrameColor(HWND hdlg, OwnerPage& page)
{
    HMODULE commdlg = LoadLibraryW(u"COMMDLG.DLL");
    if (!commdlg)
        return;
    if (auto choose = reinterpret_cast<PFNCHOOSECOLOR>(GetProcAddress(commdlg, u"ChooseColor"))) {
        COLORREF custom[16] = {};
        CHOOSECOLORW cc {};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = hdlg;
        cc.rgbResult = COLORREF(page.owner.crFrame);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
        if (choose(&cc))
            page.owner.crFrame = int32_t(cc.rgbResult);
        InvalidateRect(GetDlgItem(hdlg, IDC_FRAME_COLOR), nullptr, TRUE);
        Repaint(hdlg);
    }
    FreeLibrary(commdlg);
}

void TakeDeviceOwner(HWND hdlg, OwnerPage& page)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Owner", 0, nullptr, 0, KEY_READ, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    std::vector<uint8_t> record(kOwnerValueBytes, 0);
    DWORD size = kOwnerValueBytes;
    const LONG rc = RegQueryValueExW(key, u"Owner", nullptr, nullptr, record.data(), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return;                              // a missing or over-long value changes nothing
    record.resize(size);
    const std::u16string text = OwnerTextOfRecord(record);
    CopyFieldText(page.owner.szText, text);
    SetDlgItemTextW(hdlg, IDC_OWNER_TEXT, page.owner.szText);
    LayOut(hdlg, page);
    Repaint(hdlg);
}

void StartOwnerDetails()
{
    WCHAR args[] = u"cplmain.cpl,2";
    PROCESS_INFORMATION pi {};
    if (CreateProcessW(u"\\Windows\\ctlpnl.exe", args, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void TakeSize(HWND hdlg, OwnerPage& page)
{
    const LRESULT index = SendDlgItemMessageW(hdlg, IDC_PICTURE_SIZE, CB_GETCURSEL, 0, 0);
    WCHAR text[kSizeTextChars + 8] = {};
    if (index == CB_ERR || SendDlgItemMessageW(hdlg, IDC_PICTURE_SIZE, CB_GETLBTEXTLEN, WPARAM(index), 0) > kSizeTextChars)
        return;
    SendDlgItemMessageW(hdlg, IDC_PICTURE_SIZE, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    int size = 0;
    for (const WCHAR* c = text; *c >= u'0' && *c <= u'9'; ++c)
        size = size * 10 + (*c - u'0');
    if (size > 10 && size <= 100 && size != page.owner.nPictureSize) {
        page.owner.nPictureSize = size;
        LayOut(hdlg, page);
        Repaint(hdlg);
    }
}

void TakeOwnerText(HWND hdlg, OwnerPage& page)
{
    GetDlgItemTextW(hdlg, IDC_OWNER_TEXT, page.owner.szText, kEnvOwnerTextChars);
    LayOut(hdlg, page);
    Repaint(hdlg);
}

void RaiseInputPanel(bool up)
{
    SIPINFO info {};
    info.cbSize = sizeof info;
    if (!SipGetInfo(&info))
        return;
    const bool isUp = (info.fdwFlags & SIPF_ON) != 0;
    if (up != isUp)
        SipShowIM(up ? SIPF_ON : SIPF_OFF);
}

BOOL OnCommand(HWND hdlg, int id, int code)
{
    OwnerPage* page = PageStateOf<OwnerPage>(hdlg);
    if (!page)
        return FALSE;
    OwnerPage& p = *page;
    switch (id) {
    case IDC_PICTURE_PICK:
        PickPicture(hdlg, p);
        return TRUE;
    case IDC_PICTURE_SIZE:
        if (code == CBN_SELCHANGE)
            TakeSize(hdlg, p);
        return TRUE;
    case IDC_NO_PICTURE:
        p.owner.bNoPicture = IsDlgButtonChecked(hdlg, IDC_NO_PICTURE) == BST_CHECKED;
        EnablePictureChoices(hdlg, !p.owner.bNoPicture);
        LayOut(hdlg, p);
        Repaint(hdlg);
        return TRUE;
    case IDC_PICTURE_LEFT:
    case IDC_PICTURE_RIGHT:
        if (p.owner.bPictureLeft != (id == IDC_PICTURE_LEFT ? 1 : 0)) {
            p.owner.bPictureLeft = id == IDC_PICTURE_LEFT ? 1 : 0;
            LayOut(hdlg, p);
            Repaint(hdlg);
        }
        return TRUE;
    case IDC_FRAME:
        p.owner.bFrame = IsDlgButtonChecked(hdlg, IDC_FRAME) == BST_CHECKED;
        Repaint(hdlg);
        return TRUE;
    case IDC_FRAME_COLOR:       ChooseFrameColor(hdlg, p); return TRUE;
    case IDC_OWNER_FROM_DEVICE: TakeDeviceOwner(hdlg, p); return TRUE;
    case IDC_OWNER_DETAILS:     StartOwnerDetails(); return TRUE;
    case IDC_OWNER_CLEAR:
        SetDlgItemTextW(hdlg, IDC_OWNER_TEXT, u"");   // its change empties the owner text
        p.owner.szText[0] = 0;
        LayOut(hdlg, p);
        Repaint(hdlg);
        return TRUE;
    case IDC_OWNER_TEXT:
        if (code == EN_CHANGE)
            TakeOwnerText(hdlg, p);
        else if (code == EN_SETFOCUS || code == EN_KILLFOCUS)
            RaiseInputPanel(code == EN_SETFOCUS);
        return TRUE;
    case IDOK:
        // A failed write keeps the file's old section; the page closes all the same.
        (void)Program().settings.WriteOwner(p.owner);
        return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

void PaintPreview(HWND hdlg)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(hdlg, &ps);
    if (OwnerPage* p = PageStateOf<OwnerPage>(hdlg)) {
        const int height = p->layout.height;
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH fill = CreateSolidBrush(kPreviewFill);
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        HGDIOBJ oldBrush = SelectObject(hdc, fill);
        Rectangle(hdc, 0, 0, kPreviewWidth, height);
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
        DeleteObject(fill);
        DeleteObject(pen);
        const int saved = SaveDC(hdc);
        IntersectClipRect(hdc, 1, 1, kPreviewWidth - 1, height - 1);
        SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hdlg, WM_GETFONT, 0, 0)));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0, 0, 0));
        RECT client {};
        GetClientRect(hdlg, &client);
        DrawOwner(hdc, client.right, SectionOf(p->owner), p->picture, p->layout);
        RestoreDC(hdc, saved);
    }
    EndPaint(hdlg, &ps);
}

// The "▣" button in the frame colour.
BOOL OnDrawItem(HWND hdlg, const DRAWITEMSTRUCT* item)
{
    OwnerPage* p = PageStateOf<OwnerPage>(hdlg);
    if (!p || !item || item->CtlID != IDC_FRAME_COLOR)
        return FALSE;
    RECT rc = item->rcItem;
    HGDIOBJ oldBrush = SelectObject(item->hDC, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(item->hDC, GetStockObject(BLACK_PEN));
    Rectangle(item->hDC, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(item->hDC, oldPen);
    SelectObject(item->hDC, oldBrush);
    if (item->itemState & ODS_SELECTED) {
        rc.left += 1;
        rc.top += 1;
    }
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, (item->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : COLORREF(p->owner.crFrame));
    DrawTextW(item->hDC, u"▣", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return TRUE;
}

void OnInnerTab(HWND hdlg)
{
    const bool text = SendDlgItemMessageW(hdlg, IDC_OWNER_TABS, TCM_GETCURSEL, 0, 0) == 1;
    ShowGroup(hdlg, kPictureControls, !text);
    ShowGroup(hdlg, kTextControls, text);
}

BOOL OnNotify(HWND hdlg, const NMHDR* nm)
{
    if (nm && nm->idFrom == IDC_OWNER_TABS && nm->code == TCN_SELCHANGE)
        OnInnerTab(hdlg);
    return FALSE;
}

void OnDestroy(HWND hdlg)
{
    if (std::unique_ptr<OwnerPage> page = DetachPageState<OwnerPage>(hdlg))
        ReleaseOwnerPicture(page->picture);
}

} // namespace

INT_PTR CALLBACK OwnerPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:     return OnNotify(hdlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:   return OnDrawItem(hdlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_PAINT:      PaintPreview(hdlg); return TRUE;
    case WM_DESTROY:    OnDestroy(hdlg); return FALSE;
    }
    return FALSE;
}
