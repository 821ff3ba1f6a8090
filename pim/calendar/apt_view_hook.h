// pim/calendar/apt_view_hook.h: the point where every PVL_APT_ export makes sure the appointment
// view exists before it runs.
#pragma once

// Creates the appointment view when the library serves appointments and it does not exist yet.
// Failure is not reported: the calendar exports work without the view.
void EnsureAptView();
