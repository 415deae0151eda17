// The Win32 file system behind the file-system seam. Private to the Win32 system.
#pragma once

#include "platform/file_system.h"

namespace ulpscope::platform {

file_system& win32_file_system();

}  // namespace ulpscope::platform
