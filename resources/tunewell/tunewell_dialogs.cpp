// resources/tunewell/tunewell_dialogs.cpp: the settings program's dialog templates, in pixels of
// the 240 x 320 screen: the main dialog 500 (full screen below the title bar, the tab control
// filling it, tabs at the bottom), the pages 501 to 507 (child dialogs, 240 x 245) and the two
// tree pickers.
#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"

namespace {

constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
constexpr DWORD kGroup = BS_GROUPBOX;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

const DialogItemTemplate kMainItems[] = {
    {WC_TABCONTROLW, u"", IDC_MAIN_TAB, TCS_BOTTOM | WS_TABSTOP, 0, 0, 0, 240, 268},
};

const DialogItemTemplate kScheduleItems[] = {
    {u"BUTTON", u"머릿말 표시", -1, kGroup, 0, 4, 2, 232, 88},
    {u"BUTTON", u"날짜표시", IDC_SHOW_DATE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 12, 20, 76, 18},
    {u"BUTTON", u"(음력포함)", IDC_SHOW_LUNAR, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 92, 20, 100, 18},
    {u"BUTTON", u"로고표시", IDC_SHOW_LOGO, BS_AUTORADIOBUTTON, 0, 12, 40, 76, 18},
    {u"STATIC", u"▶ 선택시 이동", -1, SS_LEFT | WS_GROUP, 0, 12, 66, 84, 16},
    {u"COMBOBOX", u"", IDC_TAP_TARGET, kDropList, 0, 100, 62, 128, 120},
    {u"STATIC", u"기념일 보기 :", -1, SS_LEFT, 0, 8, 102, 88, 16},
    {u"COMBOBOX", u"", IDC_ANNI_RANGE, kDropList, 0, 100, 98, 136, 100},
    {u"STATIC", u"일정 보기 :", -1, SS_LEFT, 0, 8, 130, 88, 16},
    {u"COMBOBOX", u"", IDC_APT_RANGE, kDropList, 0, 100, 126, 136, 110},
    {u"BUTTON", u"작업 내용 표시", IDC_SHOW_TASKS, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 8, 156, 150, 18},
    {u"STATIC", u"글자크기 :", -1, SS_LEFT, 0, 8, 186, 88, 16},
    {u"COMBOBOX", u"", IDC_FONT_SIZE, kDropList, 0, 100, 182, 80, 80},
};

const DialogItemTemplate kCommonItems[] = {
    {u"BUTTON", u"항목 설정", -1, kGroup, 0, 4, 2, 232, 132},
    {u"BUTTON", u"설정 백업/복원(.bak)", -1, kGroup, 0, 4, 142, 232, 70},
    {WC_LISTVIEWW, u"", IDC_ITEM_LIST,
     LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     0, 12, 20, 168, 106},
    {u"BUTTON", u"▲", IDC_ITEM_UP, kPush, 0, 190, 30, 36, 30},
    {u"BUTTON", u"▼", IDC_ITEM_DOWN, kPush, 0, 190, 82, 36, 30},
    {u"STATIC", u"#102", -1, SS_ICON, 0, 14, 164, 32, 32},
    {u"BUTTON", u"가져오기", IDC_RESTORE, kPush, 0, 56, 168, 80, 26},
    {u"BUTTON", u"내보내기", IDC_BACKUP, kPush, 0, 146, 168, 80, 26},
};

const DialogItemTemplate kWeatherItems[] = {
    {u"STATIC", u"지역선택 :", -1, SS_LEFT, 0, 8, 18, 96, 16},
    {u"COMBOBOX", u"", IDC_REGION, kDropList, 0, 108, 14, 120, 180},
    {u"STATIC", u"자동업데이트 :", -1, SS_LEFT, 0, 8, 50, 96, 16},
    {u"COMBOBOX", u"", IDC_PERIOD, kDropList, 0, 108, 46, 120, 90},
};

// The picture controls lie OWNER_PICTURE_SHIFT and the text controls OWNER_TEXT_SHIFT pixels
// right of their place; the page moves them left.
constexpr int P = OWNER_PICTURE_SHIFT;
constexpr int T = OWNER_TEXT_SHIFT;

const DialogItemTemplate kOwnerItems[] = {
    {WC_TABCONTROLW, u"", IDC_OWNER_TABS, WS_TABSTOP, 0, 2, 104, 236, 22},
    {u"BUTTON", u"이미지 사용 안함", IDC_NO_PICTURE, BS_AUTOCHECKBOX | WS_TABSTOP, 0, P + 8, 130, 150, 18},
    {u"STATIC", u"파일:", IDC_PICTURE_LABEL, SS_LEFT, 0, P + 8, 156, 32, 16},
    {u"EDIT", u"", IDC_PICTURE_PATH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, P + 42, 153, 154, 20},
    {u"BUTTON", u"...", IDC_PICTURE_PICK, kPush, 0, P + 200, 153, 32, 20},
    {u"STATIC", u"크기:", IDC_SIZE_LABEL, SS_LEFT, 0, P + 8, 184, 32, 16},
    {u"COMBOBOX", u"", IDC_PICTURE_SIZE, kDropList, 0, P + 42, 180, 64, 130},
    {u"BUTTON", u"테두리", IDC_FRAME, BS_AUTOCHECKBOX | WS_TABSTOP, 0, P + 116, 182, 64, 18},
    {u"BUTTON", u"▣", IDC_FRAME_COLOR, BS_OWNERDRAW | WS_TABSTOP, 0, P + 184, 179, 26, 22},
    {u"STATIC", u"위치:", IDC_PLACE_LABEL, SS_LEFT, 0, P + 8, 212, 32, 16},
    {u"BUTTON", u"좌측", IDC_PICTURE_LEFT, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, P + 42, 210, 56, 18},
    {u"BUTTON", u"우측", IDC_PICTURE_RIGHT, BS_AUTORADIOBUTTON, 0, P + 104, 210, 56, 18},
    {u"EDIT", u"", IDC_OWNER_TEXT, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP,
     0, T + 8, 130, 224, 78, true},
    {u"BUTTON", u"사용자정보 반영", IDC_OWNER_FROM_DEVICE, kPush, 0, T + 8, 214, 100, 24, true},
    {u"BUTTON", u"정보수정", IDC_OWNER_DETAILS, kPush, 0, T + 112, 214, 58, 24, true},
    {u"BUTTON", u"초기화", IDC_OWNER_CLEAR, kPush, 0, T + 174, 214, 58, 24, true},
};

const DialogItemTemplate kShortcutItems[] = {
    {u"BUTTON", u"추가", -1, kGroup, 0, 4, 102, 232, 108},
    {u"BUTTON", u"큰아이콘", IDC_LARGE_ICONS, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 6, 46, 74, 18},
    {u"BUTTON", u"작은아이콘", IDC_SMALL_ICONS, BS_AUTORADIOBUTTON, 0, 80, 46, 82, 18},
    {u"BUTTON", u"두줄표시", IDC_TWO_ROWS, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0, 164, 46, 74, 18},
    {u"BUTTON", u"◀", IDC_SHORTCUT_LEFT, kPush, 0, 6, 70, 40, 24},
    {u"BUTTON", u"▶", IDC_SHORTCUT_RIGHT, kPush, 0, 50, 70, 40, 24},
    {u"BUTTON", u"삭제", IDC_SHORTCUT_DELETE, kPush, 0, 176, 70, 58, 24},
    {u"STATIC", u"위치 :", -1, SS_LEFT, 0, 12, 122, 38, 16},
    {u"EDIT", u"", IDC_SHORTCUT_TARGET, ES_READONLY | ES_AUTOHSCROLL, 0, 52, 122, 178, 16},
    {u"COMBOBOX", u"", IDC_PROGRAM_LIST, kDropList, 0, 12, 144, 218, 110},
    {u"BUTTON", u"사용자 지정", IDC_SHORTCUT_PICK, kPush, 0, 12, 176, 100, 26},
    {u"BUTTON", u"추가", IDC_SHORTCUT_ADD, kPush, 0, 150, 176, 80, 26},
};

const DialogItemTemplate kPictureSelItems[] = {
    {WC_TREEVIEWW, u"", IDC_PICKER_TREE, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,
     0, 0, 0, 240, 236},
    {u"BUTTON", u"확인", IDOK, kPush, 0, 4, 240, 72, 24},
    {u"BUTTON", u"지정안함", IDC_PICKER_NONE, kPush, 0, 84, 240, 72, 24},
    {u"BUTTON", u"취소", IDCANCEL, kPush, 0, 164, 240, 72, 24},
};

const DialogItemTemplate kProgramSelItems[] = {
    {WC_TREEVIEWW, u"", IDC_PICKER_TREE, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,
     0, 0, 0, 240, 236},
    {u"BUTTON", u"확인", IDOK, kPush, 0, 40, 240, 72, 24},
    {u"BUTTON", u"취소", IDCANCEL, kPush, 0, 128, 240, 72, 24},
};

const DialogItemTemplate kAlarmItems[] = {
    {u"BUTTON", u"다음 알람", -1, kGroup, 0, 4, 2, 232, 72},
    {u"BUTTON", u"한줄 보이기", IDC_ALARM_ONE_LINE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 16, 22, 150, 18},
    {u"BUTTON", u"두줄 보이기", IDC_ALARM_TWO_LINES, BS_AUTORADIOBUTTON, 0, 16, 46, 150, 18},
};

const DialogItemTemplate kAboutItems[] = {
    {u"STATIC", u"#101", -1, SS_ICON, 0, 16, 26, 32, 32},
    {u"STATIC", u"Noonlit (Ver 1.5c)", -1, SS_LEFT, 0, 60, 28, 172, 18},
    {u"STATIC", u"투데이 화면 플래너의 환경 설정", -1, SS_LEFT, 0, 60, 50, 176, 18},
};

const DialogTemplate kTunewellTemplates[] = {
    {IDD_TUNEWELL_MAIN, u"투데이 환경설정", WS_POPUP | WS_CAPTION, 0, 0, 26, 240, 268,
     NOONLIT_DIALOG_ITEMS(kMainItems)},
    {IDD_PAGE_SCHEDULE, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kScheduleItems)},
    {IDD_PAGE_COMMON, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kCommonItems)},
    {IDD_PAGE_WEATHER, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kWeatherItems)},
    {IDD_PAGE_OWNER, u"", kPage, 0, 0, 0, 240 + OWNER_TEXT_SHIFT, 245, NOONLIT_DIALOG_ITEMS(kOwnerItems)},
    {IDD_PAGE_SHORTCUT, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kShortcutItems)},
    {IDD_PAGE_ALARM, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kAlarmItems)},
    {IDD_PAGE_ABOUT, u"", kPage, 0, 0, 0, 240, 245, NOONLIT_DIALOG_ITEMS(kAboutItems)},
    {IDD_FOLDERSEL, u"이미지 선택", WS_POPUP | WS_CAPTION, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kPictureSelItems)},
    {IDD_LAUNCHSEL, u"프로그램 선택", WS_POPUP | WS_CAPTION, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kProgramSelItems)},
};

} // namespace

NOONLIT_DIALOG_TEMPLATES(kTunewellTemplates)
