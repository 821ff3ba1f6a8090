// device/base/store_users.h: which processes of the device have store.db open, so its integrity
// check runs once per device start and after an unclean stop instead of at every open.
// 1. Every process with the store open holds a shared flock on run/store-users, whose one line
//    of text is the store's state.
// 2. The first of them (who gets the lock exclusively) reads the state: "clean BOOT" written
//    by the last process that left on this host boot means no check is needed; anything else (no
//    file: a new device or run/; "open": a process died with the store open; another boot;
//    "suspect": SQLite reported corruption) asks for the check. It then writes "open" and keeps
//    the lock shared; later processes wait for the first one's check and skip theirs.
// 3. The last process to leave (at the device's stop or at exit) writes "clean BOOT".
#pragma once

#include <filesystem>

// Joins the store's users; true when the store must be checked before use. The caller opens
// (and checks) the store, then calls StoreChecked, which lets the other processes in; a store
// that could not be opened (OPENED false) leaves the users and the state as they were.
bool JoinStoreUsers(const std::filesystem::path& runFolder);
void StoreChecked(bool opened);
// Leaves them, marking the store clean when this process was the last.
void LeaveStoreUsers();
// Marks the store suspect: the next process to open it checks it first.
void MarkStoreSuspect();
