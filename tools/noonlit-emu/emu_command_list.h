// tools/noonlit-emu/emu_command_list.h: the emulator's commands, in the order help lists them.
// No include guard: emu_command.h and emu_commands.cpp expand it with their own EMU_COMMAND.
EMU_COMMAND(Boot)
EMU_COMMAND(Snapshot)
EMU_COMMAND(Tap)
EMU_COMMAND(Options)
EMU_COMMAND(Press)
EMU_COMMAND(Answer)
EMU_COMMAND(Run)
EMU_COMMAND(DeviceTool)
EMU_COMMAND(Serve)
EMU_COMMAND(Stop)
