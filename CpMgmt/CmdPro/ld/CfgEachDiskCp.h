#ifndef NORVCLI_CPMGMT_CMDPRO_CFGEACHDISKCP_H
#define NORVCLI_CPMGMT_CMDPRO_CFGEACHDISKCP_H

// -CfgEachDskRaid0: a single-drive RAID 0 logical drive on every unconfigured drive available
// for a configuration, one after the other, with the command's policies, strip size, encryption
// and PI; the configuration is read again after each one.

#include "CpMgmt/CmdPro/ld/ConfigurationCp.h"
#include "core/List.h"

class CfgAddParsedObject;
class CpController;
class PhysicalDevice;

class CfgEachDiskCp : public ConfigurationCp {
public:
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

protected:
    // The status of the add (0 created, kOsStepFailed created but not known to the operating
    // system), 38 when the RAID model refuses the drive, -1, or the status of a failed spin-up,
    // strip-size or adapter query.
    int createVdOnDrive(CpController* context, CfgAddParsedObject* po, PhysicalDevice* drive);
    // Spins a spun-down drive up, with its messages: 0 for a drive that spins.
    int spinUpDrive(PhysicalDevice* drive);
};

#endif
