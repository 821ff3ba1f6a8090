// device/ui/controls.h: the basic controls of dialogs: "STATIC", "BUTTON" (push buttons, check
// boxes, radio buttons, group boxes) and "EDIT", with the platform's styles and messages.
// 1. The classes are registered in every process on first use of the dialog manager (or
//    RegisterBasicControls), global to all modules.
// 2. A button tells its parent WM_COMMAND (id, BN_CLICKED) when the stylus goes up on it or it
//    gets BM_CLICK; an automatic check box flips first, an automatic radio button checks itself
//    and unchecks the automatic radio buttons of its group (siblings from the WS_GROUP before it
//    to the next WS_GROUP).
// 3. An edit takes WM_CHAR (printable characters, backspace, Enter when multi-line) and tells its
//    parent EN_CHANGE after every change of its text, WM_SETTEXT included; EN_SETFOCUS and
//    EN_KILLFOCUS when the focus comes and goes.
#pragma once

#include "device/base/wintypes.h"

// Button styles and messages.
#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_3STATE 0x0005L
#define BS_AUTO3STATE 0x0006L
#define BS_GROUPBOX 0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW 0x000BL
#define BS_TYPEMASK 0x000FL
#define BS_LEFTTEXT 0x0020L
#define BS_LEFT 0x0100L
#define BS_RIGHT 0x0200L
#define BS_CENTER 0x0300L
#define BS_PUSHLIKE 0x1000L
#define BS_NOTIFY 0x4000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BN_CLICKED 0

// Static styles.
#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_NOTIFY 0x0100L
#define SS_CENTERIMAGE 0x0200L
#define STN_CLICKED 0

// Edit styles, messages and notifications.
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

// Registers STATIC, BUTTON and EDIT in this process (again after nothing: a second call is a
// no-op). False when a class cannot be registered.
bool RegisterBasicControls();
