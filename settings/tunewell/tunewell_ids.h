// settings/tunewell/tunewell_ids.h: the resource and control ids of the settings program.
// Control ids are per dialog: the same number names different controls on different pages.
#pragma once

// Dialogs: the main dialog and its seven pages.
#define IDD_TUNEWELL_MAIN 500
#define IDD_PAGE_SCHEDULE 501
#define IDD_PAGE_COMMON 502
#define IDD_PAGE_WEATHER 503
#define IDD_PAGE_OWNER 504
#define IDD_PAGE_SHORTCUT 505
#define IDD_PAGE_ALARM 506
#define IDD_PAGE_ABOUT 507

// Bitmaps and icons.
#define IDI_TUNEWELL 100            // the program's icon
#define IDI_ABOUT 101               // the about page's product icon
#define IDI_BACKUP 102              // beside the backup buttons of the common page
#define IDB_COMMANDBAR 108          // one 16 x 16 image: the command bar's OK button
#define IDB_BITMAP_TAB u"IDB_BITMAP_TAB"   // seven 16 x 16 tab images, mask 0x808000

// Main dialog.
#define IDC_MAIN_TAB 1007
#define IDC_COMMAND_BAR 1841

// Page 502, common.
#define IDC_ITEM_LIST 1011
#define IDC_ITEM_UP 1010
#define IDC_ITEM_DOWN 1012
#define IDC_RESTORE 1004
#define IDC_BACKUP 1005

// Page 501, schedule.
#define IDC_SHOW_LOGO 1001
#define IDC_SHOW_DATE 1002
#define IDC_SHOW_TASKS 1003
#define IDC_FONT_SIZE 1004
#define IDC_ANNI_RANGE 1005
#define IDC_TAP_TARGET 1006
#define IDC_APT_RANGE 1007
#define IDC_SHOW_LUNAR 1008

// Page 503, weather.
#define IDC_REGION 1009
#define IDC_PERIOD 1010

// Page 506, alarm.
#define IDC_ALARM_ONE_LINE 1047
#define IDC_ALARM_TWO_LINES 1048
