#ifndef NORVCLI_CPMGMT_CMDPRO_SSCDADDCP_H
#define NORVCLI_CPMGMT_CMDPRO_SSCDADDCP_H

// -CfgVeltaMoreAdd (the SSD caching logical drive on solid-state drives, then optionally the
// association of logical drives with it) and -Veltamore (association or its removal).

#include "CpMgmt/CmdPro/ld/LdAddCp.h"

class CfgSSCDAddParsedObject;
class RaidManager;

class SSCDAddCp : public LdAddCp {
public:
    SSCDAddCp() : sscdId(nullptr) {}
    ~SSCDAddCp() override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

protected:
    // The add's status (0 created), -1 or 3 when refused.
    int createSscd(CpController* context, CfgSSCDAddParsedObject* po);
    // Assigns the listed logical drives to the cache or removes them: the write's status byte,
    // -1 when refused, 1 when the list cannot be read, 0 when nothing is listed.
    int changeAssociations(CpController* context, CfgSSCDAddParsedObject* po);

    VdIdTgo* sscdId; // owned
};

#endif
