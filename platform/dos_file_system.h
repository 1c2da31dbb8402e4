#pragma once
// PLACEHOLDER: the DOS file system stand-in is being written; this keeps the
// build going until it lands.

#include "platform/machine_profile.h"

class DosFileSystem {
 public:
  explicit DosFileSystem(const MachineProfile& profile) : profile_(profile) {}

 private:
  MachineProfile profile_;
};
