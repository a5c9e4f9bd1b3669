#ifndef NORVCLI_CPMGMT_CMDPRO_LDAUTOCP_H
#define NORVCLI_CPMGMT_CMDPRO_LDAUTOCP_H

// -CfgAllFreeDrv: one logical drive over every drive available for a configuration, split into
// as many spans as asked (fewer when the drives do not divide evenly), the largest drives kept
// out as hot spares.

#include "CpMgmt/CmdPro/ld/LdAddCp.h"

class CfgAutoParsedObject;

class LdAutoCp : public LdAddCp {
public:
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

protected:
    // Makes every drive of DRIVES a hot spare: global, or dedicated to the arrays of the logical
    // drive VDID. 0, -1 for a null object, 3 when the logical drive or its arrays are not found,
    // or the model's status.
    int makeHotSpares(CpController* context, ArrayList<PhysicalDevice*>* drives, VdIdTgo* vdId,
                      CfgAutoParsedObject* po);

private:
    // Rebuilds spanDrives: SPANS spans of PERSPAN drives each, taken from index N - 1 of SORTED
    // down. 0, or -1 after the message.
    int splitIntoSpans(ArrayList<PhysicalDevice*>* sorted, unsigned int n, unsigned int spans);
};

#endif
