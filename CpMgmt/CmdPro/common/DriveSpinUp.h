#ifndef NORVCLI_CPMGMT_CMDPRO_DRIVESPINUP_H
#define NORVCLI_CPMGMT_CMDPRO_DRIVESPINUP_H

// Spinning up the spun-down drives of drive lists before a command puts them to use (logical-drive
// creation, reconstruction with added drives), with the messages that follow the controller's
// answers.

#include "core/List.h"

class PhysicalDevice;
class RaidManager;

// 0 once every spun-down drive of the lists is up (or none was down); -1 after the failure
// message when some stayed down or the controller stayed busy past the bound; another status of
// the model after the failure message.
int spinUpListedDrives(RaidManager* manager, ArrayList<ArrayList<PhysicalDevice*>*>* lists);

#endif
