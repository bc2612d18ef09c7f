/*
 * Closes the host descriptor with its object, unless it is negative.
 */
#include "runtime/vela/kernel/xfile.h"

#include <unistd.h>

namespace vela::system {

XFile::~XFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vela::system
