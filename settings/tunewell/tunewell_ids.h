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

// Page 504, owner. The template puts the picture controls 250 pixels and the text controls 490
// pixels right of their place; the page moves them left when it is created.
#define IDC_OWNER_TABS 1022
#define IDC_NO_PICTURE 1029
#define IDC_PICTURE_LABEL 1025
#define IDC_PICTURE_PATH 1024
#define IDC_PICTURE_PICK 1012
#define IDC_SIZE_LABEL 1026
#define IDC_PICTURE_SIZE 1013
#define IDC_FRAME 1048
#define IDC_FRAME_COLOR 1049
#define IDC_PLACE_LABEL 1027
#define IDC_PICTURE_LEFT 1030
#define IDC_PICTURE_RIGHT 1032
#define IDC_OWNER_TEXT 1031
#define IDC_OWNER_FROM_DEVICE 1033
#define IDC_OWNER_DETAILS 1035
#define IDC_OWNER_CLEAR 1034
#define OWNER_PICTURE_SHIFT 250
#define OWNER_TEXT_SHIFT 490

// The tree pickers.
#define IDD_FOLDERSEL 510
#define IDD_LAUNCHSEL 511
#define IDB_FOLDERSEL u"IDB_FOLDERSEL"
#define IDC_PICKER_TREE 1001
#define IDC_PICKER_NONE 1025

// Page 505, shortcuts.
#define IDC_SHORTCUT_TARGET 1039
#define IDC_SHORTCUT_LEFT 1041
#define IDC_SHORTCUT_RIGHT 1042
#define IDC_SHORTCUT_DELETE 1043
#define IDC_TWO_ROWS 1045
#define IDC_LARGE_ICONS 1046
#define IDC_SMALL_ICONS 1047
#define IDC_PROGRAM_LIST 1035
#define IDC_SHORTCUT_ADD 1036
#define IDC_SHORTCUT_PICK 1037
