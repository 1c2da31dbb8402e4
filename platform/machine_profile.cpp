#include "platform/machine_profile.h"

#include <cstdlib>

MachineProfile profile_from_environment() {
  MachineProfile profile;
  if (const char* drives = std::getenv("PLANCRAFT_DRIVES")) profile.drive_map = drives;
  return profile;
}
