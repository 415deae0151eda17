// The POSIX file system behind the file-system seam. Private to the POSIX system.
#pragma once

#include "platform/file_system.h"

namespace ulpscope::platform {

file_system& posix_file_system();

}  // namespace ulpscope::platform
