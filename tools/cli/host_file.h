// tools/cli/host_file.h: host files named on a tool's command line. Only regular files are read
// (a folder, a device such as /dev/zero or a pipe is refused), never more than the caller's limit,
// and a file is replaced through a new file made exclusively beside it, so a planted link is
// never written through and a failure leaves the old file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ToolCli {

// At most LIMIT bytes of the regular file PATH into BYTES. False with ERROR ("not a regular
// file", "cannot open: ...") otherwise.
[[nodiscard]] bool ReadHostFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                                std::string& error);

// Replaces the host file PATH (a regular file, or none yet) with BYTES. False with ERROR, PATH
// unchanged and nothing left beside it, when that cannot be done.
[[nodiscard]] bool ReplaceHostFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

} // namespace ToolCli
