/*
 * Steps a directory search through its stored matches and empties the list at the end.
 */
#include "platform/dos_file_system.h"

int DosFileSystem::find_next() {
  DiskTransferArea& area = *transfer_area_;
  if (area.next >= area.pending.size()) {
    area.pending.clear();
    area.next = 0;
    return DOS_NO_MORE_FILES;
  }
  area.found = area.pending[area.next++];
  return DOS_OK;
}
