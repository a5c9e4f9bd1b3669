#ifndef NORVCLI_CPMGMT_CMDPRO_LDADDCP_H
#define NORVCLI_CPMGMT_CMDPRO_LDADDCP_H

// -CfgLdAdd and -CfgSpanAdd: one logical drive per size typed (one when none), the first on
// unconfigured drives or in the free space of the disk group the drives form, every further one
// in the free space of that disk group behind the one before; then the dedicated hot spares.

#include "CpMgmt/CmdPro/ld/ConfigurationCp.h"
#include "core/List.h"

class CfgAddParsedObject;
class DiskGroup;
class PdIdListObject;
class PhysicalDevice;
class UnCfgdVdOnFreshPd;
class Array;
class VdIdTgo;
class VirtualDisk;

class LdAddCp : public ConfigurationCp {
public:
    LdAddCp() : spanDrives(nullptr) {}
    ~LdAddCp() override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

protected:
    // Builders' results besides 0 and the failures: the logical drive exists but is not known
    // to the operating system (kOsStepFailed), or it exists but could not be associated with the
    // SSD cache.
    static const int kCreatedNotAssociated = -3;

    // Rebuilds spanDrives from the drive lists, one list of drives per array: 0, or the result
    // after its message.
    int collectSpanDrives(CpController* context, CfgAddParsedObject* po);
    // 0 when no listed spare is also a drive of spanDrives; else -1 after its message. Checked
    // before anything is created: the spare step comes after the new logical drive exists.
    int checkSparesAreNotMembers(CpController* context, ArrayList<PdIdListObject*>* spares);
    // Makes each listed drive a dedicated spare of the new logical drive's arrays.
    int setHotSpares(CpController* context, ArrayList<PdIdListObject*>* spares, VdIdTgo* vdId);
    // The first logical drive, on the unconfigured drives of spanDrives. ID receives the new
    // logical drive's id (the caller's to delete) whenever it was created.
    int createVd(CpController* context, CfgAddParsedObject* po, VdIdTgo** id);
    // A logical drive of the INDEXth size in a free segment of GROUP: the first free one, or the
    // one right behind the logical drive AFTERLD (0xFF for none).
    int createMoreVds(CpController* context, CfgAddParsedObject* po, DiskGroup* group, VdIdTgo** id, uint8_t index,
                      uint8_t afterLd);
    int spinUpDrives(ArrayList<ArrayList<PhysicalDevice*>*>* spans);
    // Finds the logical drive VDID (VD) and appends the arrays of its spans to ARRAYS: 0, the
    // model's status, or 3 when the logical drive, a span or its array is missing.
    int collectVdArrays(VdIdTgo* vdId, VirtualDisk** vd, ArrayList<Array*>* arrays);
    // The request the model's failed creation stopped at, named ahead of the command's failure
    // line, which names none.
    void nameFailedStep(uint8_t adapterNo) const;

    ArrayList<ArrayList<PhysicalDevice*>*>* spanDrives; // owned lists; the drives are the manager's
    void deleteSpanDrives();

private:
    // What both builders do once the new object has its level and its drives or segment: strip
    // size, policies, the SSD write-cache rule and the size. SECTORSIZE is that of the drives (0
    // when unknown), SIZEINDEX the size typed for this logical drive.
    int applyStripPoliciesAndSize(CpController* context, CfgAddParsedObject* po, UnConfiguredVd* vd,
                                  uint16_t sectorSize, unsigned char sizeIndex);
    // Hands out the new logical drive's id, prints that it was made and associates it with the
    // SSD cache when asked; STATUS is the add's (0, or created but not exposed).
    int reportCreated(CpController* context, CfgAddParsedObject* po, int status, UnConfiguredVd* vd, VdIdTgo** id);
    // 0 when the command goes on after a builder's STATUS (RUNNING then notes a logical drive made
    // but not exposed or not associated), else STATUS after the failure message.
    int takeBuildStatus(int status, uint8_t adapterNo, int* running) const;
    // Frees the id a failed add may have left in VD and returns RESULT.
    static int discardId(UnConfiguredVd* vd, int result);
    // -1 after saying that the manufacturing defaults a new logical drive is built on could not
    // be read, with the firmware's refusal described (and logged under LOGLINE).
    static int refuseUnreadDefaults(int logLine);
    // Says why VD will not take DRIVE into the array of the drives TAKEN so far: the first of them
    // it may not share an array with, or too few free drives it may be mixed with for RAID
    // TYPEDLEVEL.
    void sayWhyNotTaken(UnCfgdVdOnFreshPd* vd, PhysicalDevice* drive, ArrayList<PhysicalDevice*>* taken,
                        uint8_t typedLevel);
};

#endif
