#ifndef NORVCLI_CPMGMT_CMDPRO_ADALINCP_H
#define NORVCLI_CPMGMT_CMDPRO_ADALINCP_H

// The full adapter report (-AdpAllInfo): eight controller records, printed in seventeen sections.
// Everything it shows comes from those records; the two that the command context's RAID model
// already read for this command (controller information, OEM switches) are copied from the model,
// the others are read with firmware commands of its own.

#include "CpMgmt/CommandProcessor.h"
#include "core/CppStr.h"

#include <stddef.h>
#include <stdint.h>

class Controller;
class WalkFailure;

class AdpAllInfoCp : public CommandProcessor {
public:
    static const size_t kInfoSize = 2048;
    static const size_t kDefaultsSize = 72;
    static const size_t kTimeSize = 8;
    static const size_t kMfgSize = 32;
    static const size_t kFruSize = 32;
    static const size_t kVariablesSize = 1024;
    static const size_t kBiosSize = 64;
    // The POST delay when the variable list does not name one.
    static const int kDefaultPostDelay = 90;

    AdpAllInfoCp();
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

    // The delay of the first "delaySOD" string of a variable list of SIZE bytes (strings from
    // offset 4), or 90; never reads past SIZE, also when the list has no terminating string.
    static int postDelayOf(const uint8_t* variables, size_t size);
    // The RAID levels the controller information's level bytes name, "NONE" for none.
    static string raidLevelText(uint8_t levels, uint8_t layout);

private:
    // False when the report cannot be printed; RESULT is the command's result either way.
    bool gather(Controller* controller, uint8_t adapter, WalkFailure* failure);
    void printAll(uint8_t adapter, int defaultsSize);
    void printVersions();
    void printImages();
    void printPciInfo();
    void printHwConfiguration();
    void printSettings();
    void printCapabilities();
    void printLimitations();
    void printAdapterOperations();
    void printPdOperations();
    void printDefaultSettings(int defaultsSize);

    uint8_t info_[kInfoSize];
    uint8_t defaults_[kDefaultsSize];
    uint8_t time_[kTimeSize];
    uint8_t mfg_[kMfgSize];
    uint8_t fru_[kFruSize];
    uint8_t variables_[kVariablesSize];
    uint8_t bios_[kBiosSize];
    uint8_t clusterDisable_;
    uint8_t sasDisable_;
    int fruStatus_;
    int postDelay_;
    // The reads that only feed lines of the report: each of their values shows as "Unknown" when
    // its read failed, never as a zero or a default the controller did not give.
    int mfgStatus_;
    int variablesStatus_;
    int oemSwitchesStatus_;
    int timeStatus_;
};

#endif
