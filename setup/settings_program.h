// setup/settings_program.h: the first start of the settings program after installation.
#pragma once

// Starts the program that the current user's "Software\Varnow\Noonlit\Path" value "TUNE" names,
// with no command line, and returns when it has ended. Nothing when the value is missing, is not
// a string or is longer than 512 bytes; a program that cannot be started is noted in the debug
// output.
void RunSettingsProgram();
