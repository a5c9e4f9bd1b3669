/*
 * The virtual-drive creation side of RmDataTgo: each operation here fails without touching its
 * arguments, the int ones with -1 and the two target-id predicates with 0.
 */
#include "RmDataTgo.h"

#include "UnConfiguredVd.h"

int RmDataTgo::addVdOnDrives(UnConfiguredVd*) { return -1; }
int RmDataTgo::addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd*) { return -1; }
int RmDataTgo::findFreeTargetId(uint8_t*) { return -1; }
uint8_t RmDataTgo::isTargetIdInConfig(uint8_t, uint8_t) { return 0; }
uint8_t RmDataTgo::isTargetIdReserved(uint8_t) { return 0; }
int RmDataTgo::buildCachePolicy(UnConfiguredVd*, uint8_t*) { return -1; }
int RmDataTgo::buildFreeSpaceConfig(UnCfgdVdOnFreeSpOnPd*, uint8_t**) { return -1; }
int RmDataTgo::buildNewDrivesConfig(UnConfiguredVd*, uint8_t**) { return -1; }
